// The SQLite back end of the kill-record store: one file, one table, WAL journal,
// every statement prepared with its values bound.
#include "server/kill_record_store.h"

#include <sqlite3.h>

#include <climits>

namespace server {

namespace {

// Runs at each opening: IF NOT EXISTS leaves an existing table and its rows alone. AUTOINCREMENT
// never hands out an id again, even after a delete, so a higher id means a later insert.
constexpr const char* schema_sql = "PRAGMA journal_mode=WAL;"
                                   "CREATE TABLE IF NOT EXISTS kill_records ("
                                   " id INTEGER PRIMARY KEY AUTOINCREMENT,"
                                   " received_at TEXT NOT NULL,"
                                   " name TEXT NOT NULL,"
                                   " level TEXT NOT NULL,"
                                   " review TEXT NOT NULL);";
// SQLite itself stamps the time, in UTC to the second, as in 2024-05-01T09:30:00Z. The bound
// values therefore start at name, not at received_at.
constexpr const char* insert_sql = "INSERT INTO kill_records (received_at, name, level, review)"
                                   " VALUES (strftime('%Y-%m-%dT%H:%M:%SZ', 'now'), ?1, ?2, ?3)";
// Sorts by id because two records may share the same second in received_at.
constexpr const char* newest_sql = "SELECT id, received_at, name, level, review FROM kill_records ORDER BY id DESC LIMIT ?1";

// A prepared statement, finalised when it goes.
class Statement {
public:
    // When preparing fails, m_stmt stays null; finalising null does nothing, so the destructor
    // needs no check.
    Statement(sqlite3* db, const char* sql) { m_ok = sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr) == SQLITE_OK; }
    ~Statement() { sqlite3_finalize(m_stmt); }
    // A copy would finalise the same statement twice.
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    bool ok() const { return m_ok; }
    sqlite3_stmt* get() const { return m_stmt; }
    bool bind_text(int index, const std::string& text)
    {
        // Parameters count from 1. SQLITE_TRANSIENT makes SQLite take its own copy, so `text` need
        // not outlive the call.
        return sqlite3_bind_text(m_stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT) == SQLITE_OK;
    }
    std::string column_text(int index) const
    {
        // Columns count from 0, unlike parameters. The text is fetched before its byte count,
        // because fetching may convert the value and change its length; a null result becomes an
        // empty string.
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, index));
        return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(m_stmt, index))) : std::string();
    }

private:
    sqlite3_stmt* m_stmt = nullptr;
    bool m_ok = false;
};

// Owns the connection and closes it at the end. Statements are locals of add and newest, so none
// is left open by then.
class SqliteKillRecordStore final : public KillRecordStore {
public:
    SqliteKillRecordStore(sqlite3* db, std::filesystem::path file) : m_db(db), m_file(std::move(file)) { }
    ~SqliteKillRecordStore() override { sqlite3_close_v2(m_db); }

    std::string describe() const override { return "SQLite " + m_file.string(); }

    StoreStatus add(const KillRecordEntry& record, std::int64_t& id) override
    {
        Statement insert(m_db, insert_sql);
        if (!insert.ok())
            return failure("could not prepare the insert");
        if (!insert.bind_text(1, record.name) || !insert.bind_text(2, record.level) || !insert.bind_text(3, record.review))
            return failure("could not bind the record");
        // An INSERT yields no rows, so success is SQLITE_DONE. A lock still held by another writer
        // after the busy timeout ends here as a failure.
        if (sqlite3_step(insert.get()) != SQLITE_DONE)
            return failure("could not store the record");
        // The row id is kept per connection, so inserts by other processes do not disturb it. On a
        // failure `id` is left untouched.
        id = sqlite3_last_insert_rowid(m_db);
        return {};
    }

    StoreStatus newest(std::size_t limit, std::vector<StoredKillRecord>& out) override
    {
        out.clear();
        Statement select(m_db, newest_sql);
        if (!select.ok())
            return failure("could not prepare the query");
        // SQLite reads a negative LIMIT as no limit, which a huge size_t could turn into once
        // cast. A limit of 5000000000 becomes 2147483647; 0 gives no rows.
        const auto bounded = static_cast<sqlite3_int64>(limit > static_cast<std::size_t>(INT_MAX) ? INT_MAX : limit);
        if (sqlite3_bind_int64(select.get(), 1, bounded) != SQLITE_OK)
            return failure("could not bind the limit");
        int rc = SQLITE_ROW;
        while ((rc = sqlite3_step(select.get())) == SQLITE_ROW) {
            StoredKillRecord row;
            row.id = sqlite3_column_int64(select.get(), 0);
            row.received_at = select.column_text(1);
            row.record.name = select.column_text(2);
            row.record.level = select.column_text(3);
            row.record.review = select.column_text(4);
            out.push_back(std::move(row));
        }
        // The loop ends on an error as well as at the last row. Rows read before an error are
        // dropped, so a caller never gets a partial list.
        if (rc != SQLITE_DONE) {
            out.clear();
            return failure("could not read the records");
        }
        return {};
    }

private:
    // Call it straight after the failing step: sqlite3_errmsg describes the connection's latest
    // call. The text is built before the caller's Statement is finalised.
    StoreStatus failure(const char* what) const
    {
        return {false, "the record store " + m_file.string() + " " + what + ": " + sqlite3_errmsg(m_db)};
    }

    sqlite3* m_db;
    std::filesystem::path m_file;
};

} // namespace

std::unique_ptr<KillRecordStore> open_sqlite_kill_record_store(const std::filesystem::path& file, std::string& error)
{
    sqlite3* db = nullptr;
    // NOMUTEX turns off the connection's own locking, so one store must not be used by two threads
    // at once.
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(file.c_str(), &db, flags, nullptr) != SQLITE_OK) {
        error = "the record store " + file.string() + " cannot be opened: " + (db ? sqlite3_errmsg(db) : "out of memory");
        // A failed open can still return a handle that has to be closed; closing null is harmless.
        // The message is copied first, as it belongs to the handle.
        sqlite3_close_v2(db);
        return nullptr;
    }
    // Several service processes may share one file on one machine: wait a little
    // for another writer instead of failing at once.
    sqlite3_busy_timeout(db, 2000);
    char* message = nullptr;
    if (sqlite3_exec(db, schema_sql, nullptr, nullptr, &message) != SQLITE_OK) {
        error = "the record store " + file.string() + " cannot be used: " + (message ? message : sqlite3_errmsg(db));
        // SQLite allocated this message, so it is released with sqlite3_free, after `error` has
        // its copy.
        sqlite3_free(message);
        sqlite3_close_v2(db);
        return nullptr;
    }
    // From here the store owns the handle and closes it in its destructor.
    return std::make_unique<SqliteKillRecordStore>(db, file);
}

} // namespace server
