/*
 * Runs HTTP requests on one background thread and hands the results back on the thread that calls
 * poll(). A request goes from WebClient::send into the worker's m_incoming list, is started on the
 * curl multi handle and kept in m_running, then moves to m_finished, where poll() collects it and
 * marks it delivered. A WebOperation sees the response only after that mark. The mutex guards the
 * two lists and the stop flag, while cancellation is an atomic flag on the transfer itself.
 * Addresses refused in send() skip the worker but still wait for the next poll().
 */
#include "engine/web/web_client.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/web/address.h"

#include <curl/curl.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <unordered_map>

namespace engine {

namespace internal {

// One request with everything curl needs while it runs. Curl keeps raw pointers into this object
// (the body, the error buffer, the callback argument), so it must stay alive and in place until
// release().
struct WebTransfer {
    WebRequest request;
    // Written by the worker until the transfer is finished, then read on the main
    // thread once it has been handed over (the worker's lock orders the two).
    WebResponse response;
    // Set on the main thread and read by the worker without the lock, hence atomic.
    std::atomic<bool> cancelled{false};
    bool delivered = false; // main thread only

    // Worker only.
    CURL* easy = nullptr;
    curl_slist* header_list = nullptr;
    bool over_cap = false;
    std::string status_line;
    char error_buffer[CURL_ERROR_SIZE] = {};
};

// The background thread and its curl multi handle. Shared with the operations so a
// cancellation can wake it; it outlives none of them in a way that matters, since a
// cancelled transfer is simply dropped.
class WebWorker {
public:
    WebWorker();
    ~WebWorker();

    void submit(std::shared_ptr<WebTransfer> transfer);
    void wake();
    // Transfers finished since the last call.
    std::vector<std::shared_ptr<WebTransfer>> take_finished();

private:
    void run();
    void start_transfer(const std::shared_ptr<WebTransfer>& transfer);
    void finish(WebTransfer& transfer, CURLcode code);
    void release(WebTransfer& transfer);

    CURLM* m_multi = nullptr;
    // Guards m_incoming, m_finished and m_stop; m_running needs no lock because the destructor
    // touches it only after the join.
    std::mutex m_mutex;
    std::vector<std::shared_ptr<WebTransfer>> m_incoming;
    std::vector<std::shared_ptr<WebTransfer>> m_finished;
    bool m_stop = false;
    // Holds a reference to each started transfer, so curl's raw pointers stay valid even if the
    // operation is destroyed meanwhile.
    std::unordered_map<CURL*, std::shared_ptr<WebTransfer>> m_running; // worker only
    std::thread m_thread;
};

namespace {

void global_init()
{
    // curl's global setup is needed once per process, however many workers are created.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Collects the body chunk by chunk and checks the cap before appending. With a cap of 4194304
// bytes and 4194000 already held, a chunk of 1000 is dropped whole and the transfer ends; a body
// of exactly the cap is accepted.
size_t on_body(char* data, size_t size, size_t count, void* user)
{
    auto* t = static_cast<WebTransfer*>(user);
    size_t n = size * count;
    if (t->response.body.size() + n > t->request.max_body_bytes) {
        t->over_cap = true;
        return 0; // makes curl stop with a write error
    }
    t->response.body.append(data, n);
    return n;
}

// Keeps only the status line, trimmed: "HTTP/2 404 \r\n" becomes "HTTP/2 404". The data is not
// null-terminated, so it is read through its length.
size_t on_header(char* data, size_t size, size_t count, void* user)
{
    auto* t = static_cast<WebTransfer*>(user);
    size_t n = size * count;
    std::string_view line(data, n);
    if (line.starts_with("HTTP/")) {
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n' || line.back() == ' '))
            line.remove_suffix(1);
        t->status_line = line; // the last one wins: redirects and "100 Continue" come first
    }
    // Any count other than n would make curl abort the transfer.
    return n;
}

bool has_line_break(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

const char* method_name(WebMethod m) { return m == WebMethod::Post ? "POST" : "GET"; }

} // namespace

WebWorker::WebWorker()
{
    global_init();
    m_multi = curl_multi_init();
    // Started last, since run() uses m_multi at once.
    m_thread = std::thread([this] { run(); });
}

// The order matters: set the stop flag, wake the thread, join it, and only then touch m_running.
// The easy handles have to leave the multi handle before that is cleaned up.
WebWorker::~WebWorker()
{
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    wake();
    if (m_thread.joinable())
        m_thread.join();
    for (auto& [easy, t] : m_running)
        release(*t);
    m_running.clear();
    curl_multi_cleanup(m_multi);
}

void WebWorker::submit(std::shared_ptr<WebTransfer> transfer)
{
    {
        std::lock_guard lock(m_mutex);
        m_incoming.push_back(std::move(transfer));
    }
    wake();
}

// Callable from any thread. A wake-up sent while the worker is not polling makes its next poll
// return at once, so none is lost between the list check and the wait.
void WebWorker::wake() { curl_multi_wakeup(m_multi); }

std::vector<std::shared_ptr<WebTransfer>> WebWorker::take_finished()
{
    std::lock_guard lock(m_mutex);
    return std::exchange(m_finished, {});
}

void WebWorker::start_transfer(const std::shared_ptr<WebTransfer>& t)
{
    const WebRequest& r = t->request;
    for (auto& [name, value] : r.headers) {
        // One bad header fails the whole request before anything is sent. A colon in a name would
        // shift where the name ends: "A:b" with value "c" would read as header "A".
        if (name.empty() || has_line_break(name) || has_line_break(value) || name.find(':') != std::string::npos) {
            t->response.result = WebResult::NetworkError;
            t->response.error = "request header '" + name + "' refused: it holds a line break or a colon";
            std::lock_guard lock(m_mutex);
            m_finished.push_back(t);
            return;
        }
        // curl copies the string, so the temporary may go away.
        t->header_list = curl_slist_append(t->header_list, (name + ": " + value).c_str());
    }
    CURL* e = curl_easy_init();
    t->easy = e;
    // Zero, negative and NaN time-outs all fail the comparison and take the default.
    double timeout = r.timeout_seconds > 0.0 ? r.timeout_seconds : WebRequest::default_timeout_seconds;
    long timeout_ms = static_cast<long>(timeout * 1000.0);
    // 0.0004 s truncates to 0 ms, which curl reads as "no limit" for the transfer, so the smallest
    // value passed is 1.
    if (timeout_ms < 1)
        timeout_ms = 1;
    curl_easy_setopt(e, CURLOPT_URL, r.url.c_str());
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, WebRequest::max_redirects);
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, timeout_ms);
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, timeout_ms);
    // Keeps curl from using signals for time-outs, which is unsuitable off the main thread.
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_USERAGENT, "hunt/" HUNT_VERSION);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &on_body);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &on_header);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, t.get());
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->error_buffer);
    if (t->header_list)
        curl_easy_setopt(e, CURLOPT_HTTPHEADER, t->header_list);
    if (r.method == WebMethod::Post) {
        curl_easy_setopt(e, CURLOPT_POST, 1L);
        // With an explicit size, zero bytes inside the body are sent too instead of ending it.
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r.body.size()));
        // curl does not copy this data; it reads request.body during the transfer, so the body
        // must not change until then.
        curl_easy_setopt(e, CURLOPT_POSTFIELDS, r.body.data());
    }
    m_running.emplace(e, t);
    curl_multi_add_handle(m_multi, e);
}

// Frees the curl side only; the response stays readable. The easy handle goes first, as it still
// refers to the header list. The null resets make a second call harmless.
void WebWorker::release(WebTransfer& t)
{
    if (t.easy) {
        curl_multi_remove_handle(m_multi, t.easy);
        curl_easy_cleanup(t.easy);
        t.easy = nullptr;
    }
    if (t.header_list) {
        curl_slist_free_all(t.header_list);
        t.header_list = nullptr;
    }
}

// Turns curl's outcome into a result. Must run before release(), because it still queries the easy
// handle.
void WebWorker::finish(WebTransfer& t, CURLcode code)
{
    WebResponse& r = t.response;
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &r.status);
    // Tested before the code, since curl reports the stop made by on_body as a mere write error.
    if (t.over_cap) {
        r.result = WebResult::NetworkError;
        r.error = "response body is larger than the limit of " + std::to_string(t.request.max_body_bytes) + " bytes";
    } else if (code != CURLE_OK) {
        r.result = WebResult::NetworkError;
        r.error = t.error_buffer[0] ? std::string(t.error_buffer) : std::string(curl_easy_strerror(code));
    } else if (r.status < 200 || r.status >= 300) {
        // A redirect that was not followed (no Location) is no more an answer than an
        // error page is.
        r.result = WebResult::HttpError;
        r.error = t.status_line.empty() ? "HTTP status " + std::to_string(r.status) : t.status_line;
    } else {
        r.result = WebResult::Success;
    }
    if (r.result == WebResult::NetworkError)
        r.body.clear(); // a partial body is not an answer
}

void WebWorker::run()
{
    std::vector<std::shared_ptr<WebTransfer>> incoming;
    std::vector<std::shared_ptr<WebTransfer>> done;
    for (;;) {
        {
            // Held just for the swap, so send() on the main thread never waits for network work.
            std::lock_guard lock(m_mutex);
            if (m_stop)
                return;
            incoming.swap(m_incoming);
        }
        for (auto& t : incoming)
            if (!t->cancelled.load())
                start_transfer(t);
        incoming.clear();

        // Cancelled transfers are dropped here without reaching m_finished. One cancelled after it
        // finished is filtered out in WebClient::poll().
        for (auto it = m_running.begin(); it != m_running.end();) {
            if (it->second->cancelled.load()) {
                release(*it->second);
                it = m_running.erase(it);
            } else {
                ++it;
            }
        }

        int still_running = 0;
        curl_multi_perform(m_multi, &still_running);
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(m_multi, &left)) {
            if (msg->msg != CURLMSG_DONE)
                continue;
            auto it = m_running.find(msg->easy_handle);
            if (it == m_running.end())
                continue;
            // Taken out of the map before the erase, which could otherwise destroy the transfer
            // still being finished.
            std::shared_ptr<WebTransfer> t = std::move(it->second);
            m_running.erase(it);
            // The message belongs to curl and becomes invalid once release() removes the handle,
            // so its result is read first.
            finish(*t, msg->data.result);
            release(*t);
            done.push_back(std::move(t));
        }
        if (!done.empty()) {
            std::lock_guard lock(m_mutex);
            for (auto& t : done)
                m_finished.push_back(std::move(t));
            done.clear();
        }
        // Woken early by a new request, a cancellation or shutdown.
        curl_multi_poll(m_multi, nullptr, 0, m_running.empty() ? 1000 : 100, nullptr);
    }
}

} // namespace internal

// ---------------------------------------------------------------------------

WebRequest WebRequest::get(std::string url)
{
    WebRequest r;
    r.url = std::move(url);
    return r;
}

WebRequest WebRequest::post(std::string url, std::string body, std::string content_type)
{
    WebRequest r;
    r.method = WebMethod::Post;
    r.url = std::move(url);
    r.body = std::move(body);
    // Without this header curl labels a POST as application/x-www-form-urlencoded.
    if (!content_type.empty())
        r.headers.emplace_back("Content-Type", std::move(content_type));
    return r;
}

WebOperation::WebOperation(std::shared_ptr<internal::WebTransfer> transfer, std::weak_ptr<internal::WebWorker> worker)
    : m_transfer(std::move(transfer)), m_worker(std::move(worker))
{
    // Captures the transfer rather than this operation, so the predicate stays valid when the
    // operation is moved.
    predicate = [t = m_transfer] { return t->delivered; };
}

WebOperation WebOperation::failed(std::string error)
{
    auto t = std::make_shared<internal::WebTransfer>();
    t->response.result = WebResult::NetworkError;
    t->response.error = std::move(error);
    // Done at once, without waiting for a poll().
    t->delivered = true;
    return WebOperation(std::move(t), {});
}

WebOperation& WebOperation::operator=(WebOperation&& other) noexcept
{
    if (this != &other) {
        // Cancels the request held so far before taking over the other one.
        reset();
        WaitUntil::operator=(std::move(other));
        m_transfer = std::move(other.m_transfer);
        m_worker = std::move(other.m_worker);
    }
    return *this;
}

WebOperation::~WebOperation() { reset(); }

void WebOperation::reset()
{
    if (m_transfer && !m_transfer->delivered) {
        // The flag is set before the wake-up so that the woken worker sees it. The weak pointer is
        // empty once the client and its worker are gone, and then nobody needs waking.
        m_transfer->cancelled.store(true);
        if (auto worker = m_worker.lock())
            worker->wake();
    }
    m_transfer.reset();
    m_worker.reset();
    // The old predicate holds a reference to the transfer; replacing it lets go of that too.
    predicate = [] { return false; };
}

bool WebOperation::done() const { return m_transfer && m_transfer->delivered; }

// Until delivery the worker may still be writing the response, so callers get a shared empty one.
// The reference is good only while this operation holds its transfer.
const WebResponse& WebOperation::response() const
{
    static const WebResponse empty;
    return done() ? m_transfer->response : empty;
}

WebClient::WebClient() : WebClient(Options{}) { }
WebClient::WebClient(Options options) : m_options(options) { }
WebClient::~WebClient() = default;

WebOperation WebClient::send(WebRequest request)
{
    auto t = std::make_shared<internal::WebTransfer>();
    t->request = std::move(request);
    const std::string shown = redact_address(t->request.url);
    if (m_options.log_requests)
        Log::info(std::string("web: ") + internal::method_name(t->request.method) + " " + shown);
    if (!is_web_address(t->request.url)) {
        t->response.result = WebResult::NetworkError;
        t->response.error = "refused address '" + shown + "': only http:// and https:// addresses without spaces are allowed";
        // Queued rather than delivered here, so a refusal arrives through poll() like other
        // results.
        m_refused.push_back(t);
        return WebOperation(std::move(t), {});
    }
    if (!m_worker)
        m_worker = std::make_shared<internal::WebWorker>();
    m_sent.push_back(t);
    m_worker->submit(t);
    return WebOperation(std::move(t), m_worker);
}

void WebClient::deliver(internal::WebTransfer& t)
{
    t.delivered = true;
    if (m_options.log_requests) {
        const WebResponse& r = t.response;
        std::string line = std::string("web: ") + internal::method_name(t.request.method) + " " + redact_address(t.request.url) + " -> ";
        if (r.succeeded() || r.http_error())
            line += std::to_string(r.status) + " (" + std::to_string(r.body.size()) + " bytes)";
        else
            line += r.error;
        Log::info(line);
    }
}

void WebClient::poll()
{
    // Comes before the worker check because refusals can exist when no worker was ever started.
    for (auto& t : std::exchange(m_refused, {}))
        if (!t->cancelled.load())
            deliver(*t);
    if (!m_worker)
        return;
    auto finished = m_worker->take_finished();
    for (auto& t : finished)
        if (!t->cancelled.load())
            deliver(*t);
    // Cancelled transfers may never show up in the finished list, so they are pruned here as well.
    if (!finished.empty() || !m_sent.empty())
        std::erase_if(m_sent, [](const auto& t) { return t->delivered || t->cancelled.load(); });
}

size_t WebClient::pending() const
{
    size_t n = m_refused.size();
    for (auto& t : m_sent)
        if (!t->delivered && !t->cancelled.load())
            ++n;
    return n;
}

WebClient* Web::client()
{
    Engine* engine = Engine::current_or_null();
    return engine ? engine->service<WebClient>() : nullptr;
}

WebOperation Web::send(WebRequest request)
{
    if (WebClient* c = client())
        return c->send(std::move(request));
    return WebOperation::failed("web requests are not available: no web client is installed");
}

// Service config: "web.log_requests" = "1" logs every request and its outcome
// (passwords in addresses redacted).
ENGINE_SERVICE(WebClient, 20)
{
    WebClient::Options options;
    // Only the exact text "1" turns logging on; "true" leaves it off.
    options.log_requests = config.value("web.log_requests") == "1";
    return std::make_unique<WebClient>(options);
}

} // namespace engine
