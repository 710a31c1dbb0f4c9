#pragma once
// Web requests: GET and POST over http and https, run by libcurl on one background
// thread and handed back to the main thread at the start of a frame.
//
//     engine::Routine ApiCaller::ProcessRequest(std::string uri) {
//         auto request = engine::Web::get(uri);
//         co_await request;                        // resumes on the main thread
//         const engine::WebResponse& r = request.response();
//         if (!r.succeeded()) { engine::Log::warning("service: " + r.error); co_return; }
//         ...
//     }                                            // the request is released here
//
// A `WebOperation` owns its request: destroying it (the routine is stopped, its
// component destroyed, or the operation simply goes out of scope) cancels a request
// still running and releases everything it holds. Results are delivered in the
// service's `frame_start`, so a routine waiting on a request resumes in the routine
// step of the first frame after the transfer finished.
//
// Every request has a time-out (connect and transfer together; 30 s unless set),
// follows at most 5 redirects, speaks only http and https (redirects included) and
// stops reading a response body past its cap (4 MiB unless set), which is then a
// network-level failure with a clear error text.

#include "engine/core/routine.h"
#include "engine/core/service.h"
#include "engine/core/service_registry.h"

#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine {

enum class WebMethod { Get, Post };

struct WebRequest {
    WebMethod method = WebMethod::Get;
    // http:// or https:// only; anything else fails at once as a network error.
    std::string url;
    // Extra request headers, sent as given. A name or value holding a line break is
    // refused (the request fails) so that no header can smuggle in another one.
    std::vector<std::pair<std::string, std::string>> headers;
    // The raw body of a POST, sent byte for byte. Ignored for GET.
    std::string body;
    // Seconds for connecting and transferring together; 0 or less: the default.
    double timeout_seconds = default_timeout_seconds;
    // Largest response body accepted, in bytes.
    size_t max_body_bytes = default_max_body_bytes;

    static constexpr double default_timeout_seconds = 30.0;
    static constexpr size_t default_max_body_bytes = 4u * 1024u * 1024u;
    static constexpr long max_redirects = 5;

    static WebRequest get(std::string url);
    static WebRequest post(std::string url, std::string body, std::string content_type);
};

enum class WebResult {
    Pending,
    // A response with a 2xx status.
    Success,
    // The server answered with another status (4xx, 5xx, a 3xx it did not redirect
    // with); the body is its answer, to be read as an error page at most.
    HttpError,
    // No complete answer: refused or lost connection, name resolution, time-out,
    // a body over the cap, a refused address or header.
    NetworkError,
};

struct WebResponse {
    WebResult result = WebResult::Pending;
    // The final HTTP status; 0 when no status line arrived.
    long status = 0;
    // The response body as received, bytes unchanged (not necessarily UTF-8). Empty
    // after a network failure.
    std::string body;
    // Empty on success. A network failure's description, or for an HTTP error the
    // status line ("HTTP/1.1 404 Not Found").
    std::string error;

    bool done() const { return result != WebResult::Pending; }
    bool succeeded() const { return result == WebResult::Success; }
    bool http_error() const { return result == WebResult::HttpError; }
    bool network_error() const { return result == WebResult::NetworkError; }
};

namespace internal {
struct WebTransfer;
class WebWorker;
} // namespace internal

// A request in flight, owned by the code that sent it. Move-only. Awaitable in a
// routine (`co_await op;` or `WebResponse r = co_await engine::Web::get(url);`).
class WebOperation : public WaitUntil {
public:
    WebOperation() = default;
    WebOperation(WebOperation&&) noexcept = default;
    WebOperation& operator=(WebOperation&& other) noexcept;
    WebOperation(const WebOperation&) = delete;
    WebOperation& operator=(const WebOperation&) = delete;
    ~WebOperation();

    // True once the result has been handed to the main thread.
    bool done() const;
    // The result; `result` is Pending until `done()`.
    const WebResponse& response() const;
    // Cancels the request if it is still running and lets go of it; `response()`
    // then reads as an empty, pending response.
    void reset();

    bool await_ready() const noexcept { return done(); }
    WebResponse await_resume() const { return response(); }

private:
    friend class WebClient;
    friend struct Web;
    static WebOperation failed(std::string error);
    WebOperation(std::shared_ptr<internal::WebTransfer> transfer, std::weak_ptr<internal::WebWorker> worker);
    std::shared_ptr<internal::WebTransfer> m_transfer;
    std::weak_ptr<internal::WebWorker> m_worker;
};

class WebClient final : public Service {
public:
    struct Options {
        // Log each request (address with its password redacted) and its outcome.
        bool log_requests = false;
    };
    WebClient();
    explicit WebClient(Options options);
    ~WebClient() override;
    WebClient(const WebClient&) = delete;
    WebClient& operator=(const WebClient&) = delete;

    // Main thread. Starts the background thread on first use.
    WebOperation send(WebRequest request);
    // Main thread: hands finished transfers to their operations. The engine calls it
    // at the start of every frame; code using a client without an engine calls it
    // itself.
    void poll();
    // Requests sent and not yet handed over (cancelled ones excluded).
    size_t pending() const;

    void frame_start() override { poll(); }

private:
    void deliver(internal::WebTransfer& transfer);
    Options m_options;
    std::shared_ptr<internal::WebWorker> m_worker;
    std::vector<std::shared_ptr<internal::WebTransfer>> m_sent;
    std::vector<std::shared_ptr<internal::WebTransfer>> m_refused; // failed before reaching the worker
};

// The current engine's web client, for game code. Without an engine or a client the
// returned operation is already done, with a network error.
struct Web {
    static WebOperation send(WebRequest request);
    static WebOperation get(std::string url) { return send(WebRequest::get(std::move(url))); }
    static WebOperation post(std::string url, std::string body, std::string content_type)
    {
        return send(WebRequest::post(std::move(url), std::move(body), std::move(content_type)));
    }
    static WebClient* client();
};

} // namespace engine
