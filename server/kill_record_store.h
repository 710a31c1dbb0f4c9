#pragma once
// Where the game's service keeps the kill records that games post to it. One small
// interface, two back ends: a SQLite file in the service's data folder (the default,
// one machine) and a PostgreSQL database (`--db postgresql://...`), which lets
// several stateless service processes share one store.
//
// Every call is a unit of I/O and returns what happened: a failure carries one
// sentence saying why (never the database password), and the caller decides
// whether to answer an error page or to stop. A store is used from one thread at
// a time; the service serialises its requests onto it.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace server {

// One record as the game posts it: three texts, any of which may be empty.
struct KillRecordEntry {
    std::string name;   // the device's identifier
    std::string level;  // the level number as the game sent it
    std::string review; // device name, model and lifetime kill count
};

// A record as stored: the store's id (increasing in arrival order) and the
// moment it arrived, UTC, "YYYY-MM-DDTHH:MM:SSZ".
struct StoredKillRecord {
    std::int64_t id = 0;
    std::string received_at;
    KillRecordEntry record;
};

// The outcome of a store call. `ok` false: `error` says why in one sentence.
struct StoreStatus {
    bool ok = true;
    std::string error;
};

class KillRecordStore {
public:
    virtual ~KillRecordStore() = default;

    // "SQLite <file>" or "PostgreSQL <host/database>" (no password), for the log.
    virtual std::string describe() const = 0;
    // Appends one record; on success `id` is its new id.
    virtual StoreStatus add(const KillRecordEntry& record, std::int64_t& id) = 0;
    // The `limit` newest records, newest first.
    virtual StoreStatus newest(std::size_t limit, std::vector<StoredKillRecord>& out) = 0;
};

// Opens the store named by `db`: a "postgresql://" or "postgres://" address opens
// PostgreSQL; an empty `db` opens "kill_records.db" in `data_dir`; anything else
// is a SQLite file path. Null with `error` set when it cannot be opened (the
// schema is created on first open).
std::unique_ptr<KillRecordStore> open_kill_record_store(std::string_view db, const std::filesystem::path& data_dir,
                                                        std::string& error);

std::unique_ptr<KillRecordStore> open_sqlite_kill_record_store(const std::filesystem::path& file, std::string& error);
std::unique_ptr<KillRecordStore> open_postgres_kill_record_store(std::string_view address, std::string& error);

} // namespace server
