/*
 * Serves HTTP on the loopback address from a background thread while the test runs on its own.
 * Routes are added first; `start` then binds a port and launches the accept loop. A mutex-guarded
 * stop flag links `stop` to handlers waiting in `hold`.
 */
#include "tests/support/web_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

namespace test {

WebServer::WebServer()
{
    // Enough workers that a hundred requests in flight are all served at once.
    m_server.new_task_queue = [] { return new httplib::ThreadPool(128); };
    m_server.set_keep_alive_timeout(1);
    m_server.set_tcp_nodelay(true);
    m_server.set_read_timeout(5, 0);
    m_server.set_write_timeout(5, 0);
    // Worker threads run this concurrently, hence the atomic counter.
    m_server.set_logger([this](const httplib::Request&, const httplib::Response&) { ++m_requests; });
}

WebServer::~WebServer() { stop(); }

void WebServer::get(const std::string& pattern, httplib::Server::Handler handler) { m_server.Get(pattern, std::move(handler)); }
void WebServer::post(const std::string& pattern, httplib::Server::Handler handler) { m_server.Post(pattern, std::move(handler)); }

bool WebServer::start()
{
    m_port = m_server.bind_to_any_port("127.0.0.1");
    if (m_port <= 0)
        return false;
    // Binding already put the socket in the listening state, so its queue can grow before the
    // accept loop runs.
    widen_listen_queue(m_port);
    m_thread = std::thread([this] { m_server.listen_after_bind(); });
    // Waits at most 500 * 2 ms, about a second, for the loop to come up.
    for (int i = 0; i < 500 && !m_server.is_running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    return m_server.is_running();
}

void WebServer::stop()
{
    {
        // Wake the held handlers before joining: the listening thread waits for its workers, so a
        // handler still in `hold` would delay the join.
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_stopping_cv.notify_all();
    m_server.stop();
    if (m_thread.joinable())
        m_thread.join();
}

std::string WebServer::url(const std::string& path_and_query) const
{
    return "http://127.0.0.1:" + std::to_string(m_port) + path_and_query;
}

bool WebServer::hold(double seconds)
{
    std::unique_lock lock(m_mutex);
    // The predicate's result is negated: true means the full time passed; a flag already set
    // returns false at once.
    return !m_stopping_cv.wait_for(lock, std::chrono::duration<double>(seconds), [this] { return m_stopping; });
}

void widen_listen_queue(int port, int backlog)
{
    for (int fd = 0; fd < 4096; ++fd) {
        sockaddr_in addr{};
        socklen_t len = sizeof addr;
        if (::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0 || addr.sin_family != AF_INET ||
            ntohs(addr.sin_port) != port)
            continue;
        int listening = 0;
        socklen_t optlen = sizeof listening;
        // Accepted connections share the listener's local port, so the port match alone is not
        // enough.
        if (::getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &listening, &optlen) == 0 && listening)
            ::listen(fd, backlog); // on a listening socket this only resizes the queue
    }
}

int unused_port()
{
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system choose; `getsockname` then reads the choice, and -1 remains on
    // failure.
    addr.sin_port = 0;
    int port = -1;
    if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
        socklen_t len = sizeof addr;
        if (::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
            port = ntohs(addr.sin_port);
    }
    if (fd >= 0)
        ::close(fd);
    return port;
}

} // namespace test
