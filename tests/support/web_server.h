#pragma once
// A loopback HTTP server for tests: cpp-httplib on 127.0.0.1 with a free port, run
// on its own thread, stopped by `stop()` or the destructor.
//
//     test::WebServer server;
//     server.get("/Read_Config.php", [](const httplib::Request&, httplib::Response& res) {
//         res.set_content(R"({"a":[{"Notice":"hi"}]})", "application/json");
//     });
//     ASSERT_TRUE(server.start());
//     auto url = server.url("/Read_Config.php?uname=u&pword=p");
//
// Handlers that must stall (a server that never answers) call `hold(seconds)`,
// which returns early when the server stops, so a test never waits on them.

#include <httplib.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace test {

class WebServer {
public:
    WebServer();
    ~WebServer();
    WebServer(const WebServer&) = delete;
    WebServer& operator=(const WebServer&) = delete;

    // Routes; add them before `start`.
    void get(const std::string& pattern, httplib::Server::Handler handler);
    void post(const std::string& pattern, httplib::Server::Handler handler);
    httplib::Server& server() { return m_server; }

    // Binds 127.0.0.1 on a free port and serves on a thread; false when it cannot.
    bool start();
    void stop();
    int port() const { return m_port; }
    // "http://127.0.0.1:<port>" followed by `path_and_query`.
    std::string url(const std::string& path_and_query = "/") const;

    // Sleeps up to `seconds` inside a handler; returns false when the server is
    // stopping.
    bool hold(double seconds);
    // Requests that reached a handler or were answered (counted by the server).
    int requests() const { return m_requests.load(); }

private:
    httplib::Server m_server;
    std::thread m_thread;
    int m_port = -1;
    std::atomic<int> m_requests{0};
    std::mutex m_mutex;
    std::condition_variable m_stopping_cv;
    bool m_stopping = false;
};

// Widens the accept queue of the socket listening on 127.0.0.1:`port` in this
// process. The packaged server library listens with a queue of 5, which makes a
// burst of connections wait for SYN retries (seconds each).
void widen_listen_queue(int port, int backlog = 512);

// Reserves and frees a port on 127.0.0.1 so that nothing listens on it (for
// "connection refused" cases).
int unused_port();

} // namespace test
