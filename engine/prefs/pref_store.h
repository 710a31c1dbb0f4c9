#pragma once
// The preference store: the game's persistent, string-keyed store of 32-bit
// integers, floats and strings.
//
//     engine::Prefs::set_int("score", 500);      // committed before it returns
//     int score = engine::Prefs::get_int("score");
//     if (engine::Prefs::has_key("music")) ...
//
// Rules:
// - Keys are case-sensitive ("score" and "Score" are two keys).
// - Reads never fail. An absent key reads as 0, 0.0f or "". A key holds one typed
//   value: writing a key with another type replaces its value and type, and reading
//   a key as a type it does not hold reads as absent (a string "5" read with
//   `get_int` is 0). `has_key` is true whatever the type.
// - There is no delete and no flush: every write is committed to the database
//   before the call returns.
//
// Storage: one SQLite database, WAL journal, a table `prefs(key, value)` whose
// value's storage class is the type (INTEGER, REAL, TEXT). Reads are served from a
// cache loaded when the store opens. A commit survives the game being killed at any
// moment; the journal is not synced to disk on every commit (synchronous=NORMAL), so
// a power cut may lose the last writes but never damages the file.
//
// A file that is corrupt or cannot be opened does not stop the game: it is moved
// aside ("prefs.db.corrupt-20260101-120000", its journal files with it), an error
// naming both paths is logged and a fresh store is used. A file that another running
// copy of the game holds locked (or a full disk) is left alone: this run then keeps
// its preferences in memory only, with an error logged.

#include "engine/core/service.h"
#include "engine/core/service_registry.h"
#include "engine/prefs/record_table.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class PrefStore final : public Service {
public:
    // Opens the store at `path` (":memory:" for one that lives as long as this
    // object), creating the file and its folder when needed. Never fails: see the
    // fall-backs above.
    explicit PrefStore(const std::filesystem::path& path);
    ~PrefStore() override;
    PrefStore(const PrefStore&) = delete;
    PrefStore& operator=(const PrefStore&) = delete;

    static constexpr const char* file_name = "prefs.db";

    int32_t get_int(std::string_view key) const;
    float get_float(std::string_view key) const;
    std::string get_string(std::string_view key) const;
    bool has_key(std::string_view key) const;

    // Each write is committed before it returns. A write the database refuses (disk
    // full, file removed underneath) is logged as an error and returns false; the
    // value is still kept for the rest of this run.
    bool set_int(std::string_view key, int32_t value);
    bool set_float(std::string_view key, float value);
    bool set_string(std::string_view key, std::string_view value);

    size_t size() const { return m_cache.size(); }
    // The database file in use; ":memory:" for an in-memory store (also after a
    // fall-back to memory).
    const std::filesystem::path& path() const { return m_path; }
    // Where a damaged file was moved at open; empty when nothing was moved.
    const std::filesystem::path& moved_aside_to() const { return m_moved_aside; }
    bool persistent() const { return m_db && m_path != ":memory:"; }

    // The table of records `name` in this store's database (record_table.h), opened
    // the first time it is asked for and kept until the store closes; later calls
    // return the same table whatever they pass.
    RecordTable& records(const std::string& name, int version, std::vector<RecordColumn> columns);

private:
    friend class RecordTable;

    using Value = std::variant<int32_t, float, std::string>;
    struct KeyHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
    };

    enum class OpenResult { Ok, Damaged, Unavailable };
    OpenResult open_and_load(const std::filesystem::path& path, std::string& error);
    void close();
    void open_in_memory();
    bool write(std::string_view key, Value value);
    const Value* find(std::string_view key) const;

    std::filesystem::path m_path;
    std::filesystem::path m_moved_aside;
    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_upsert = nullptr;
    std::unordered_map<std::string, Value, KeyHash, std::equal_to<>> m_cache;
    std::map<std::string, std::unique_ptr<RecordTable>, std::less<>> m_tables;
};

// The current engine's store, for game code. With no engine or no store installed,
// reads give the absent values and writes are logged as errors.
struct Prefs {
    static int32_t get_int(std::string_view key);
    static float get_float(std::string_view key);
    static std::string get_string(std::string_view key);
    static bool has_key(std::string_view key);
    static bool set_int(std::string_view key, int32_t value);
    static bool set_float(std::string_view key, float value);
    static bool set_string(std::string_view key, std::string_view value);
    // Null when no store is installed.
    static PrefStore* store();
    // The store's record table (PrefStore::records); null when no store is installed.
    static RecordTable* records(const std::string& name, int version, std::vector<RecordColumn> columns);
};

} // namespace engine
