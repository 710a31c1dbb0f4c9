// The web client against a real server on 127.0.0.1: outcomes, limits, faults,
// many requests at once, and requests owned by routines.
#include "engine/web/address.h"
#include "engine/web/web_client.h"
#include "tests/support/harness.h"
#include "tests/support/web_server.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

using engine::WebClient;
using engine::WebOperation;
using engine::WebRequest;
using engine::WebResult;

// Polls the client until the operation is done, for at most `seconds` of wall time.
bool wait_done(WebClient& client, const WebOperation& op, double seconds = 10.0)
{
    // The steady clock does not jump when the system time is set, so the limit holds.
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!op.done() && std::chrono::steady_clock::now() < end) {
        client.poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // An operation that is done on entry skips the loop, so this makes sure the client is polled
    // at least once. It also gives a last chance to one that finishes as the time runs out.
    client.poll();
    return op.done();
}

class WebClientTest : public ::testing::Test {
protected:
    // The routes are in place before the server starts. A failed start is fatal here, so the test
    // body does not run against a dead server.
    void SetUp() override
    {
        server.get("/ok", [](const httplib::Request&, httplib::Response& res) { res.set_content("hello", "text/plain"); });
        server.get("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("no such page", "text/plain");
        });
        server.get("/broken", [](const httplib::Request&, httplib::Response& res) {
            res.status = 500;
            res.set_content("it broke", "text/plain");
        });
        server.get("/nowhere", [](const httplib::Request&, httplib::Response& res) {
            res.status = 302; // a redirect without a Location
            res.set_content("moved", "text/plain");
        });
        server.get("/empty", [](const httplib::Request&, httplib::Response& res) { res.status = 204; });
        server.get("/bytes", [](const httplib::Request&, httplib::Response& res) {
            // The explicit length is needed because the third byte is zero, where a plain C string
            // would end. The text has 16 bytes, and the 17th is the literal's own terminator.
            res.set_content(std::string("\xff\xfe\x00\x80 not utf-8 \xc3", 17), "application/octet-stream");
        });
        server.get("/big/(\\d+)", [](const httplib::Request& req, httplib::Response& res) {
            // matches[0] is the whole path and matches[1] the captured number, here the body size
            // in bytes.
            res.set_content(std::string(std::stoul(req.matches[1].str()), 'x'), "text/plain");
        });
        server.get("/stall", [this](const httplib::Request&, httplib::Response& res) {
            server.hold(30.0);
            res.set_content("late", "text/plain");
        });
        server.get("/drop", [](const httplib::Request&, httplib::Response& res) {
            // Promises 1000 bytes, sends 100, then drops the connection.
            res.set_content_provider(1000, "text/plain", [](size_t offset, size_t, httplib::DataSink& sink) {
                // Returning false ends the transfer on the first call, with 900 of the promised
                // bytes still owed.
                if (offset == 0)
                    sink.write(std::string(100, 'a').data(), 100);
                return false;
            });
        });
        server.get("/redirect/(\\d+)", [](const httplib::Request& req, httplib::Response& res) {
            int n = std::stoi(req.matches[1].str());
            // Counts down to zero, so /redirect/2 goes to /redirect/1, then /redirect/0, then
            // answers. The number in the path is exactly the number of redirects.
            if (n == 0)
                res.set_content("arrived", "text/plain");
            else
                res.set_redirect("/redirect/" + std::to_string(n - 1));
        });
        server.get("/to-file", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("file:///etc/passwd"); });
        server.get("/n/(\\d+)", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content("body " + req.matches[1].str(), "text/plain");
        });
        server.post("/echo", [](const httplib::Request& req, httplib::Response& res) {
            // Joining the two headers and the body lets one comparison check all three.
            res.set_content(req.get_header_value("Content-Type") + "|" + req.get_header_value("X-Test") + "|" + req.body, "text/plain");
        });
        ASSERT_TRUE(server.start());
    }

    // Sends one request and waits for its outcome. The check is an EXPECT because gtest's fatal
    // ASSERT can only be used in functions that return void. After a timeout the caller still gets
    // whatever response the operation holds.
    engine::WebResponse fetch(WebRequest request)
    {
        WebOperation op = client.send(std::move(request));
        EXPECT_TRUE(wait_done(client, op)) << "request did not finish";
        return op.response();
    }

    // Members are destroyed in reverse order, so the client goes before the server it talks to.
    test::WebServer server;
    WebClient client;
};

TEST_F(WebClientTest, TellsSuccessHttpErrorsAndBodiesApart)
{
    struct Case {
        const char* path;
        WebResult result;
        long status;
        const char* body;
        const char* error;
    };
    // An HTTP error keeps both its body and its status line, so callers can show either. 204 is a
    // success with nothing in it, and a 302 that names no target cannot be followed, so it ends as
    // an HTTP error.
    const Case cases[] = {
        {"/ok", WebResult::Success, 200, "hello", ""},
        {"/missing", WebResult::HttpError, 404, "no such page", "HTTP/1.1 404 Not Found"},
        {"/broken", WebResult::HttpError, 500, "it broke", "HTTP/1.1 500 Internal Server Error"},
        {"/nowhere", WebResult::HttpError, 302, "moved", "HTTP/1.1 302 Found"},
        {"/empty", WebResult::Success, 204, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        auto r = fetch(WebRequest::get(server.url(c.path)));
        EXPECT_EQ(r.result, c.result);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.body, c.body);
        EXPECT_EQ(r.error, c.error);
    }
}

TEST_F(WebClientTest, PostSendsRawBodyAndHeaders)
{
    // The zero byte is added as a char, since a C string would end at it. '\x01' also stands
    // alone: in "\x01end" the escape would swallow the 'e' as a hex digit. The body must therefore
    // travel by length, not up to a terminator.
    const std::string body = std::string("{\"a\":\"\xc3\xa9\"}") + '\0' + '\x01' + "end";
    WebRequest request = WebRequest::post(server.url("/echo"), body, "application/json");
    request.headers.emplace_back("X-Test", "yes");
    auto r = fetch(request);
    ASSERT_TRUE(r.succeeded()) << r.error;
    EXPECT_EQ(r.body, "application/json|yes|" + body);
}

TEST_F(WebClientTest, BodyThatIsNotUtf8ArrivesAsBytes)
{
    auto r = fetch(WebRequest::get(server.url("/bytes")));
    ASSERT_TRUE(r.succeeded()) << r.error;
    // The same 17 bytes as the route sends, zero bytes included, with nothing replaced or cut.
    EXPECT_EQ(r.body, std::string("\xff\xfe\x00\x80 not utf-8 \xc3", 17));
}

TEST_F(WebClientTest, NetworkFailuresCarryErrorText)
{
    // Nothing listens here.
    auto refused = fetch(WebRequest::get("http://127.0.0.1:" + std::to_string(test::unused_port()) + "/"));
    EXPECT_EQ(refused.result, WebResult::NetworkError);
    // Status 0 means that no HTTP answer arrived, which tells this apart from an HttpError.
    EXPECT_EQ(refused.status, 0);
    EXPECT_FALSE(refused.error.empty());

    WebRequest slow = WebRequest::get(server.url("/stall"));
    // Far shorter than the time the route holds its answer, so the client's own limit must end the
    // request.
    slow.timeout_seconds = 0.3;
    auto timed_out = fetch(slow);
    EXPECT_EQ(timed_out.result, WebResult::NetworkError);
    EXPECT_NE(timed_out.error.find("timed out"), std::string::npos) << timed_out.error;

    auto dropped = fetch(WebRequest::get(server.url("/drop")));
    EXPECT_EQ(dropped.result, WebResult::NetworkError);
    EXPECT_FALSE(dropped.error.empty());
    // 100 bytes had been sent before the drop, and they must be discarded.
    EXPECT_TRUE(dropped.body.empty()) << "a partial body must not look like an answer";
}

TEST_F(WebClientTest, BodyCapStopsTheTransferWithAClearError)
{
    WebRequest small = WebRequest::get(server.url("/big/2000"));
    // The cap is set per request. The body is twice as large, and the error must name the limit
    // that was in force.
    small.max_body_bytes = 1000;
    auto over = fetch(small);
    EXPECT_EQ(over.result, WebResult::NetworkError);
    EXPECT_NE(over.error.find("larger than the limit of 1000 bytes"), std::string::npos) << over.error;

    // The default cap is 4 MiB: exactly that much passes, one byte more does not.
    auto at_cap = fetch(WebRequest::get(server.url("/big/" + std::to_string(4 * 1024 * 1024))));
    EXPECT_TRUE(at_cap.succeeded()) << at_cap.error;
    EXPECT_EQ(at_cap.body.size(), 4u * 1024u * 1024u);
    auto beyond = fetch(WebRequest::get(server.url("/big/" + std::to_string(4 * 1024 * 1024 + 1))));
    EXPECT_EQ(beyond.result, WebResult::NetworkError);
}

TEST_F(WebClientTest, FollowsFiveRedirectsOverHttpOnly)
{
    auto five = fetch(WebRequest::get(server.url("/redirect/5")));
    EXPECT_TRUE(five.succeeded()) << five.error;
    EXPECT_EQ(five.body, "arrived");

    // The sixth redirect is one too many. The result is a network error, not the last 302 handed
    // back as an HTTP error.
    auto six = fetch(WebRequest::get(server.url("/redirect/6")));
    EXPECT_EQ(six.result, WebResult::NetworkError);

    // The scheme rule must hold for redirect targets too, not just for the address the caller
    // gave.
    auto to_file = fetch(WebRequest::get(server.url("/to-file")));
    EXPECT_EQ(to_file.result, WebResult::NetworkError);
    EXPECT_TRUE(to_file.body.empty());
}

TEST_F(WebClientTest, RefusesOtherSchemesAndHeaderInjection)
{
    // Three schemes other than http, a space in the path, an empty address and one without a
    // scheme. A refused request still completes its operation, so fetch returns as usual with the
    // reason in the error.
    for (const char* url : {"file:///etc/passwd", "ftp://127.0.0.1/", "gopher://x", "http://127.0.0.1/a b", "", "127.0.0.1/ok"}) {
        SCOPED_TRACE(url);
        auto r = fetch(WebRequest::get(url));
        EXPECT_EQ(r.result, WebResult::NetworkError);
        EXPECT_NE(r.error.find("refused address"), std::string::npos) << r.error;
    }
    WebRequest injected = WebRequest::get(server.url("/ok"));
    // A line break inside the value would end this header and start a second one, so the whole
    // request is refused although its address is fine.
    injected.headers.emplace_back("X-Test", "a\r\nX-Evil: 1");
    auto r = fetch(injected);
    EXPECT_EQ(r.result, WebResult::NetworkError);
    EXPECT_NE(r.error.find("refused"), std::string::npos);
    // The count covers every request above: refusal happens before anything is sent.
    EXPECT_EQ(server.requests(), 0);
}

TEST_F(WebClientTest, HundredRequestsInFlightAllComplete)
{
    std::vector<WebOperation> ops;
    for (int i = 0; i < 100; ++i)
        ops.push_back(client.send(WebRequest::get(server.url("/n/" + std::to_string(i)))));
    // Nothing has been polled yet, so all hundred still count as pending.
    EXPECT_EQ(client.pending(), 100u);
    for (int i = 0; i < 100; ++i) {
        // Each poll serves the whole client, so waiting for one operation moves the others along
        // too. Later ones may already be done when their turn comes. The number in the body shows
        // that no answer went to the wrong request.
        ASSERT_TRUE(wait_done(client, ops[i])) << i;
        EXPECT_TRUE(ops[i].response().succeeded()) << ops[i].response().error;
        EXPECT_EQ(ops[i].response().body, "body " + std::to_string(i));
    }
    EXPECT_EQ(client.pending(), 0u);
}

// ---------------------------------------------------------------------------
// Routines

class Fetcher : public engine::Behaviour {
public:
    std::string url;
    // Shared, so that a test can hold the trace and read it after the component is destroyed.
    std::shared_ptr<std::vector<std::string>> trace_ptr = std::make_shared<std::vector<std::string>>();
    // Must stay below trace_ptr: members are initialised in order of declaration, and this
    // reference is taken from the pointer.
    std::vector<std::string>& trace = *trace_ptr;
    uint64_t resumed_frame = 0;
    engine::WebResponse response;

    // The routine runs at once up to its first real wait, so "sent" is in the trace when this
    // returns.
    void start() { start_routine(fetch()); }
    // Leaves "sent", "resumed" and "released" in the trace when it runs to its end. If it is
    // dropped while waiting, "resumed" is missing, but the locals are still destroyed and leave
    // "released".
    engine::Routine fetch()
    {
        // Its destructor marks the end of the routine's frame, whether by finishing or by being
        // dropped. It points at the vector itself and not at the component, so it does not need
        // the component's members to be alive. It is declared before the request and so destroyed
        // after it.
        struct Released {
            std::vector<std::string>* trace;
            ~Released() { trace->push_back("released"); }
        } released{&trace};
        auto request = engine::Web::get(url);
        trace.push_back("sent");
        co_await request;
        resumed_frame = engine::Time::frame_count();
        response = request.response();
        trace.push_back("resumed");
    }
};

// Written on the server's thread and read on the test's, hence the atomics.
struct StreamState {
    std::atomic<bool> started{false};
    std::atomic<bool> client_gone{false};
};

TEST(WebRoutines, RoutineResumesOnMainThreadAfterCompletion)
{
    test::WebServer server;
    server.get("/ok", [](const httplib::Request&, httplib::Response& res) { res.set_content("hello", "text/plain"); });
    ASSERT_TRUE(server.start());
    auto game = test::Harness::boot();
    auto& fetcher = game.engine().create_object("Fetcher").add_component<Fetcher>();
    fetcher.url = server.url("/ok");
    fetcher.start();
    const uint64_t sent_frame = engine::Time::frame_count();
    EXPECT_EQ(fetcher.trace, (std::vector<std::string>{"sent"}));
    // Stops at the third entry. Otherwise it gives up after 2000 frames, at least two seconds with
    // the sleeps, and the trace check below fails.
    for (int i = 0; i < 2000 && fetcher.trace.size() < 3; ++i) {
        game.step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(fetcher.trace, (std::vector<std::string>{"sent", "resumed", "released"}));
    // The routine must go on in a later frame, not within the one that sent the request.
    EXPECT_GT(fetcher.resumed_frame, sent_frame);
    EXPECT_EQ(fetcher.response.body, "hello");
}

TEST(WebRoutines, DestroyingTheOwnerCancelsTheRequest)
{
    test::WebServer server;
    // The handlers hold their own reference, so the flags stay valid for a server thread that is
    // still streaming.
    auto state = std::make_shared<StreamState>();
    server.get("/stream", [state](const httplib::Request&, httplib::Response& res) {
        // Sends a little every 10 ms for up to 20 s; notices when the client leaves.
        res.set_chunked_content_provider("text/plain", [state](size_t, httplib::DataSink& sink) {
            state->started = true;
            for (int i = 0; i < 2000; ++i) {
                // Leaving the loop here is what sets client_gone. A stream that runs its full
                // length ends through done() and leaves the flag false, so the two endings cannot
                // be confused.
                if (!sink.is_writable() || !sink.write("x", 1)) {
                    state->client_gone = true;
                    return false;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            sink.done();
            return true;
        });
    });
    ASSERT_TRUE(server.start());
    auto game = test::Harness::boot();
    auto& object = game.engine().create_object("Fetcher");
    auto& fetcher = object.add_component<Fetcher>();
    fetcher.url = server.url("/stream");
    fetcher.start();
    // Waits until the server is really streaming. Destroying the owner earlier could cancel a
    // request that never reached the server, and nothing would be learned about a running
    // transfer.
    for (int i = 0; i < 2000 && !state->started; ++i) {
        game.step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(state->started);
    auto* client = game.engine().service<WebClient>();
    ASSERT_NE(client, nullptr);
    EXPECT_EQ(client->pending(), 1u);

    auto trace = fetcher.trace_ptr; // outlives the component
    game.engine().destroy(object);
    // The frame after destroy lets the removal take effect. Both the routine and its request must
    // be gone by its end.
    game.step();
    EXPECT_EQ(*trace, (std::vector<std::string>{"sent", "released"}));
    EXPECT_EQ(client->pending(), 0u);
    // Up to 5 s, well short of the 20 s the stream could last. No frames are stepped here, so the
    // cancellation must not depend on further polling by the game.
    for (int i = 0; i < 500 && !state->client_gone; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(state->client_gone) << "the transfer kept running after its owner was destroyed";
}

TEST(WebRoutines, WithoutAClientTheRequestFailsAtOnce)
{
    test::Options options;
    options.services = false;
    auto game = test::Harness::boot(options);
    auto& fetcher = game.engine().create_object("Fetcher").add_component<Fetcher>();
    fetcher.url = "http://127.0.0.1:1/";
    fetcher.start();
    // No frame is stepped between start and this check. The wait ends at once, so all three
    // entries are there when start returns.
    EXPECT_EQ(fetcher.trace, (std::vector<std::string>{"sent", "resumed", "released"}));
    EXPECT_TRUE(fetcher.response.network_error());
}

TEST(WebAddress, RedactsPasswordsForTheLog)
{
    struct Case {
        const char* in;
        const char* out;
    };
    // A key is matched as a whole, ignoring case and after percent-decoding: %50%57%4F%52%44 reads
    // PWORD, while upword and pwordx are left alone. Its value is hidden up to the next '&' or
    // '#', even when empty, and a '?' inside it does not end it. In the user part the last '@'
    // counts, so se/cr@et is hidden in full. Everything else must come back byte for byte,
    // malformed escapes such as %zz included.
    const Case cases[] = {
        {"http://h/Read_Config.php?uname=hunter&pword=s3cret", "http://h/Read_Config.php?uname=hunter&pword=***"},
        {"http://h/a?pword=s3cret&uname=u#frag", "http://h/a?pword=***&uname=u#frag"},
        {"http://h/a?PassWord=x&pwd=&z=1", "http://h/a?PassWord=***&pwd=***&z=1"},
        {"http://h/a?PWORD=x&Passwd=y&PASS=z", "http://h/a?PWORD=***&Passwd=***&PASS=***"},
        // A base address holding "?...#" puts the game's query into the fragment.
        {"http://h/base?x=1#Read_Config.php?uname=hunter&pword=s3cret", "http://h/base?x=1#Read_Config.php?uname=hunter&pword=***"},
        {"http://h/a#pword=s3cret", "http://h/a#pword=***"},
        {"http://h/a?pword=one#pword=two", "http://h/a?pword=***#pword=***"},
        {"http://h/a?pword=a&uname=u&pword=b", "http://h/a?pword=***&uname=u&pword=***"},
        // Percent-encoded keys and signs, and a value that holds '?' or an encoded '&'.
        {"http://h/a?p%77ord=s3cret", "http://h/a?p%77ord=***"},
        {"http://h/a?%50%57%4F%52%44=s3cret&z=1", "http://h/a?%50%57%4F%52%44=***&z=1"},
        {"http://h/a?pword%3Ds3cret&z=1", "http://h/a?pword%3D***&z=1"},
        {"http://h/a?pword=s3?cret&z=1", "http://h/a?pword=***&z=1"},
        {"http://h/a?pword=pa%26ss%3Dx", "http://h/a?pword=***"},
        {"http://h/a?next=/b?pword=s3cret", "http://h/a?next=/b?pword=***"},
        // user:password@
        {"https://user:secret@h:8080/p?q=1", "https://user:***@h:8080/p?q=1"},
        {"https://user:se/cr@et@h/p", "https://user:***@h/p"},
        {"https://user%3Asecret@h/p", "https://user%3A***@h/p"},
        {"https://u:s@h/p?pword=x#y", "https://u:***@h/p?pword=***#y"},
        {"https://user@h/p?mail=a@b", "https://user@h/p?mail=a@b"},
        {"h/?a=x://u:p@h", "h/?a=x://u:p@h"}, // no scheme: no user part either
        // Nothing to hide.
        {"http://h/a?upword=keep&pwordx=keep&pword", "http://h/a?upword=keep&pwordx=keep&pword"},
        {"http://h/a?%zz=1&%=2&x=%", "http://h/a?%zz=1&%=2&x=%"},
        {"http://h/no-query", "http://h/no-query"},
        {"", ""},
        {"?", "?"},
        {"?=&=#=", "?=&=#="},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(engine::redact_address(c.in), c.out) << c.in;
        // Redacting twice must equal redacting once, so an address that passes through on its way
        // to the log more than once still reads the same.
        EXPECT_EQ(engine::redact_address(c.out), c.out) << "a second pass hides more: " << c.out;
    }
}

TEST(WebAddress, UrlEncodeLeavesOnlyUnreservedCharacters)
{
    EXPECT_EQ(engine::url_encode("Az09-._~"), "Az09-._~");
    // A space becomes %20, not '+'. The separators and '%' itself are encoded too, so a value
    // cannot end its own parameter or be decoded into something else.
    EXPECT_EQ(engine::url_encode("a b&c=d?#/%"), "a%20b%26c%3Dd%3F%23%2F%25");
    // Encoding works byte by byte: the two UTF-8 bytes of one letter give two escapes, and a
    // newline keeps its leading zero as %0A.
    EXPECT_EQ(engine::url_encode("\xc3\xa9\n"), "%C3%A9%0A");
}

TEST(WebAddress, LoggedRequestsNeverShowThePassword)
{
    test::WebServer server;
    server.get("/Read_Config.php", [](const httplib::Request&, httplib::Response& res) { res.set_content("{}", "application/json"); });
    ASSERT_TRUE(server.start());
    test::Options options;
    // Request logging is switched on here, since the test is about what it writes.
    options.values = {{"web.log_requests", "1"}};
    auto game = test::Harness::boot(options);
    auto op = engine::Web::get(server.url("/Read_Config.php?uname=hunter&pword=topsecret"));
    for (int i = 0; i < 2000 && !op.done(); ++i) {
        game.step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(op.done());
    // Shows that the address was logged at all. Without this check the loop below would also pass
    // on a log that says nothing about the request.
    EXPECT_TRUE(game.logged("pword=***"));
    // Looks at the whole log, not just the request's own line, so the password may not turn up in
    // any other message either.
    for (auto& e : game.log().entries())
        EXPECT_EQ(e.line.find("topsecret"), std::string::npos) << e.line;
}

} // namespace
