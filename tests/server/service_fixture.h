#pragma once
// A game service for a test: a SQLite store in a temporary folder, served on
// 127.0.0.1 at a free port, stopped and removed when the fixture goes.

#include "server/game_service.h"

#include <httplib.h>

#include <filesystem>
#include <memory>
#include <string>

namespace test {

class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::filesystem::path& path() const { return m_path; }
    // Writes `text` to `name` in the folder and returns its path.
    std::filesystem::path write(const std::string& name, const std::string& text) const;

private:
    std::filesystem::path m_path;
};

struct RunningService {
    TempFolder folder;
    std::unique_ptr<server::GameService> service;

    // Opens the store (`store` null: SQLite in the folder), binds a free port and
    // serves; fails the test when it cannot.
    explicit RunningService(server::ServiceSettings settings = server::ServiceSettings::defaults(),
                            std::unique_ptr<server::KillRecordStore> store = nullptr);
    std::string base_url() const { return service->address().base_url(); }
    httplib::Client client() const;
};

} // namespace test
