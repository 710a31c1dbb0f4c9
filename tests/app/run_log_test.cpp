// `hunt --version` and the log file a run leaves in its data folder, from the real program.
#include "tests/support/harness.h"
#include "tests/support/hunt_process.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

std::string read(const fs::path& file)
{
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(RunLog, VersionNamesTheGameAndItsVersion)
{
    test::HuntProcess hunt({"--version"});
    EXPECT_EQ(hunt.exit_code(), 0);
    EXPECT_EQ(hunt.output(), "hunt " HUNT_VERSION "\n");
}

// The secrets come from the three places settings come from (the settings file, the
// environment, an address's user part); none may reach the file, whose first lines say
// what a bug report needs. The next run moves the file to hunt.log.1.
TEST(RunLog, ARunsLogStartsWithTheFactsAndKeepsNoSecret)
{
    const fs::path data = fs::temp_directory_path() / ("hunt-run-log-test-" + std::to_string(::getpid()));
    fs::remove_all(data);
    fs::create_directories(data);
    std::ofstream(data / "settings.json") << R"({"config_password": "file-secret-31337", "record_base_url": "http://kim:url-secret-4242@127.0.0.1:9/"})";
    const std::string content = (test::source_root() / "content").string();
    {
        // Port 9 refuses at once: the start scene's configuration request fails and logs its address.
        test::HuntProcess hunt({"--data", data.string(), "--content", content, "run", "--frames", "150"},
                               {{"HUNT_CONFIG_PASSWORD", "env-secret-2718"}, {"HUNT_CONFIG_BASE_URL", "http://127.0.0.1:9/"}});
        EXPECT_EQ(hunt.exit_code(), 0) << hunt.output();
        EXPECT_NE(hunt.output().find("log file: " + (data / "hunt.log").string()), std::string::npos) << hunt.output();
    }
    const std::string log = read(data / "hunt.log");
    for (const char* fact : {"hunt " HUNT_VERSION " started ", "system: Linux ", " CPUs", "data folder: ", "content: ",
                             "setting: config_password = ***\n", "setting: config_user = ", "setting: record_base_url = http://kim:***@127.0.0.1:9/\n",
                             "Read_Config.php"})
        EXPECT_NE(log.find(fact), std::string::npos) << fact << "\n" << log;
    for (const char* secret : {"file-secret", "url-secret", "env-secret"})
        EXPECT_EQ(log.find(secret), std::string::npos) << secret << "\n" << log;

    test::HuntProcess again({"--data", data.string(), "--content", content, "run", "--scene", "Demo", "--frames", "1"});
    EXPECT_EQ(again.exit_code(), 0) << again.output();
    EXPECT_EQ(read(data / "hunt.log.1"), log);
    EXPECT_NE(read(data / "hunt.log").find("hunt " HUNT_VERSION " started "), std::string::npos);
    fs::remove_all(data);
}

} // namespace
