/*
 * Keeps typed rows in SQLite tables, with a vector in memory to fall back on. The constructor
 * checks the names, then open() compares the table on disk with the wanted columns and uses it,
 * renames it aside or leaves it read-only. append() checks a record against the columns and
 * inserts it, or puts it in m_memory when the table is not persistent or the insert fails. read()
 * joins both sources, database rows first. Two members steer this: a null m_db means memory only,
 * and a false m_writable means that stored rows are read while new ones stay in memory.
 */
#include "engine/prefs/record_table.h"

#include "engine/core/log.h"
#include "engine/prefs/pref_store.h"

#include <sqlite3.h>

#include <cassert>
#include <cmath>
#include <set>

namespace engine {

namespace {

// Names are spliced into the SQL, so only the program's own plain names pass.
bool plain_name(const std::string& name)
{
    // "kills" and "stag_2" pass; "", "Kills", "2kills" and "a-b" do not, nor does a name longer
    // than 48 characters. SQLite can bind values but not identifiers, so this check has to come
    // before a name is put into a statement.
    if (name.empty() || name.size() > 48 || (name[0] >= '0' && name[0] <= '9'))
        return false;
    for (char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'))
            return false;
    return true;
}

// The declared type is only a preference to SQLite, which can still hold a value of another type
// in the column. That is why read() looks at the type of each value.
const char* sql_type(RecordColumn::Type type)
{
    switch (type) {
    case RecordColumn::Type::Integer: return "INTEGER";
    case RecordColumn::Type::Real: return "REAL";
    case RecordColumn::Type::Text: return "TEXT";
    }
    return "TEXT";
}

// A statement that finalizes itself.
struct Statement {
    sqlite3_stmt* s = nullptr;
    Statement(sqlite3* db, const std::string& sql)
    {
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) != SQLITE_OK)
            s = nullptr;
    }
    // Finalizing a null statement does nothing, so a failed prepare needs no path of its own.
    // Copying is deleted because two owners would finalize the same statement twice.
    ~Statement() { sqlite3_finalize(s); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    explicit operator bool() const { return s != nullptr; }
};

bool exec(sqlite3* db, const std::string& sql) { return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK; }

bool table_exists(sqlite3* db, const std::string& name)
{
    Statement q(db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?1");
    if (!q)
        return false;
    sqlite3_bind_text(q.s, 1, name.c_str(), -1, SQLITE_TRANSIENT);
    return sqlite3_step(q.s) == SQLITE_ROW;
}

// The stored schema version of `name`; 0 when none is recorded.
int stored_version(sqlite3* db, const std::string& name)
{
    Statement q(db, "SELECT version FROM record_tables WHERE name = ?1");
    if (!q)
        return 0;
    sqlite3_bind_text(q.s, 1, name.c_str(), -1, SQLITE_TRANSIENT);
    return sqlite3_step(q.s) == SQLITE_ROW ? sqlite3_column_int(q.s, 0) : 0;
}

// The name is the primary key of record_tables, so recording a table again replaces its row
// instead of adding a second one.
bool record_version(sqlite3* db, const std::string& name, int version)
{
    Statement q(db, "INSERT OR REPLACE INTO record_tables (name, version) VALUES (?1, ?2)");
    if (!q)
        return false;
    sqlite3_bind_text(q.s, 1, name.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int(q.s, 2, version);
    return sqlite3_step(q.s) == SQLITE_DONE;
}

} // namespace

// The handle is borrowed from the store: setting m_db to null detaches this table and closes
// nothing. The object is usable either way, since append() and read() then work on m_memory.
RecordTable::RecordTable(PrefStore& store, std::string name, int version, std::vector<RecordColumn> columns)
    : m_db(store.m_db), m_name(std::move(name)), m_columns(std::move(columns))
{
    // The two reserved names are tables that live in the same database, and "id" is the key column
    // that open() adds itself, so a caller's column of that name would be declared twice.
    bool plain = plain_name(m_name) && m_name != "record_tables" && m_name != "prefs";
    for (const RecordColumn& c : m_columns)
        plain = plain && plain_name(c.name) && c.name != "id";
    assert(plain && "record tables and columns take plain lower-case names (letters, digits, '_'), none of 'prefs', 'record_tables', 'id'");
    if (!plain) {
        Log::error("record table '" + m_name + "' has a name the store does not take; its records are kept in memory only");
        m_db = nullptr;
        return;
    }
    if (m_db && !open(version)) {
        Log::error("record table '" + m_name + "' could not be opened (" + sqlite3_errmsg(m_db) +
                   "); its records are kept in memory only this run");
        m_db = nullptr;
    }
}

// Only names are compared. Extra columns, another order or other declared types are accepted,
// because append() and read() name the columns they use and do not rely on positions in the table.
bool RecordTable::has_every_column() const
{
    Statement q(m_db, "PRAGMA table_info(" + m_name + ")");
    if (!q)
        return false;
    std::set<std::string> present;
    while (sqlite3_step(q.s) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(q.s, 1));
        present.insert(text ? text : "");
    }
    if (!present.count("id"))
        return false;
    for (const RecordColumn& c : m_columns)
        if (!present.count(c.name))
            return false;
    return true;
}

// The order of steps matters. record_tables must exist before a version is looked up, and the
// columns are tested before the version, so a newer table that lacks a wanted column is moved
// aside, not read. False on the first statement that fails; the constructor then falls back to
// memory.
bool RecordTable::open(int version)
{
    if (!exec(m_db, "CREATE TABLE IF NOT EXISTS record_tables (name TEXT PRIMARY KEY NOT NULL, version INTEGER NOT NULL)"))
        return false;
    const int stored = stored_version(m_db, m_name);
    const bool exists = table_exists(m_db, m_name);

    if (exists && !has_every_column()) {
        // Not the table this program knows: keep it under another name and start afresh.
        std::string aside;
        // The name starts empty, so the first pass always builds one: "kills_aside_1", then
        // "kills_aside_2" if that is taken.
        for (int n = 1; aside.empty() || table_exists(m_db, aside); ++n)
            aside = m_name + "_aside_" + std::to_string(n);
        if (!exec(m_db, "ALTER TABLE " + m_name + " RENAME TO " + aside))
            return false;
        m_moved_aside = aside;
        Log::warning("record table '" + m_name + "' (version " + std::to_string(stored) +
                     ") does not have the columns this game keeps; it was renamed '" + aside + "' and a fresh table is used");
    } else if (exists && stored > version) {
        m_writable = false;
        Log::warning("record table '" + m_name + "' was written by a newer version of the game (" + std::to_string(stored) +
                     ", this one knows " + std::to_string(version) + "): it is read, and new records are kept for this run only");
        return true;
    }

    std::string create = "CREATE TABLE IF NOT EXISTS " + m_name + " (id INTEGER PRIMARY KEY";
    for (const RecordColumn& c : m_columns)
        create += std::string(", ") + c.name + " " + sql_type(c.type);
    create += ")";
    if (!exec(m_db, create))
        return false;
    // The CREATE above leaves an existing table as it is, so an older one only gets its version
    // raised. With 1 stored and 2 passed, it is marked 2, and a program that knows only 1 will
    // from then on read it without adding to it.
    return stored == version || record_version(m_db, m_name, version);
}

// Nothing is converted: a Real column takes 142.0 but refuses an int64_t 142.
bool RecordTable::fits(const Record& record) const
{
    if (record.size() != m_columns.size())
        return false;
    for (size_t i = 0; i < record.size(); ++i) {
        switch (m_columns[i].type) {
        case RecordColumn::Type::Integer:
            if (!std::holds_alternative<int64_t>(record[i]))
                return false;
            break;
        case RecordColumn::Type::Real: {
            const double* d = std::get_if<double>(&record[i]);
            // SQLite stores a NaN as NULL, which read() would skip as the wrong type. Infinities
            // are refused along with it.
            if (!d || !std::isfinite(*d))
                return false;
            break;
        }
        case RecordColumn::Type::Text:
            if (!std::holds_alternative<std::string>(record[i]))
                return false;
            break;
        }
    }
    return true;
}

// False does not always mean the record is lost. Only one that does not fit is dropped; with no
// database, or after a refused insert, it is in m_memory and read() returns it.
bool RecordTable::append(const Record& record)
{
    if (!fits(record)) {
        Log::error("record table '" + m_name + "': a record that does not fit its columns was not kept");
        return false;
    }
    if (!persistent()) {
        m_memory.push_back(record);
        return m_db != nullptr; // a newer game's table: kept for the run, as its warning said
    }
    std::string sql = "INSERT INTO " + m_name + " (";
    std::string params;
    // Three columns give "INSERT INTO kills (animal, distance, time) VALUES (?1, ?2, ?3)". The id
    // is left out so that SQLite assigns the next one, which read() sorts by to get the order of
    // appending.
    for (size_t i = 0; i < m_columns.size(); ++i) {
        sql += (i ? ", " : "") + m_columns[i].name;
        params += (i ? ", ?" : "?") + std::to_string(i + 1);
    }
    sql += ") VALUES (" + params + ")";
    Statement insert(m_db, sql);
    bool ok = static_cast<bool>(insert);
    for (size_t i = 0; ok && i < record.size(); ++i) {
        const int at = static_cast<int>(i + 1);
        if (const auto* n = std::get_if<int64_t>(&record[i]))
            sqlite3_bind_int64(insert.s, at, *n);
        else if (const auto* d = std::get_if<double>(&record[i]))
            sqlite3_bind_double(insert.s, at, *d);
        else {
            const std::string& t = std::get<std::string>(record[i]);
            // The explicit length keeps text with a zero byte inside it whole, and
            // SQLITE_TRANSIENT makes SQLite take its own copy.
            sqlite3_bind_text(insert.s, at, t.data(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
        }
    }
    ok = ok && sqlite3_step(insert.s) == SQLITE_DONE;
    if (!ok) {
        Log::error("record table '" + m_name + "': a record could not be saved (" + sqlite3_errmsg(m_db) +
                   "); it is kept for this run");
        m_memory.push_back(record);
    }
    return ok;
}

std::vector<Record> RecordTable::read() const
{
    std::vector<Record> out;
    if (m_db) {
        std::string sql = "SELECT id";
        for (const RecordColumn& c : m_columns)
            sql += ", " + c.name;
        sql += " FROM " + m_name + " ORDER BY id";
        Statement q(m_db, sql);
        int skipped = 0;
        int64_t first_skipped = 0;
        while (q && sqlite3_step(q.s) == SQLITE_ROW) {
            Record record;
            bool good = true;
            // Stops at the first value that does not fit; the partly filled record is then
            // dropped. Result column 0 is the id, so the table's column i is found at i + 1.
            for (size_t i = 0; good && i < m_columns.size(); ++i) {
                const int at = static_cast<int>(i + 1);
                const int type = sqlite3_column_type(q.s, at);
                switch (m_columns[i].type) {
                case RecordColumn::Type::Integer:
                    good = type == SQLITE_INTEGER;
                    if (good)
                        record.emplace_back(static_cast<int64_t>(sqlite3_column_int64(q.s, at)));
                    break;
                case RecordColumn::Type::Real:
                    // Since has_every_column() ignores declared types, a whole number may come
                    // back as INTEGER here; it still counts as a Real.
                    good = type == SQLITE_FLOAT || type == SQLITE_INTEGER;
                    if (good)
                        record.emplace_back(sqlite3_column_double(q.s, at));
                    break;
                case RecordColumn::Type::Text: {
                    good = type == SQLITE_TEXT;
                    if (good) {
                        const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(q.s, at));
                        record.emplace_back(std::string(t ? t : "", static_cast<size_t>(sqlite3_column_bytes(q.s, at))));
                    }
                    break;
                }
                }
            }
            if (good) {
                out.push_back(std::move(record));
            } else if (skipped++ == 0) {
                first_skipped = sqlite3_column_int64(q.s, 0);
            }
        }
        if (skipped > 0)
            Log::warning("record table '" + m_name + "': " + std::to_string(skipped) + " row(s) hold values of the wrong type and were skipped (the first has id " +
                         std::to_string(first_skipped) + ")");
    }
    out.insert(out.end(), m_memory.begin(), m_memory.end());
    return out;
}

} // namespace engine
