#include "tests/server/service_fixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <unistd.h>

namespace test {

TempFolder::TempFolder()
{
    static std::atomic<int> counter{0};
    m_path = std::filesystem::temp_directory_path() / ("hunt-server-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(m_path);
    std::filesystem::create_directories(m_path);
}

TempFolder::~TempFolder()
{
    std::error_code ec;
    std::filesystem::remove_all(m_path, ec);
}

std::filesystem::path TempFolder::write(const std::string& name, const std::string& text) const
{
    const auto file = m_path / name;
    std::ofstream(file, std::ios::binary) << text;
    return file;
}

RunningService::RunningService(server::ServiceSettings settings, std::unique_ptr<server::KillRecordStore> store)
{
    std::string error;
    if (!store)
        store = server::open_kill_record_store({}, folder.path(), error);
    EXPECT_TRUE(store) << error;
    service = std::make_unique<server::GameService>(std::move(settings), std::move(store));
    EXPECT_TRUE(service->bind({"127.0.0.1", 0}, error)) << error;
    service->start();
}

httplib::Client RunningService::client() const
{
    httplib::Client c("127.0.0.1", service->address().port);
    c.set_connection_timeout(5, 0);
    c.set_read_timeout(5, 0);
    return c;
}

} // namespace test
