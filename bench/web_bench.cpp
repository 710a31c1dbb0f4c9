// Web client: 1,000 GET requests to a loopback server, 50 in flight. The server runs
// in a child process so the client's CPU time is measured alone.
#include "bench/bench.h"

#include "engine/web/web_client.h"

#if __has_include(<httplib.h>)
#include <httplib.h>

#include <netinet/in.h>
#include <sys/socket.h>

#include <csignal>
#include <deque>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

double cpu_seconds()
{
    rusage u{};
    ::getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

// The packaged server library listens with a queue of 5; a burst of 50 connects
// then waits for SYN retries. Resize the queue of our listening socket.
void widen_listen_queue(int port)
{
    for (int fd = 0; fd < 4096; ++fd) {
        sockaddr_in addr{};
        socklen_t len = sizeof addr;
        int listening = 0;
        socklen_t optlen = sizeof listening;
        if (::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0 && addr.sin_family == AF_INET &&
            ntohs(addr.sin_port) == port && ::getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &listening, &optlen) == 0 && listening)
            ::listen(fd, 512);
    }
}

// Serves "/hello" until the parent closes `control`.
[[noreturn]] void serve(int port_out, int control)
{
    httplib::Server server;
    server.new_task_queue = [] { return new httplib::ThreadPool(128); };
    server.set_keep_alive_max_count(1000000); // keep the client's connections open
    server.set_tcp_nodelay(true); // answers are written in two parts: no Nagle wait
    server.Get("/hello", [](const httplib::Request&, httplib::Response& res) { res.set_content("hello hunter", "text/plain"); });
    int port = server.bind_to_any_port("127.0.0.1");
    if (port > 0)
        widen_listen_queue(port);
    (void)!::write(port_out, &port, sizeof port);
    std::thread watcher([&] {
        char c;
        while (::read(control, &c, 1) > 0) {
        }
        server.stop();
    });
    if (port > 0)
        server.listen_after_bind();
    server.stop();
    watcher.join();
    ::_exit(0);
}

// Sends `total` requests keeping `in_flight` running; returns how many succeeded.
int run_requests(engine::WebClient& client, const std::string& url, int total, size_t in_flight)
{
    std::deque<engine::WebOperation> running;
    int sent = 0, ok = 0;
    while (sent < total || !running.empty()) {
        while (sent < total && running.size() < in_flight) {
            running.push_back(client.send(engine::WebRequest::get(url)));
            ++sent;
        }
        client.poll();
        for (auto it = running.begin(); it != running.end();) {
            if (it->done()) {
                ok += it->response().succeeded() ? 1 : 0;
                it = running.erase(it);
            } else {
                ++it;
            }
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return ok;
}

} // namespace

HUNT_BENCH("web")
{
    int port_pipe[2], control_pipe[2];
    if (::pipe(port_pipe) != 0 || ::pipe(control_pipe) != 0)
        return;
    pid_t pid = ::fork();
    if (pid == 0) {
        ::close(port_pipe[0]);
        ::close(control_pipe[1]);
        serve(port_pipe[1], control_pipe[0]);
    }
    ::close(port_pipe[1]);
    ::close(control_pipe[0]);
    int port = -1;
    if (::read(port_pipe[0], &port, sizeof port) != sizeof port || port <= 0) {
        std::printf("bench: web_get skipped: the loopback server did not start\n");
    } else {
        const std::string url = "http://127.0.0.1:" + std::to_string(port) + "/hello";
        engine::WebClient client;
        // Warm up: the client's thread and its 50 connections.
        run_requests(client, url, 200, 50);
        const int total = 1000;
        double cpu_start = cpu_seconds();
        double start = bench::now_seconds();
        int ok = run_requests(client, url, total, 50);
        double wall = bench::now_seconds() - start;
        double cpu = cpu_seconds() - cpu_start;
        bench::line("web_get_loopback_50_in_flight", total,
                    {{"requests_per_s", total / wall}, {"client_cpu_us_per_request", cpu / total * 1e6}, {"succeeded", ok}});
    }
    ::close(port_pipe[0]);
    ::close(control_pipe[1]);
    int status = 0;
    ::waitpid(pid, &status, 0);
}

#endif
