/*
 * Exercises the update popup in two ways: released_version is fed page text directly, and the
 * whole component runs in a booted game whose page address points at a local web server.
 * UpdatePage joins the two sides, since its handler reads page, status and hold_seconds at the
 * moment a request arrives; a test therefore sets them before it calls check(). check() loads a
 * scene and steps frames until the component's static flag reports the check as ended. The tests
 * then read the popup's active state, the log, the request count and the addresses the platform
 * was asked to open.
 */
#include "services/new_updates_popup_ui.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/platform/platform.h"
#include "tests/support/harness.h"
#include "tests/support/web_server.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <thread>
#include <vector>

using UpgradeSystem::NewUpdatesPopupUI;

namespace {

// Long enough by itself to put more than 99 characters after the label, so a page that ends in it
// can only be refused for the reason its case names.
const std::string filler(120, '.');
const std::string store_page = "https://store.test/game";

// A store-like page: the version sits after the fourth '>' that follows the label.
std::string page_with(const std::string& version)
{
    // Split at '>' from the label on, this gives "Current Version</span", "<div", "<span", "<span"
    // and "2.4.1</span"; the fifth piece cut at its '<' is the version.
    return "<html><body><div><span>Current Version</span><div><span><span>" + version + "</span></span></div>" + filler
        + "</body></html>";
}

TEST(NewUpdatesPopupUI, ReadsTheReleasedVersionFromThePage)
{
    struct Case {
        const char* what;
        std::string page;
        // An empty string means the place was found but is blank, while nullopt means no version
        // could be read; the two must stay distinct.
        std::optional<std::string> version;
    } cases[] = {
        {"markup after the label", page_with("2.4.1"), "2.4.1"},
        {"first occurrence of the label wins", page_with("1.0") + page_with("9.9"), "1.0"},
        {"empty version", page_with(""), ""},
        {"no label", "<p>Version</p>" + filler, std::nullopt},
        {"fewer than 99 characters from the label", "Current Version>a>b>c>1.0<", std::nullopt},
        {"fewer than five pieces", "Current Version>a>b>1.0<" + filler, std::nullopt},
        {"the fifth piece holds no '<'", "Current Version>a>b>c>1.0>" + filler, std::nullopt},
        {"the '<' lies past the 99 characters", "Current Version>a>b>c>" + std::string(90, 'x') + "<", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(NewUpdatesPopupUI::released_version(c.page), c.version);
    }
}

struct UpdatePage {
    test::WebServer server;
    std::string page = page_with("0.0.1-old");
    int status = 200;
    double hold_seconds = 0;
    // Written by the handler on a server thread and polled from the test's thread, hence atomic.
    std::atomic<bool> reached{false};
    // Declared last because boot() uses the members above, which must be built by then.
    // Destruction runs in reverse, so the game ends before the server it talks to.
    test::Harness game;

    UpdatePage() : game(boot()) { }

    test::Harness boot()
    {
        // The handler captures this and reads the fields per request, so the fixture must stay
        // where it was built, and a changed field counts from the next request on.
        server.get("/update.html", [this](const httplib::Request&, httplib::Response& res) {
            reached = true;
            if (hold_seconds > 0)
                server.hold(hold_seconds);
            res.status = status;
            res.set_content(page, "text/html");
        });
        EXPECT_TRUE(server.start());
        // These values replace the harness's "offline:" defaults, without which the request would
        // never reach the local server.
        return test::Harness::boot({.content = "tests/fixtures/online", .values = {{"settings.update_page_url", server.url("/update.html")}, {"settings.store_page_url", store_page}}});
    }

    // Looked up on each call rather than stored, because a test may destroy the object and get
    // another from the next scene.
    NewUpdatesPopupUI& popup_ui() { return *game.find("Updates")->get_component<NewUpdatesPopupUI>(); }
    engine::GameObject& popup() { return *popup_ui().uiCanvas; }

    // Loads the scene and steps until its check has ended.
    void check(const std::string& scene = "Updates")
    {
        game.load_scene(scene);
        // A failed ASSERT leaves only check(), not the test that called it, so the caller's own
        // expectations still run.
        ASSERT_TRUE(game.step_until([] { return NewUpdatesPopupUI::isAlreadyCheckedForUpdates; }));
        // One more frame after the flag is set, so that callers see the popup as it stands once a
        // full frame has followed the check.
        game.step();
    }
};

TEST(NewUpdatesPopupUI, ShowsThePopupOnlyForAnotherVersion)
{
    std::string own(engine::Application::version());
    // The 404 case serves a page that would show the popup under status 200, so there the status
    // alone must keep it hidden.
    struct Case {
        const char* what;
        std::string page;
        int status;
        bool shown;
    } cases[] = {
        {"newer release", page_with("9.0.0"), 200, true},
        {"same version", page_with(own), 200, false},
        {"empty version", page_with(""), 200, false},
        {"page without the label", "<p>nothing here</p>" + filler, 200, false},
        {"HTTP error", page_with("9.0.0"), 404, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case boots its own game and server, which is why the request count below starts
        // from zero every time.
        UpdatePage online;
        online.page = c.page;
        online.status = c.status;
        online.check();
        EXPECT_EQ(online.popup().active_self(), c.shown);
        // A page without a version and an HTTP error also count as a finished check.
        EXPECT_TRUE(NewUpdatesPopupUI::isAlreadyCheckedForUpdates);
        EXPECT_EQ(online.server.requests(), 1);
    }
}

TEST(NewUpdatesPopupUI, AFailedCheckIsOneWarningNamingTheService)
{
    // Each text is only a part of the log line: the first stops before the port, and the last
    // quotes no status because nobody is there to send one.
    struct Case {
        const char* what;
        int status;
        bool serve;
        const char* text;
    } cases[] = {
        {"an error status", 500, true, "update check: HTTP/1.1 500 Internal Server Error (http://127.0.0.1:"},
        {"a redirect with nowhere to go", 302, true, "update check: HTTP/1.1 302"},
        {"nobody listening", 200, false, "update check: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UpdatePage online;
        online.status = c.status;
        // Stopped only after the game has booted, so the address in the settings is well formed
        // but no longer answered.
        if (!c.serve)
            online.server.stop();
        online.check();
        EXPECT_FALSE(online.popup().active_self());
        const auto& log = online.game.log();
        EXPECT_TRUE(log.contains(engine::LogLevel::Warning, c.text));
        EXPECT_TRUE(log.contains(engine::LogLevel::Warning, "/update.html); no update notice this run"));
        // With exactly one warning in the log, the two texts matched above must belong to the same
        // line.
        EXPECT_EQ(log.count(engine::LogLevel::Warning), 1u);
        EXPECT_EQ(log.count(engine::LogLevel::Error), 0u);
    }
}

TEST(NewUpdatesPopupUI, LogsTheComparison)
{
    UpdatePage online;
    online.page = page_with("3.1");
    online.check();
    EXPECT_TRUE(online.game.logged("3.1==" + std::string(engine::Application::version())));
}

TEST(NewUpdatesPopupUI, ChecksOncePerRun)
{
    UpdatePage online;
    online.check();
    // A second scene with its own component follows in the same run; the count must stay at the
    // one request made by the first.
    online.game.load_scene("Updates Again");
    online.game.step(5);
    EXPECT_EQ(online.server.requests(), 1);
}

TEST(NewUpdatesPopupUI, ADestroyedCheckLeavesTheRunUnchecked)
{
    UpdatePage online;
    // Keeps the answer back so that the component can be destroyed while its request is still
    // open.
    online.hold_seconds = 5;
    online.game.load_scene("Updates");
    // Waits until the request is inside the handler; destroying the object earlier could mean that
    // no check had begun.
    ASSERT_TRUE(online.game.step_until([&] { return online.reached.load(); }));
    online.game.step();
    online.game.engine().destroy(*online.game.find("Updates"));
    online.game.step(3);
    EXPECT_FALSE(NewUpdatesPopupUI::isAlreadyCheckedForUpdates);

    // The next component to appear checks again.
    online.hold_seconds = 0;
    online.page = page_with("9.0.0");
    online.check("Updates Again");
    EXPECT_TRUE(online.popup().active_self());
    online.server.stop();
}

TEST(NewUpdatesPopupUI, Buttons)
{
    {
        SCOPED_TRACE("update opens the release address, then hides");
        UpdatePage online;
        online.page = page_with("9.0.0");
        online.check();
        ASSERT_TRUE(online.game.click("Popup/Panel/Update"));
        online.game.step();
        const auto& opened = engine::Platform::current()->opened_urls();
        ASSERT_EQ(opened.size(), 1u);
        EXPECT_EQ(opened[0], "https://example.invalid/update");
        EXPECT_FALSE(online.popup().active_self());
    }
    {
        SCOPED_TRACE("update without a release address opens the store page");
        UpdatePage online;
        online.page = page_with("9.0.0");
        online.check();
        // With the component's own address emptied, the click has to fall back on
        // settings.store_page_url, which boot() set to store_page.
        online.popup_ui().latestGameData.Url.clear();
        ASSERT_TRUE(online.game.click("Popup/Panel/Update"));
        EXPECT_EQ(engine::Platform::current()->opened_urls(), std::vector<std::string>{store_page});
    }
    {
        SCOPED_TRACE("a shown popup waits over the next scene until it is answered");
        UpdatePage online;
        online.page = page_with("9.0.0");
        online.check();
        online.game.load_scene("Elsewhere");
        online.game.step();
        // The marker proves that the new scene is in, so the popup found next has outlived the
        // scene it came from.
        ASSERT_NE(online.game.find("Menu Marker"), nullptr);
        ASSERT_TRUE(online.popup().active_self());
        ASSERT_TRUE(online.game.click("Popup/Panel/NotNow"));
        EXPECT_FALSE(online.popup().active_self());
    }
    {
        SCOPED_TRACE("not now only hides; the handlers go with it");
        UpdatePage online;
        online.page = page_with("9.0.0");
        online.check();
        ASSERT_TRUE(online.game.click("Popup/Panel/NotNow"));
        online.game.step();
        EXPECT_FALSE(online.popup().active_self());
        EXPECT_TRUE(engine::Platform::current()->opened_urls().empty());
        online.popup().set_active(true); // shown by hand: no handler is left
        online.game.step();
        // The click still lands on the button, so an unchanged popup and no opened address show
        // that the handler is gone, not the button.
        ASSERT_TRUE(online.game.click("Popup/Panel/Update"));
        online.game.step();
        EXPECT_TRUE(online.popup().active_self());
        EXPECT_TRUE(engine::Platform::current()->opened_urls().empty());
    }
}

} // namespace
