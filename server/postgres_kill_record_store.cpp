// The kill-record store in a PostgreSQL database, through libpq.
//
// Rules:
// - The address is a libpq connection URI ("postgresql://user:password@host:port/db",
//   "postgres://" too, with libpq's query parameters). Anything else is refused.
// - The table is created on first open, under an advisory lock so that several
//   services starting at once against an empty database do not race each other.
// - Texts reach the server only as query parameters, never inside the SQL text.
// - No message and no description ever holds the password: errors name the server
//   as "host:port/database", and anything libpq says is scrubbed of the password in
//   both its written and its percent-decoded form before it is passed on.
// - A lost connection fails the call that met it; the next call reconnects once.
//   A call is never repeated on its own, since an insert may have been committed
//   just before the connection went.

#include "server/kill_record_store.h"

#ifdef HUNT_HAVE_LIBPQ

#include <libpq-fe.h>

#include <algorithm>
#include <charconv>
#include <limits>

namespace server {

namespace {

// Held for the schema's creation; any constant the service uses for nothing else.
constexpr const char* kSchemaLockKey = "7201003";
// Seconds to wait for the server when the address does not say.
constexpr const char* kDefaultConnectTimeout = "10";

constexpr const char* kCreateTable = "CREATE TABLE IF NOT EXISTS kill_records ("
                                     " id bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY,"
                                     " received_at timestamptz NOT NULL DEFAULT now(),"
                                     " name text NOT NULL,"
                                     " level text NOT NULL,"
                                     " review text NOT NULL)";
constexpr const char* kInsert = "INSERT INTO kill_records (name, level, review) VALUES ($1, $2, $3) RETURNING id";
constexpr const char* kNewest = "SELECT id, to_char(received_at AT TIME ZONE 'UTC', 'YYYY-MM-DD\"T\"HH24:MI:SS\"Z\"'),"
                                " name, level, review FROM kill_records ORDER BY id DESC LIMIT $1::bigint";

bool is_postgres_address(std::string_view address)
{
    return address.starts_with("postgresql://") || address.starts_with("postgres://");
}

int hex_value(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::string percent_decoded(std::string_view text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && hex_value(text[i + 1]) >= 0 && hex_value(text[i + 2]) >= 0) {
            out += static_cast<char>(hex_value(text[i + 1]) * 16 + hex_value(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

// The password as it is written in the address, from the user part
// ("user:password@") and from a "password=" parameter. Read by hand, since the
// address may be one libpq refuses and whose refusal quotes it.
std::vector<std::string> written_passwords(std::string_view address)
{
    std::vector<std::string> found;
    std::size_t scheme = address.find("://");
    if (scheme == std::string_view::npos)
        return found;
    std::string_view rest = address.substr(scheme + 3);
    std::string_view authority = rest.substr(0, rest.find_first_of("/?"));
    std::size_t at = authority.rfind('@');
    if (at != std::string_view::npos) {
        std::string_view user_info = authority.substr(0, at);
        std::size_t colon = user_info.find(':');
        if (colon != std::string_view::npos)
            found.emplace_back(user_info.substr(colon + 1));
    }
    std::size_t query = rest.find('?');
    if (query != std::string_view::npos) {
        std::string_view params = rest.substr(query + 1);
        params = params.substr(0, params.find('#'));
        while (!params.empty()) {
            std::size_t end = params.find('&');
            std::string_view param = params.substr(0, end);
            if (param.starts_with("password="))
                found.emplace_back(param.substr(9));
            params = end == std::string_view::npos ? std::string_view{} : params.substr(end + 1);
        }
    }
    return found;
}

// Everything that would give the password away: each written form and its decoding.
std::vector<std::string> secrets_of(std::string_view address, const std::string& parsed_password)
{
    std::vector<std::string> secrets;
    auto add = [&](std::string s) {
        if (!s.empty())
            secrets.push_back(std::move(s));
    };
    for (const std::string& written : written_passwords(address)) {
        add(percent_decoded(written));
        add(written);
    }
    add(parsed_password);
    // The longest first, so that no form is left half-hidden by a shorter one.
    std::sort(secrets.begin(), secrets.end(), [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
    return secrets;
}

// One line, the password nowhere in it. libpq's messages end in a newline and may
// run over several lines ("...failed: Connection refused\n\tIs the server running").
// The password goes first, while the message still has its own spacing.
std::string scrubbed(std::string_view message, const std::vector<std::string>& secrets)
{
    std::string text(message);
    for (const std::string& secret : secrets) {
        for (std::size_t at = text.find(secret); at != std::string::npos; at = text.find(secret, at + 3))
            text.replace(at, secret.size(), "***");
    }
    std::string out;
    bool space = false;
    for (char c : text) {
        if (c == '\n' || c == '\r' || c == '\t' || c == ' ') {
            space = !out.empty();
            continue;
        }
        if (space)
            out += ' ';
        space = false;
        out += c;
    }
    if (out.empty())
        out = "no reason given";
    return out;
}

// libpq's account of a failed connection, without the parts the caller's message
// already says ('connection to server at "host", port 5432 failed: FATAL: ').
std::string connection_failure(PGconn* conn, const std::vector<std::string>& secrets)
{
    std::string message = scrubbed(PQerrorMessage(conn), secrets);
    std::string_view text = message;
    if (text.starts_with("connection to server ")) {
        std::size_t failed = text.find(" failed: ");
        if (failed != std::string_view::npos)
            text.remove_prefix(failed + 9);
    }
    if (text.starts_with("FATAL: "))
        text.remove_prefix(7);
    return text.empty() ? message : std::string(text);
}

// "host:port/database" from the parsed address, for messages made before there is
// a connection to ask.
std::string server_name(const PQconninfoOption* options)
{
    std::string host, port, db, user;
    for (const PQconninfoOption* o = options; o && o->keyword; ++o) {
        std::string_view key = o->keyword;
        std::string value = o->val ? o->val : "";
        if (key == "host" || (key == "hostaddr" && host.empty()))
            host = value;
        else if (key == "port")
            port = value;
        else if (key == "dbname")
            db = value;
        else if (key == "user")
            user = value;
    }
    if (host.empty())
        host = "localhost";
    if (db.empty())
        db = user;
    return host + (port.empty() ? "" : ":" + port) + "/" + db;
}

void ignore_notice(void*, const char*) {}

// A result that frees itself.
struct Result {
    PGresult* res = nullptr;
    explicit Result(PGresult* r) : res(r) {}
    ~Result() { PQclear(res); }
    Result(const Result&) = delete;
    Result& operator=(const Result&) = delete;
    ExecStatusType status() const { return res ? PQresultStatus(res) : PGRES_FATAL_ERROR; }
};

class PostgresKillRecordStore final : public KillRecordStore {
public:
    PostgresKillRecordStore(PGconn* conn, std::string name, std::vector<std::string> secrets)
        : m_conn(conn), m_name(std::move(name)), m_secrets(std::move(secrets))
    {
    }
    ~PostgresKillRecordStore() override { PQfinish(m_conn); }

    std::string describe() const override { return "PostgreSQL " + m_name; }

    StoreStatus create_schema()
    {
        if (StoreStatus s = run("BEGIN", {}); !s.ok)
            return s;
        StoreStatus s = run("SELECT pg_advisory_xact_lock($1::bigint)", {kSchemaLockKey});
        if (s.ok)
            s = run(kCreateTable, {});
        if (s.ok)
            return run("COMMIT", {});
        PQclear(PQexec(m_conn, "ROLLBACK"));
        return s;
    }

    StoreStatus add(const KillRecordEntry& record, std::int64_t& id) override
    {
        // A text is handed over as a C string, so a NUL would cut it short without
        // a word; PostgreSQL's text cannot hold one anyway.
        for (const std::string* text : {&record.name, &record.level, &record.review}) {
            if (text->find('\0') != std::string::npos)
                return {false, "a record's text holds a NUL character, which PostgreSQL " + m_name + " cannot store"};
        }
        if (StoreStatus s = connected(); !s.ok)
            return s;
        const char* values[] = {record.name.c_str(), record.level.c_str(), record.review.c_str()};
        Result r(PQexecParams(m_conn, kInsert, 3, nullptr, values, nullptr, nullptr, 0));
        if (r.status() != PGRES_TUPLES_OK || PQntuples(r.res) != 1)
            return failure("cannot add a kill record to", r);
        if (!parse_id(r.res, 0, id))
            return {false, "PostgreSQL " + m_name + " answered an id that is not a number"};
        return {};
    }

    StoreStatus newest(std::size_t limit, std::vector<StoredKillRecord>& out) override
    {
        out.clear();
        if (StoreStatus s = connected(); !s.ok)
            return s;
        constexpr auto most = static_cast<std::size_t>(std::numeric_limits<std::int64_t>::max());
        std::string limit_text = std::to_string(limit < most ? limit : most);
        const char* values[] = {limit_text.c_str()};
        Result r(PQexecParams(m_conn, kNewest, 1, nullptr, values, nullptr, nullptr, 0));
        if (r.status() != PGRES_TUPLES_OK || PQnfields(r.res) != 5)
            return failure("cannot read the kill records from", r);
        int rows = PQntuples(r.res);
        out.reserve(static_cast<std::size_t>(rows));
        for (int row = 0; row < rows; ++row) {
            StoredKillRecord stored;
            if (!parse_id(r.res, row, stored.id)) {
                out.clear();
                return {false, "PostgreSQL " + m_name + " answered an id that is not a number"};
            }
            stored.received_at = text(r.res, row, 1);
            stored.record.name = text(r.res, row, 2);
            stored.record.level = text(r.res, row, 3);
            stored.record.review = text(r.res, row, 4);
            out.push_back(std::move(stored));
        }
        return {};
    }

private:
    static std::string text(const PGresult* res, int row, int column)
    {
        return std::string(PQgetvalue(res, row, column), static_cast<std::size_t>(PQgetlength(res, row, column)));
    }

    static bool parse_id(const PGresult* res, int row, std::int64_t& id)
    {
        std::string value = text(res, row, 0);
        auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), id);
        return ec == std::errc{} && end == value.data() + value.size();
    }

    // Statements without a result worth reading (BEGIN, the schema, COMMIT).
    StoreStatus run(const char* sql, std::vector<const char*> values)
    {
        Result r(PQexecParams(m_conn, sql, static_cast<int>(values.size()), nullptr, values.data(), nullptr, nullptr, 0));
        if (r.status() != PGRES_COMMAND_OK && r.status() != PGRES_TUPLES_OK)
            return failure("cannot prepare the kill-record table in", r);
        return {};
    }

    // A connection that went (the server restarted, the network dropped) is made
    // again here, once per call.
    StoreStatus connected()
    {
        if (PQstatus(m_conn) == CONNECTION_OK)
            return {};
        PQreset(m_conn);
        if (PQstatus(m_conn) == CONNECTION_OK)
            return {};
        return {false, "cannot reconnect to PostgreSQL " + m_name + ": " + connection_failure(m_conn, m_secrets)};
    }

    StoreStatus failure(const std::string& what, const Result& r)
    {
        if (PQstatus(m_conn) != CONNECTION_OK)
            return {false, "the connection to PostgreSQL " + m_name + " was lost (" + first_line(PQerrorMessage(m_conn)) +
                               "); the next call reconnects"};
        const char* primary = r.res ? PQresultErrorField(r.res, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
        std::string reason = primary ? primary : PQerrorMessage(m_conn);
        return {false, what + " PostgreSQL " + m_name + ": " + scrubbed(reason, m_secrets)};
    }

    // What went first: libpq adds its guesses at the cause on the lines after.
    std::string first_line(std::string_view message) const
    {
        std::string line = scrubbed(message.substr(0, message.find('\n')), m_secrets);
        return line.starts_with("FATAL: ") ? line.substr(7) : line;
    }

    PGconn* m_conn;                     // never null; owned
    std::string m_name;                 // "host:port/database", no user or password
    std::vector<std::string> m_secrets; // the password's forms, scrubbed from every message
};

} // namespace

std::unique_ptr<KillRecordStore> open_postgres_kill_record_store(std::string_view address, std::string& error)
{
    if (!is_postgres_address(address)) {
        error = "a PostgreSQL address starts with postgresql:// or postgres://";
        return nullptr;
    }
    std::string uri(address);

    char* parse_error = nullptr;
    PQconninfoOption* options = PQconninfoParse(uri.c_str(), &parse_error);
    if (!options) {
        std::vector<std::string> secrets = secrets_of(address, {});
        error = "the PostgreSQL address cannot be read: " +
                scrubbed(parse_error ? parse_error : "out of memory", secrets);
        PQfreemem(parse_error);
        return nullptr;
    }
    std::string password;
    for (const PQconninfoOption* o = options; o->keyword; ++o) {
        if (std::string_view(o->keyword) == "password" && o->val)
            password = o->val;
    }
    std::string name = server_name(options);
    PQconninfoFree(options);
    std::vector<std::string> secrets = secrets_of(address, password);

    // The address is expanded in place of "dbname": what it says wins over the
    // time-out before it, and the texts are always exchanged as UTF-8.
    const char* keywords[] = {"connect_timeout", "dbname", "client_encoding", nullptr};
    const char* values[] = {kDefaultConnectTimeout, uri.c_str(), "UTF8", nullptr};
    PGconn* conn = PQconnectdbParams(keywords, values, 1);
    if (!conn) {
        error = "cannot connect to PostgreSQL " + name + ": out of memory";
        return nullptr;
    }
    if (PQstatus(conn) != CONNECTION_OK) {
        error = "cannot connect to PostgreSQL " + name + ": " + connection_failure(conn, secrets);
        PQfinish(conn);
        return nullptr;
    }
    PQsetNoticeProcessor(conn, ignore_notice, nullptr);

    auto store = std::make_unique<PostgresKillRecordStore>(conn, name, std::move(secrets));
    if (StoreStatus s = store->create_schema(); !s.ok) {
        error = s.error;
        return nullptr;
    }
    return store;
}

} // namespace server

#else

namespace server {

std::unique_ptr<KillRecordStore> open_postgres_kill_record_store(std::string_view, std::string& error)
{
    error = "PostgreSQL support is not built in (install libpq-dev)";
    return nullptr;
}

} // namespace server

#endif
