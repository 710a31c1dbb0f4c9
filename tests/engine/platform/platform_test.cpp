// Platform facts and actions, the device identifier, and the build settings with
// their overrides.
#include "engine/platform/platform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_service.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace {

using engine::BuildSettings;
using engine::Platform;

// A directory of its own for each object, deleted with its contents when the object goes out of
// scope. The process id separates test processes and the counter separates objects within one, so
// a test can hold several at once.
class TempDir {
public:
    TempDir()
    {
        static int counter = 0;
        m_path = std::filesystem::temp_directory_path() /
                 ("hunt-platform-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        // Process ids come round again, so a directory left by an earlier run that was cut short
        // is cleared first.
        std::filesystem::remove_all(m_path);
        std::filesystem::create_directories(m_path);
    }
    ~TempDir() { std::filesystem::remove_all(m_path); }
    const std::filesystem::path& path() const { return m_path; }
    // The stream is a temporary, so the file is flushed and closed when the statement ends and can
    // be read or run at once. Binary mode keeps the bytes as given, which the later size check on
    // settings.json needs.
    void write(const std::string& name, const std::string& text) const { std::ofstream(m_path / name, std::ios::binary) << text; }

private:
    std::filesystem::path m_path;
};

// Sets an environment variable for the scope of a test.
class ScopedEnv {
public:
    // A null value removes the variable for the scope, which is how tests shut out what the
    // machine has set.
    ScopedEnv(const char* name, const char* value) : m_name(name)
    {
        // The old value is copied before setenv or unsetenv, since either may invalidate the
        // pointer that getenv returned. If the variable was not set, m_old stays empty and the
        // destructor removes the variable again, where an empty text would be restored as an empty
        // text.
        if (const char* old = std::getenv(name))
            m_old = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnv()
    {
        if (m_old)
            ::setenv(m_name.c_str(), m_old->c_str(), 1);
        else
            ::unsetenv(m_name.c_str());
    }

private:
    std::string m_name;
    std::optional<std::string> m_old;
};

engine::ServiceConfig config_for(const TempDir& dir, std::map<std::string, std::string> values = {})
{
    engine::ServiceConfig c;
    c.data_dir = dir.path();
    c.values = std::move(values);
    return c;
}

bool looks_like_uuid(const std::string& s)
{
    // The length is tested first so that the fixed positions exist. The '4' at position 14 marks a
    // version 4 (random) UUID; characters at the other positions are not checked.
    return s.size() == 36 && s[8] == '-' && s[13] == '-' && s[14] == '4' && s[18] == '-' && s[23] == '-';
}

TEST(Platform, DeviceFactsCanBeInjected)
{
    test::Options options;
    options.values = {{"device.memory_mb", "2048"}, {"device.model", "Test Phone"}, {"device.name", "hunter's phone"},
                      {"device.id", "fixed-id"},    {"screen.width", "800"},        {"screen.height", "480"},
                      {"quality.level", "3"}};
    auto game = test::Harness::boot(options);
    EXPECT_EQ(engine::Device::memory_mb(), 2048);
    EXPECT_EQ(engine::Device::model(), "Test Phone");
    EXPECT_EQ(engine::Device::name(), "hunter's phone");
    EXPECT_EQ(engine::Device::unique_id(), "fixed-id");
    EXPECT_EQ(engine::Screen::width(), 800);
    EXPECT_EQ(engine::Screen::height(), 480);
    EXPECT_EQ(engine::Quality::level(), 3);
    EXPECT_EQ(engine::Application::version(), HUNT_VERSION);
}

TEST(Platform, MachineFactsByDefaultAndBadValuesFallBack)
{
    TempDir dir;
    test::Options bare;
    bare.services = false;
    auto game = test::Harness::boot(bare); // log capture only
    Platform p(config_for(dir, {{"device.memory_mb", "lots"}, {"screen.width", "12px"}}));
    EXPECT_GT(p.memory_mb(), 0);
    EXPECT_FALSE(p.device_model().empty());
    EXPECT_FALSE(p.device_name().empty());
    // "12px" is refused as a whole and not read as 12, so the default width stands.
    EXPECT_EQ(p.screen_width(), 1280);
    EXPECT_EQ(p.quality_level(), 5);
    EXPECT_TRUE(game.logged("device.memory_mb"));
    EXPECT_TRUE(game.logged("screen.width"));
}

TEST(Platform, DeviceIdIsCreatedOnceAndKept)
{
    TempDir dir;
    // The temporary Platform is gone at the end of the statement, so the next one on the same
    // directory has to find the identifier there.
    std::string first = Platform(config_for(dir)).device_id();
    EXPECT_TRUE(looks_like_uuid(first)) << first;
    EXPECT_EQ(Platform(config_for(dir)).device_id(), first);

    TempDir other;
    EXPECT_NE(Platform(config_for(other)).device_id(), first);

    test::Options bare;
    bare.services = false;
    auto game = test::Harness::boot(bare);
    // The escape ends at the g, which is no hex digit, so the file starts with a byte of value 1
    // followed by the word.
    dir.write("device_id", "\x01garbage");
    std::string replaced = Platform(config_for(dir)).device_id();
    EXPECT_TRUE(looks_like_uuid(replaced));
    EXPECT_TRUE(game.logged_error("damaged"));
    // The replacement has to be stored as well, or each start would make up a new identifier.
    EXPECT_EQ(Platform(config_for(dir)).device_id(), replaced);
}

TEST(Platform, QualityLevels)
{
    auto game = test::Harness::boot();
    EXPECT_EQ(engine::Quality::names(), (std::vector<std::string>{"Fastest", "Fast", "Simple", "Good", "Beautiful", "Fantastic"}));
    auto* p = Platform::current();
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->set_quality_level(0, false));
    EXPECT_EQ(engine::Quality::level(), 0);
    EXPECT_FALSE(p->expensive_changes_applied());
    // The six names give levels 0 to 5, so 6 is one past the end and -1 one before the start; both
    // leave the level at 0.
    engine::Quality::set_level(6);
    engine::Quality::set_level(-1);
    EXPECT_EQ(engine::Quality::level(), 0);
    EXPECT_TRUE(game.logged("quality level 6 does not exist"));
    engine::Screen::set_sleep_timeout(engine::SleepTimeout::NeverSleep);
    EXPECT_EQ(engine::Screen::sleep_timeout(), engine::SleepTimeout::NeverSleep);
}

TEST(Platform, HeadlessRunsRecordOpenedAddressesAndQuit)
{
    auto game = test::Harness::boot();
    auto* p = Platform::current();
    EXPECT_TRUE(engine::Application::open_url("https://example.org/store?id=1"));
    for (const char* bad : {"file:///etc/passwd", "javascript:alert(1)", "-help", "http://a\nb", "", "mailto:x@y"})
        EXPECT_FALSE(engine::Application::open_url(bad)) << bad;
    // The list holds the accepted address alone, which also shows that the refused ones left no
    // entry.
    EXPECT_EQ(p->opened_urls(), (std::vector<std::string>{"https://example.org/store?id=1"}));
    EXPECT_TRUE(game.logged("open address: https://example.org/store?id=1"));

    EXPECT_FALSE(p->quit_requested());
    engine::Application::quit();
    EXPECT_TRUE(p->quit_requested());
}

TEST(Platform, BrowserGetsTheAddressAsOneArgumentWithoutAShell)
{
    TempDir dir;
    // A stand-in xdg-open first on the PATH that records its arguments.
    const auto out = dir.path() / "args.txt";
    // Prints each argument on a line of its own, so an address split in two would show as two
    // lines, and appends, so a second call would show as well.
    dir.write("xdg-open", "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> '" + out.string() + "'; done\n");
    std::filesystem::permissions(dir.path() / "xdg-open", std::filesystem::perms::owner_all);
    const std::string path = dir.path().string() + ":" + (std::getenv("PATH") ? std::getenv("PATH") : "");
    ScopedEnv env("PATH", path.c_str());

    auto config = config_for(dir);
    // A headless platform only records the address, so this has to be off for xdg-open to be
    // started.
    config.headless = false;
    Platform p(config);
    // Holds characters a shell would act on: ; and & end a command, ${IFS} and $(id) expand, and
    // the quotes and backquotes group or run text. It can only arrive unchanged if no shell
    // interprets it on the way.
    const std::string address = "http://127.0.0.1/?a=1;touch${IFS}pwned&b=$(id)'`x`";
    ASSERT_TRUE(p.open_url(address));
    std::string recorded;
    // The script runs in another process, so the test polls its output: at most 500 waits of 10
    // ms, about 5 seconds, ending as soon as text appears.
    for (int i = 0; i < 500 && recorded.empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::ifstream in(out);
        std::stringstream s;
        s << in.rdbuf();
        recorded = s.str();
    }
    EXPECT_EQ(recorded, address + "\n");
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "pwned"));
}

TEST(BuildSettings, DefaultsFileEnvironmentAndValuesInThatOrder)
{
    const BuildSettings d = BuildSettings::defaults();
    EXPECT_EQ(d.config_base_url, HUNT_DEFAULT_CONFIG_BASE_URL);
    EXPECT_EQ(d.config_password, HUNT_DEFAULT_CONFIG_PASSWORD);
    EXPECT_EQ(d.ad_game_id, HUNT_DEFAULT_AD_GAME_ID);

    TempDir dir;
    dir.write("settings.json", R"({"config_base_url": "http://file/", "record_base_url": "http://file-record/",
                                    "store_page_url": "http://file-store/"})");
    ScopedEnv unset1("HUNT_CONFIG_BASE_URL", nullptr); // a developer's own settings must not leak in
    ScopedEnv unset2("HUNT_UPDATE_PAGE_URL", nullptr);
    ScopedEnv env1("HUNT_RECORD_BASE_URL", "http://env-record/");
    ScopedEnv env2("HUNT_STORE_PAGE_URL", "http://env-store/");
    // Each address shows one step of the order: the config address is only in the file, the record
    // address is in the file and the environment, and the store address is in all three. The
    // update page is in none, so its default stands.
    auto s = BuildSettings::load(dir.path(), {{"settings.store_page_url", "http://value-store/"}, {"device.name", "x"}});
    EXPECT_EQ(s.config_base_url, "http://file/");
    EXPECT_EQ(s.record_base_url, "http://env-record/");
    EXPECT_EQ(s.store_page_url, "http://value-store/");
    EXPECT_EQ(s.update_page_url, d.update_page_url);

    // The harness reaches them through the platform service.
    test::Options options;
    options.values = {{"settings.config_base_url", "http://127.0.0.1:9/"}};
    auto game = test::Harness::boot(options);
    EXPECT_EQ(engine::build_settings().config_base_url, "http://127.0.0.1:9/");
}

TEST(BuildSettings, BadSettingsFilesAreReportedAndIgnored)
{
    struct Case {
        const char* text;
        const char* logged;
    };
    const Case cases[] = {
        {"{not json", "is not a JSON object"},
        {"[1, 2]", "is not a JSON object"},
        {R"({"config_user": 5, "config_base_url": "http://ok/"})", "'config_user' must be text"},
        {R"({"config_usr": "typo"})", "unknown setting 'config_usr'"},
    };
    ScopedEnv unset1("HUNT_CONFIG_USER", nullptr);
    ScopedEnv unset2("HUNT_CONFIG_BASE_URL", nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TempDir dir;
        dir.write("settings.json", c.text);
        test::Options bare;
        bare.services = false;
        // Booted anew for each case, so a message logged by an earlier one cannot satisfy the
        // check.
        auto game = test::Harness::boot(bare);
        auto s = BuildSettings::load(dir.path());
        EXPECT_TRUE(game.logged(c.logged));
        EXPECT_EQ(s.config_user, HUNT_DEFAULT_CONFIG_USER);
        EXPECT_EQ(std::filesystem::file_size(dir.path() / "settings.json"), std::string_view(c.text).size()) << "the file is left as it was";
        // The two literals join into the password followed by a closing quote, as it would stand
        // at the end of a quoted value.
        for (auto& e : game.log().entries())
            EXPECT_EQ(e.line.find(HUNT_DEFAULT_CONFIG_PASSWORD "\""), std::string::npos) << "no secret in the log: " << e.line;
    }
    TempDir dir;
    dir.write("settings.json", R"({"config_user": 5, "config_base_url": "http://ok/"})");
    EXPECT_EQ(BuildSettings::load(dir.path()).config_base_url, "http://ok/") << "good values of a file with a bad one still apply";
}

// ---- The notice for an address no browser shows ----

std::string notice_address(test::Harness& game)
{
    engine::GameObject* o = game.find("Notice/Card/Address");
    // The substitute text makes a failed comparison say that the notice is missing, where
    // following the null pointer would crash the test.
    return o ? o->get_component<engine::Text>()->text() : "<no notice>";
}

TEST(Platform, AnAddressNoBrowserShowsStaysOnScreenInANoticeUntilOk)
{
    auto game = test::Harness::boot();
    EXPECT_EQ(game.find("Notice"), nullptr);
    ASSERT_TRUE(engine::Application::open_url("https://example.org/privacy?uname=a&pword=secret"));
    game.step();
    EXPECT_EQ(notice_address(game), "https://example.org/privacy?uname=a&pword=***");
    // It takes the pointer: nothing of the game under it can be pressed.
    auto* ui = game.engine().service<engine::UiService>();
    engine::GameObject* top = ui->widget_at({20.0f, 20.0f});
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->path(), "Notice/Backdrop");

    // A second address replaces the first in the same notice.
    ASSERT_TRUE(engine::Application::open_url("https://example.org/store"));
    game.step();
    EXPECT_EQ(notice_address(game), "https://example.org/store");
    // A second notice would bring a second canvas, so the count shows that the first was reused.
    EXPECT_EQ(game.engine().find_all<engine::Canvas>().size(), 1u);

    ASSERT_TRUE(game.click("Notice/Card/OK"));
    game.step();
    EXPECT_EQ(game.find("Notice"), nullptr);
    EXPECT_FALSE(Platform::current()->notice_shown());
    // Refused addresses never open and never show.
    EXPECT_FALSE(engine::Application::open_url("file:///etc/passwd"));
    game.step();
    EXPECT_EQ(game.find("Notice"), nullptr);
}

TEST(Platform, AWindowShowsTheNoticeWhenTheBrowserFailsOrCannotStart)
{
    // A stand-in xdg-open that finds no browser (exit status 3), and none at all.
    struct Case {
        const char* what;
        const char* script; // null: no xdg-open on the PATH
    };
    for (const Case& c : {Case{"xdg-open fails", "#!/bin/sh\nexit 3\n"}, Case{"no xdg-open", nullptr}}) {
        // The harness boots before PATH is changed, and env, declared later, restores it before
        // the harness is torn down.
        auto game = test::Harness::boot();
        TempDir dir;
        if (c.script) {
            dir.write("xdg-open", c.script);
            std::filesystem::permissions(dir.path() / "xdg-open", std::filesystem::perms::owner_all);
        }
        // PATH is this directory alone, so in the second case no real xdg-open can be found. The
        // script still runs, since it names /bin/sh by its full path and exit is built into the
        // shell.
        ScopedEnv env("PATH", dir.path().string().c_str());
        auto config = config_for(dir);
        config.headless = false;
        Platform p(config);
        // True means only that the attempt was accepted: even with no xdg-open to run, the failure
        // comes out later, through the notice.
        ASSERT_TRUE(p.open_url("https://example.org/rate")) << c.what;
        // This Platform is made by hand, apart from the harness's own, so the test calls
        // frame_start() itself after each wait until the notice is up, and gives up after about 5
        // seconds.
        for (int i = 0; i < 500 && !p.notice_shown(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            p.frame_start();
        }
        game.step();
        EXPECT_EQ(notice_address(game), "https://example.org/rate") << c.what;
        EXPECT_TRUE(game.logged("the browser could not")) << c.what;
    }
}

} // namespace
