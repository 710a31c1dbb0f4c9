/*
 * Keeps typed preferences in a memory cache backed by an SQLite table. Opening loads the whole
 * table into the cache; after that, the getters read only the cache, and each setter writes the
 * row first and then the cache. If the file cannot be used, the constructor falls back step by
 * step: a fresh file after moving a damaged one aside, then an in-memory database, then the cache
 * alone. The static facade forwards to the running engine's store and gives zero, empty or false
 * when there is none. Neither the cache nor the connection is locked, so calls must not overlap
 * between threads.
 */
#include "engine/prefs/pref_store.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/platform/data_dir.h"

#include <sqlite3.h>

#include <cmath>
#include <ctime>
#include <limits>
#include <system_error>

namespace engine {

namespace {

// Failures that say nothing about the file itself: it is locked by another copy of
// the game, or the disk or memory is full. The file is left alone for these.
bool is_unavailable(int rc)
{
    // Extended result codes carry the primary code in the low byte: 517, a form of busy, becomes
    // 5, SQLITE_BUSY. A code outside this list makes the constructor move the file aside, so the
    // list decides whether a file stays in place.
    rc &= 0xff;
    return rc == SQLITE_BUSY || rc == SQLITE_LOCKED || rc == SQLITE_FULL || rc == SQLITE_NOMEM;
}

// Local time in fixed-width fields, 15 characters long, with nothing in it that a file name could
// not hold.
std::string time_stamp()
{
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}

std::filesystem::path with_suffix(const std::filesystem::path& p, const std::string& suffix)
{
    // Appends to the full name and leaves the extension alone, because SQLite names its side files
    // that way: prefs.db has prefs.db-wal.
    return std::filesystem::path(p.string() + suffix);
}

// Moves the damaged database and its journal files out of the way. Returns the new
// path of the database, or empty when there was nothing to move or it failed.
std::filesystem::path move_aside(const std::filesystem::path& path, std::string& error)
{
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        error = "the file does not exist";
        return {};
    }
    std::filesystem::path aside = with_suffix(path, ".corrupt-" + time_stamp());
    // Two moves within the same second would share a name, and a rename would replace the earlier
    // copy. The second one gets "-2", the next "-3".
    for (int n = 2; std::filesystem::exists(aside, ec); ++n)
        aside = with_suffix(path, ".corrupt-" + time_stamp() + "-" + std::to_string(n));
    std::filesystem::rename(path, aside, ec);
    if (ec) {
        error = ec.message();
        return {};
    }
    // The write-ahead log may still hold the last commits: keep it beside the copy.
    // The shared-memory index is rebuilt from the log, so it can go.
    std::filesystem::rename(with_suffix(path, "-wal"), with_suffix(aside, "-wal"), ec);
    // Either side file may be absent, so the results of these two steps are ignored; only the move
    // of the database itself decides success.
    std::filesystem::remove(with_suffix(path, "-shm"), ec);
    return aside;
}

} // namespace

PrefStore::PrefStore(const std::filesystem::path& path) : m_path(path)
{
    // Tested first because this name is no file: it needs no directory and can never be moved
    // aside.
    if (path == ":memory:") {
        open_in_memory();
        return;
    }
    std::error_code ec;
    // A failure here is not reported at once. It shows up as a failed open below, finds no file to
    // move, and ends in memory.
    if (path.has_parent_path())
        std::filesystem::create_directories(path.parent_path(), ec);

    std::string error;
    OpenResult result = open_and_load(path, error);
    if (result == OpenResult::Ok)
        return;
    // The failed attempt can leave an open handle and a partly filled cache. Both must go before
    // the file is renamed or another database is opened; the error text was already copied.
    close();
    if (result == OpenResult::Unavailable) {
        Log::error("preference store " + path.string() + " cannot be used now (" + error +
                   "); the file is left as it is and this run keeps its preferences in memory only");
        open_in_memory();
        return;
    }

    std::string move_error;
    m_moved_aside = move_aside(path, move_error);
    if (m_moved_aside.empty()) {
        Log::error("preference store " + path.string() + " could not be opened (" + error +
                   ") nor moved aside (" + move_error + "): this run keeps its preferences in memory only");
        open_in_memory();
        return;
    }
    Log::error("preference store " + path.string() + " could not be read (" + error + "); it was moved to " +
               m_moved_aside.string() + " and a fresh store is used");
    std::string fresh_error;
    // There is one retry only, and any failure of the fresh file leads to memory, whatever its
    // kind.
    if (open_and_load(path, fresh_error) != OpenResult::Ok) {
        close();
        Log::error("fresh preference store " + path.string() + " could not be created (" + fresh_error +
                   "): this run keeps its preferences in memory only");
        open_in_memory();
    }
}

PrefStore::~PrefStore() { close(); }

// The first call for a name creates the table; later calls return that same one and ignore their
// version and columns. The reference stays valid until close() destroys the tables.
RecordTable& PrefStore::records(const std::string& name, int version, std::vector<RecordColumn> columns)
{
    auto it = m_tables.find(name);
    if (it == m_tables.end())
        it = m_tables.emplace(name, std::make_unique<RecordTable>(*this, name, version, std::move(columns))).first;
    return *it->second;
}

// Also used between attempts to open, so it copes with any half-opened state and resets the
// pointers to allow a second call.
void PrefStore::close()
{
    m_tables.clear(); // their statements go before the database
    if (m_upsert)
        sqlite3_finalize(m_upsert);
    m_upsert = nullptr;
    // SQLite usually hands out a handle even when opening fails, and that one has to be closed as
    // well.
    if (m_db)
        sqlite3_close_v2(m_db);
    m_db = nullptr;
    m_cache.clear();
}

// Any earlier database must be closed before this, since opening overwrites m_db.
void PrefStore::open_in_memory()
{
    // Set before opening because write() checks this path: a store that is meant to live in memory
    // reports success even without a statement.
    m_path = ":memory:";
    std::string error;
    if (open_and_load(m_path, error) != OpenResult::Ok) {
        // Only an allocation failure gets here; the cache alone still serves the run.
        close();
        Log::error("in-memory preference store could not be created: " + error);
    }
}

// On failure the handle and the cache are left as they are, and the caller has to call close().
PrefStore::OpenResult PrefStore::open_and_load(const std::filesystem::path& path, std::string& error)
{
    auto fail = [&](int rc) {
        // With no handle there is no connection to ask, so the text comes from the code alone.
        error = m_db ? sqlite3_errmsg(m_db) : sqlite3_errstr(rc);
        return is_unavailable(rc) ? OpenResult::Unavailable : OpenResult::Damaged;
    };
    int rc = sqlite3_open_v2(path.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK)
        return fail(rc);
    // Set before the first statement, so a lock held by another process is waited for up to 2
    // seconds before it counts as busy.
    sqlite3_busy_timeout(m_db, 2000);
    // The value column has no declared type, so SQLite keeps integers, floats and text as they
    // were bound, and loading relies on that to restore the type. Opening alone barely looks at
    // the file, so one that is no database usually fails at this step. With WAL and NORMAL a power
    // cut may lose the latest commits but does not damage the database.
    const char* setup = "PRAGMA journal_mode=WAL;"
                        "PRAGMA synchronous=NORMAL;"
                        "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID;";
    if ((rc = sqlite3_exec(m_db, setup, nullptr, nullptr, nullptr)) != SQLITE_OK)
        return fail(rc);

    sqlite3_stmt* select = nullptr;
    if ((rc = sqlite3_prepare_v2(m_db, "SELECT key, value FROM prefs", -1, &select, nullptr)) != SQLITE_OK)
        return fail(rc);
    m_cache.clear();
    while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(select, 0));
        // The length comes from SQLite and not from a terminator, so a key with a zero byte inside
        // is kept whole.
        std::string key(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(select, 0)));
        switch (sqlite3_column_type(select, 1)) {
        case SQLITE_INTEGER: {
            sqlite3_int64 v = sqlite3_column_int64(select, 1);
            // Stored integers are 64 bits wide but the cache holds 32. 2147483648 is skipped, not
            // cut down; its row stays in the file until the key is set again.
            if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
                Log::warning("preference '" + key + "' holds an integer out of range and is ignored");
            else
                m_cache.insert_or_assign(std::move(key), Value{static_cast<int32_t>(v)});
            break;
        }
        case SQLITE_FLOAT:
            // The value was widened from a float when saved, so narrowing it gives back the same
            // number.
            m_cache.insert_or_assign(std::move(key), Value{static_cast<float>(sqlite3_column_double(select, 1))});
            break;
        case SQLITE_TEXT: {
            const auto* s = reinterpret_cast<const char*>(sqlite3_column_text(select, 1));
            m_cache.insert_or_assign(std::move(key), Value{std::string(s ? s : "", static_cast<size_t>(sqlite3_column_bytes(select, 1)))});
            break;
        }
        // NULL and blobs end here; no setter writes them.
        default:
            Log::warning("preference '" + key + "' holds a value of no known type and is ignored");
            break;
        }
    }
    // The loop ends at the last row or at an error. The statement is released in both cases, and a
    // load that broke off midway is then refused as a whole.
    sqlite3_finalize(select);
    if (rc != SQLITE_DONE)
        return fail(rc);

    // Prepared once and reused by every write; the flag tells SQLite that the statement will live
    // long. Replacing the row also lets a key change its type.
    if ((rc = sqlite3_prepare_v3(m_db, "INSERT OR REPLACE INTO prefs (key, value) VALUES (?1, ?2)", -1,
                                 SQLITE_PREPARE_PERSISTENT, &m_upsert, nullptr)) != SQLITE_OK)
        return fail(rc);
    return OpenResult::Ok;
}

// The pointer leads into the cache, so it is for immediate use and not for keeping across a write.
const PrefStore::Value* PrefStore::find(std::string_view key) const
{
    auto it = m_cache.find(key);
    return it == m_cache.end() ? nullptr : &it->second;
}

// Nothing is converted between types: after set_float("speed", 2.0f) this returns 0 although
// has_key is true. The other getters work the same way.
int32_t PrefStore::get_int(std::string_view key) const
{
    const Value* v = find(key);
    const int32_t* i = v ? std::get_if<int32_t>(v) : nullptr;
    return i ? *i : 0;
}

float PrefStore::get_float(std::string_view key) const
{
    const Value* v = find(key);
    const float* f = v ? std::get_if<float>(v) : nullptr;
    return f ? *f : 0.0f;
}

std::string PrefStore::get_string(std::string_view key) const
{
    const Value* v = find(key);
    const std::string* s = v ? std::get_if<std::string>(v) : nullptr;
    return s ? *s : std::string();
}

bool PrefStore::has_key(std::string_view key) const { return find(key) != nullptr; }

bool PrefStore::set_int(std::string_view key, int32_t value) { return write(key, Value{value}); }

bool PrefStore::set_float(std::string_view key, float value)
{
    // SQLite stores NaN as NULL, which would read back as no value at all: refuse it
    // and keep what the key held.
    if (std::isnan(value)) {
        Log::error("preference '" + std::string(key) + "': NaN is not a storable float; the key keeps its value");
        return false;
    }
    return write(key, Value{value});
}

bool PrefStore::set_string(std::string_view key, std::string_view value) { return write(key, Value{std::string(value)}); }

// The cache takes the value even when saving fails, so this run reads what it set; false tells the
// caller that it will not last.
bool PrefStore::write(std::string_view key, Value value)
{
    bool ok = true;
    if (m_upsert) {
        // SQLITE_STATIC makes SQLite use the caller's bytes without a copy. They must stay put
        // until the step is done, which is why the value is moved into the cache only after the
        // bindings are cleared.
        sqlite3_bind_text(m_upsert, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        if (auto* i = std::get_if<int32_t>(&value))
            sqlite3_bind_int(m_upsert, 2, *i);
        else if (auto* f = std::get_if<float>(&value))
            sqlite3_bind_double(m_upsert, 2, static_cast<double>(*f));
        else {
            const std::string& s = std::get<std::string>(value);
            sqlite3_bind_text(m_upsert, 2, s.data(), static_cast<int>(s.size()), SQLITE_STATIC);
        }
        // No transaction is opened here, so outside one each call commits by itself. The result is
        // kept before the reset, which readies the statement for the next write.
        int rc = sqlite3_step(m_upsert);
        sqlite3_reset(m_upsert);
        sqlite3_clear_bindings(m_upsert);
        if (rc != SQLITE_DONE) {
            ok = false;
            Log::error("preference '" + std::string(key) + "' could not be saved to " + m_path.string() + ": " +
                       sqlite3_errmsg(m_db) + " (the value is kept for this run)");
        }
    } else {
        // Without a statement nothing reaches a database. That is a success only for a store that
        // is meant to be in memory.
        ok = m_path == ":memory:";
    }
    auto it = m_cache.find(key);
    if (it != m_cache.end())
        it->second = std::move(value);
    else
        m_cache.emplace(std::string(key), std::move(value));
    return ok;
}

// ---------------------------------------------------------------------------
// Facade

PrefStore* Prefs::store()
{
    Engine* engine = Engine::current_or_null();
    return engine ? engine->service<PrefStore>() : nullptr;
}

RecordTable* Prefs::records(const std::string& name, int version, std::vector<RecordColumn> columns)
{
    PrefStore* s = store();
    return s ? &s->records(name, version, std::move(columns)) : nullptr;
}

namespace {
// Setters log the lost value and return false, while getters give their defaults silently.
bool no_store(std::string_view key)
{
    Log::error("preference '" + std::string(key) + "' not saved: no preference store is installed");
    return false;
}
} // namespace

int32_t Prefs::get_int(std::string_view key)
{
    PrefStore* s = store();
    return s ? s->get_int(key) : 0;
}
float Prefs::get_float(std::string_view key)
{
    PrefStore* s = store();
    return s ? s->get_float(key) : 0.0f;
}
std::string Prefs::get_string(std::string_view key)
{
    PrefStore* s = store();
    return s ? s->get_string(key) : std::string();
}
bool Prefs::has_key(std::string_view key)
{
    PrefStore* s = store();
    return s && s->has_key(key);
}
bool Prefs::set_int(std::string_view key, int32_t value)
{
    PrefStore* s = store();
    return s ? s->set_int(key, value) : no_store(key);
}
bool Prefs::set_float(std::string_view key, float value)
{
    PrefStore* s = store();
    return s ? s->set_float(key, value) : no_store(key);
}
bool Prefs::set_string(std::string_view key, std::string_view value)
{
    PrefStore* s = store();
    return s ? s->set_string(key, value) : no_store(key);
}

// Service config: "prefs.path" overrides the database file (":memory:" allowed);
// otherwise it is prefs.db in the data directory.
ENGINE_SERVICE(PrefStore, 10)
{
    // An empty setting counts as absent. The data directory is created only in that case, so a run
    // with its own path or ":memory:" does not touch it.
    std::string path = config.value("prefs.path");
    if (path.empty())
        path = (ensure_data_dir(config) / PrefStore::file_name).string();
    return std::make_unique<PrefStore>(path);
}

} // namespace engine
