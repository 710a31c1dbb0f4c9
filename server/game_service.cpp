/*
 * Answers the game's HTTP requests: a configuration behind a login, a few pages, and kill records
 * that are posted and listed. The constructor sets limits, handlers and routes; after that `bind`
 * must succeed before `run` serves on the caller's thread or `start` serves on its own, and `stop`
 * ends either. Requests are handled on the library's worker threads, so the shared record store is
 * used under `m_store_mutex`, while the routes only read `m_settings`.
 */
#include "server/game_service.h"

#include "engine/core/log.h"
#include "engine/web/address.h"
#include "server/kill_record_body.h"
#include "server/login_check.h"
#include "server/pages.h"

#include <httplib.h>

#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

namespace server {

namespace {

constexpr const char* html = "text/html; charset=utf-8";
constexpr const char* text = "text/plain; charset=utf-8";
constexpr const char* json = "application/json";

// A value from a request, fit for one log line: at most 64 bytes, control
// characters shown as '?'.
std::string loggable(std::string_view value)
{
    std::string out(value.substr(0, 64));
    // The cast matters where `char` is signed: bytes from 0x80 up would be negative, fall below
    // 0x20 and turn UTF-8 letters into '?'. Masking line breaks keeps a request from starting a
    // log line of its own.
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            c = '?';
    return value.size() > 64 ? out + "..." : out;
}

// Why the address cannot be bound, from the system: httplib only says that it failed.
std::string bind_problem(const ListenAddress& address)
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE;
    addrinfo* found = nullptr;
    const std::string port = std::to_string(address.port);
    if (const int rc = ::getaddrinfo(address.host.c_str(), port.c_str(), &hints, &found); rc != 0)
        return gai_strerror(rc);
    std::string why = "the address cannot be bound";
    // Repeats the bind on each address the host resolves to, with the same socket option as the
    // server so that the outcome is comparable. The last failure gives the reason; if no attempt
    // fails, the general sentence above stays. `errno` is read before `close` can change it.
    for (addrinfo* ai = found; ai; ai = ai->ai_next) {
        const int fd = ::socket(ai->ai_family, ai->ai_socktype, ai->ai_protocol);
        if (fd < 0)
            continue;
        int yes = 1;
        ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        if (::bind(fd, ai->ai_addr, ai->ai_addrlen) != 0)
            why = errno == EADDRINUSE ? "the port is in use" : std::strerror(errno);
        ::close(fd);
    }
    ::freeaddrinfo(found);
    return why;
}

void answer(httplib::Response& res, int status, const std::string& body, const char* type)
{
    res.status = status;
    res.set_content(body, type);
}

} // namespace

GameService::GameService(ServiceSettings settings, std::unique_ptr<KillRecordStore> store)
    : m_settings(std::move(settings)), m_store(std::move(store)), m_http(std::make_unique<httplib::Server>())
{
    // Only SO_REUSEADDR: the library's default also sets SO_REUSEPORT, which would let
    // a second service bind a port that is already taken and share its connections.
    m_http->set_socket_options([](socket_t sock) {
        int yes = 1;
        ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    // A larger body is refused by the library with 413, which the error handler below puts into
    // words. The timeouts that follow are in seconds and limit how long a slow or idle connection
    // holds a worker.
    m_http->set_payload_max_length(max_body_bytes);
    m_http->set_read_timeout(5, 0);
    m_http->set_write_timeout(5, 0);
    m_http->set_keep_alive_timeout(2);
    m_http->set_logger([](const httplib::Request& req, const httplib::Response& res) {
        // A request refused while it was read (a too long address) has no fields yet.
        const auto shown = [](const std::string& field) { return field.empty() ? std::string("-") : loggable(field); };
        // The address is redacted before it is shortened, so the redaction sees all of it and not
        // a piece cut at 64 bytes.
        engine::Log::info("service: " + shown(req.remote_addr) + " " + shown(req.method) + " " +
                          shown(engine::redact_address(req.target)) + " " + std::to_string(res.status));
    });
    m_http->set_error_handler([](const httplib::Request&, httplib::Response& res) {
        // The library also calls this for error statuses set by the routes. Their own text, such
        // as "login required", must stay; only answers without a body are filled in here.
        if (!res.body.empty())
            return;
        switch (res.status) {
        case 404: res.set_content("not found\n", text); break;
        case 413:
            res.set_content("the request is too large (at most " + std::to_string(max_body_bytes) + " bytes of body)\n", text);
            break;
        case 414: res.set_content("the address is too long\n", text); break;
        default: res.set_content("the request cannot be served (" + std::to_string(res.status) + ")\n", text);
        }
    });
    m_http->set_exception_handler([](const httplib::Request& req, httplib::Response& res, std::exception_ptr error) {
        // Stays as it is when the thrown object is not a `std::exception`. The details go to the
        // log, and the client gets only the general 500 text.
        std::string what = "unknown exception";
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& e) {
            what = e.what();
        } catch (...) {
        }
        engine::Log::error("service: " + req.method + " " + loggable(engine::redact_address(req.path)) + " failed: " + what);
        answer(res, 500, "internal error\n", text);
    });
    add_routes();
}

GameService::~GameService() { stop(); }

// The handlers keep `this`, so the service must stay at its address, and serving must have ended
// before its members are destroyed.
void GameService::add_routes()
{
    m_http->Get("/Read_Config.php", [this](const httplib::Request& req, httplib::Response& res) {
        const std::string user = req.get_param_value("uname");
        const std::string password = req.get_param_value("pword");
        // `get_param_value` gives an empty string for an absent parameter, so a null pointer is
        // what tells `check_login` that the parameter was not sent. Absent leads to 401, wrong to
        // 403.
        const LoginOutcome login = check_login(req.has_param("uname") ? &user : nullptr,
                                               req.has_param("pword") ? &password : nullptr, m_settings);
        if (login == LoginOutcome::Missing) {
            engine::Log::warning("service: configuration request from " + req.remote_addr +
                                 " refused: it carries no uname or no pword");
            answer(res, 401, "login required (uname and pword)\n", text);
            return;
        }
        if (login == LoginOutcome::Refused) {
            // The user name is the client's text and goes through `loggable`; the password is left
            // out of the log.
            engine::Log::warning("service: configuration request from " + req.remote_addr + " refused: wrong login for user '" +
                                 loggable(user) + "'");
            answer(res, 403, "login refused\n", text);
            return;
        }
        answer(res, 200, config_answer(m_settings), json);
    });
    m_http->Get("/update.html", [this](const httplib::Request&, httplib::Response& res) {
        answer(res, 200, update_page(m_settings.released_version), html);
    });
    m_http->Get("/store.html", [this](const httplib::Request&, httplib::Response& res) {
        answer(res, 200, store_page(m_settings.released_version), html);
    });
    m_http->Get("/privacy.html", [](const httplib::Request&, httplib::Response& res) { answer(res, 200, privacy_page(), html); });
    m_http->Get("/privacy-vehicle.html",
                [](const httplib::Request&, httplib::Response& res) { answer(res, 200, privacy_vehicle_page(), html); });

    m_http->Post("/api/create_kib_record.php", [this](const httplib::Request& req, httplib::Response& res) {
        std::string error;
        auto record = parse_kill_record_body(req.body, error);
        if (!record) {
            answer(res, 400, "bad kill record: " + error + "\n", text);
            return;
        }
        std::int64_t id = 0;
        StoreStatus stored;
        {
            // Held for the store call alone: the body is parsed before it and the answer written
            // after it, so other requests wait no longer than one store operation takes.
            std::lock_guard lock(m_store_mutex);
            stored = m_store->add(*record, id);
        }
        // A store failure is answered with 503, not 400, because the record itself was accepted
        // and may be sent again.
        if (!stored.ok) {
            engine::Log::error("service: a kill record was not stored: " + stored.error);
            answer(res, 503, "the record store is unavailable; try again later\n", text);
            return;
        }
        answer(res, 201, "{\"id\":" + std::to_string(id) + ",\"stored\":true}", json);
    });

    // Builds one handler for both formats. The inner lambda copies `as_json` and `this`, since it
    // is called long after this local function object is gone.
    const auto listing = [this](bool as_json) {
        return [this, as_json](const httplib::Request&, httplib::Response& res) {
            std::vector<StoredKillRecord> records;
            StoreStatus read;
            {
                std::lock_guard lock(m_store_mutex);
                read = m_store->newest(records_shown, records);
            }
            if (!read.ok) {
                engine::Log::error("service: the records could not be read: " + read.error);
                answer(res, 503, "the record store is unavailable; try again later\n", text);
                return;
            }
            if (as_json)
                answer(res, 200, records_json(records), json);
            else
                answer(res, 200, records_page(records), html);
        };
    };
    m_http->Get("/records.html", listing(false));
    m_http->Get("/records.json", listing(true));
}

bool GameService::bind(const ListenAddress& address, std::string& error)
{
    // Kept even if binding fails. With port 0 the system picks a free port, and the number it
    // picked replaces the 0 so that `m_address` names the real one.
    m_address = address;
    if (address.port == 0) {
        const int port = m_http->bind_to_any_port(address.host);
        if (port > 0) {
            m_address.port = port;
            return true;
        }
    } else if (m_http->bind_to_port(address.host, address.port)) {
        return true;
    }
    error = "cannot listen on " + address.to_string() + ": " + bind_problem(address);
    return false;
}

// Blocks until `stop` is called from another thread.
void GameService::run() { m_http->listen_after_bind(); }

void GameService::start()
{
    m_thread = std::thread([this] { run(); });
    // Waits until the server accepts requests, at most 1000 times 2 ms, about two seconds. The
    // limit keeps a server that never gets going from hanging the caller; `start` then returns all
    // the same.
    for (int i = 0; i < 1000 && !m_http->is_running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

void GameService::stop()
{
    // The server must stop first, or the join would wait for a thread that is still serving. The
    // `joinable` test covers use through `run` alone and a second call, such as the destructor's
    // after an explicit `stop`.
    m_http->stop();
    if (m_thread.joinable())
        m_thread.join();
}

} // namespace server
