#include "server/kill_record_store.h"

#include <system_error>

namespace server {

namespace {

bool starts_with(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

} // namespace

std::unique_ptr<KillRecordStore> open_kill_record_store(std::string_view db, const std::filesystem::path& data_dir,
                                                        std::string& error)
{
    if (starts_with(db, "postgresql://") || starts_with(db, "postgres://"))
        return open_postgres_kill_record_store(db, error);
    if (!db.empty())
        return open_sqlite_kill_record_store(std::filesystem::path(std::string(db)), error);
    std::error_code ec;
    std::filesystem::create_directories(data_dir, ec);
    if (ec) {
        error = "the data folder " + data_dir.string() + " cannot be created (" + ec.message() + ")";
        return nullptr;
    }
    return open_sqlite_kill_record_store(data_dir / "kill_records.db", error);
}

} // namespace server
