/*
 * Runs the configuration fetch end to end: a booted game asks a local web server for its record,
 * and the tests look at the record in use, the preference store, the log and the outcome. Online
 * builds the server and game together, and tests change its answer fields before calling
 * GenerateRequest. The version decision then ends in one of two visible ways, a raised
 * InitadsProbe count or an active popup, and the tests step frames until one appears.
 * GameConfigInit copies stored preferences into the record in use, so tests that need a cached
 * record seed the store before calling it.
 */
#include "services/api_caller.h"

#include "engine/core/game_object.h"
#include "engine/core/reflection.h"
#include "engine/platform/platform.h"
#include "engine/prefs/pref_store.h"
#include "services/adds_mobile_control.h"
#include "tests/support/harness.h"
#include "tests/support/web_server.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <functional>
#include <thread>

namespace {

// Counts the advertising controller's start-ups: it sits on the controller's
// object and answers the same message.
struct InitadsProbe : engine::Behaviour {
    // Static, so tests can read it without finding the probe's object, even after scenes change.
    // It also outlives each game, which is why Online sets it back to zero.
    static inline int calls = 0;
    void Initads() { ++calls; }
};

} // namespace

// The tests never construct a probe themselves; they only read its counter. The registered names
// are what connect it to the loaded scene and to the Initads message.
ENGINE_REGISTER(InitadsProbe, "InitadsProbe") { r.method("Initads", &InitadsProbe::Initads); }

namespace {

// Asked of the running application rather than written out, so the same-version and other-version
// cases hold whatever version the build carries.
std::string own_version() { return std::string(engine::Application::version()); }

// A game wired to its own configuration service. Members are initialised in declaration order, so
// game comes last: its initialiser calls boot(), which already uses the server and hands out a
// handler that refers to the other fields.
struct Online {
    test::WebServer server;
    std::string body = R"({"a":[{"Notice":"hi"}]})";
    int status = 200;
    double hold_seconds = 0; // a slow service: the answer waits this long
    std::string uname, pword;
    test::Harness game;

    // With serve false the server is never started and the base address keeps a port nobody
    // listens on, so the fetch fails at the connection rather than with an error status.
    explicit Online(std::map<std::string, std::string> extra = {}, bool serve = true)
        : game(boot(std::move(extra), serve))
    {
        // The scene supplies the ApiCaller and the popup that the helpers below reach for. The
        // counter is cleared only after the first step, so starts from loading, or from an earlier
        // test, are not counted.
        game.load_scene("Start");
        game.step();
        InitadsProbe::calls = 0;
    }
    // A request still held by the service reads `body` and writes the credentials:
    // the server stops (and its threads end) before those members go.
    ~Online() { server.stop(); }

    test::Harness boot(std::map<std::string, std::string> extra, bool serve)
    {
        // Runs on a server thread. The credentials are noted before any hold, while status and
        // body are read after it, so a test must have set its answer before the request goes out.
        server.get("/Read_Config.php", [this](const httplib::Request& req, httplib::Response& res) {
            uname = req.get_param_value("uname");
            pword = req.get_param_value("pword");
            if (hold_seconds > 0)
                server.hold(hold_seconds);
            res.status = status;
            res.set_content(body, "application/json");
        });
        // The fallback address, replaced below once a started server can report its own.
        std::string base = "http://127.0.0.1:" + std::to_string(test::unused_port()) + "/";
        if (serve) {
            EXPECT_TRUE(server.start());
            base = server.url("/");
        }
        // The password holds an ampersand, a space and an equals sign because these have meaning
        // in a query string. Sent raw, the value would end at "pa" and the rest would be read as
        // another key.
        std::map<std::string, std::string> values{{"settings.config_base_url", base},
                                                  {"settings.config_user", "hunter"},
                                                  {"settings.config_password", "pa&ss w=rd"},
                                                  {"settings.store_page_url", "https://store.test/game"}};
        // Applied last, so a test's own setting wins over a default with the same key.
        for (auto& [k, v] : extra)
            values[k] = v;
        return test::Harness::boot({.content = "tests/fixtures/online", .values = values});
    }

    ApiCaller& caller() { return *ApiCaller::This; }
    // Needs a live ApiCaller, so it must not be called once a test has destroyed that object.
    engine::GameObject& popup() { return *caller().uiCanvas; }

    // Runs one whole fetch: it ends with the version decision, which either starts
    // adverts or shows the popup.
    void fetch()
    {
        // The counter must be zero and the popup hidden on entry, otherwise the wait ends before
        // the answer has been handled. A failed ASSERT here leaves only this helper, and the
        // calling test carries on with its own checks.
        caller().GenerateRequest();
        ASSERT_TRUE(game.step_until([&] { return InitadsProbe::calls > 0 || popup().active_self(); }));
    }
};

TEST(ApiCaller, RegistersItselfAndSendsTheCredentialsEncoded)
{
    Online online;
    ASSERT_TRUE(ApiCaller::This);
    online.fetch();
    EXPECT_EQ(online.uname, "hunter");
    EXPECT_EQ(online.pword, "pa&ss w=rd"); // arrives whole: it cannot add query keys
    EXPECT_FALSE(online.game.log().contains("pa&ss")) << "the password reached the log";
    // The same characters in percent-encoded form: hiding only the plain password would still
    // leave it readable in a logged address.
    EXPECT_FALSE(online.game.log().contains("pa%26ss"));
}

// Answers whose records are applied: the record that ends up in use and whether
// adverts start at once.
TEST(ApiCaller, AppliesEveryRecordOfTheFirstMember)
{
    // Records are applied in order and each replaces the one before, so with "first" and "second"
    // the notice in use is "second". No record here names a version to compare, so every case
    // should start adverts without a popup.
    struct Case {
        const char* what;
        std::string body;
        int status;
        std::string notice;
    } cases[] = {
        {"one record", R"({"Config":[{"CurrentVersion":"","Notice":"Welcome"}]})", 200, "Welcome"},
        {"two records, the last stays", R"({"a":[{"Notice":"first"},{"Notice":"second"}]})", 200, "second"},
        {"the first field's name is irrelevant, the second field is never read",
         R"({"zzz":[{"Notice":"taken"}],"a":[{"Notice":"ignored"}]})", 200, "taken"},
        {"a top-level array", R"([[{"Notice":"from array"}],[{"Notice":"no"}]])", 200, "from array"},
        {"an object as the record list", R"({"a":{"r1":{"Notice":"one"},"r2":{"Notice":"two"}}})", 200, "two"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Online online;
        // Preset to true although no answer mentions it, so finding it false below shows that an
        // absent field falls back to its default instead of keeping the old value.
        online.caller().jsd.IsVideoAdsEnabled = true; // replaced wholesale by the record
        online.body = c.body;
        online.status = c.status;
        online.fetch();
        const GameConfig& jsd = online.caller().jsd;
        EXPECT_EQ(jsd.Notice, c.notice);
        EXPECT_FALSE(jsd.IsVideoAdsEnabled);
        EXPECT_EQ(engine::Prefs::get_string("Notice"), c.notice);
        // Flags the answer left out are still written to the store as "False", so the next restore
        // finds a complete record.
        for (const char* key : {"IsDisplayAdsEnabled", "IsVideoAdsEnabled", "DisplayAdsTesting", "VideoAdsTesting"})
            EXPECT_EQ(engine::Prefs::get_string(key), "False") << key;
        EXPECT_EQ(InitadsProbe::calls, 1);
        EXPECT_FALSE(online.popup().active_self());
    }
}

TEST(ApiCaller, StoresFlagsAsTrueAndFalse)
{
    Online online;
    // Mixes true, false and absent flags with an unknown field, which must not get the answer
    // refused. The version is spliced in between two raw strings so that it equals the running
    // one.
    online.body = R"({"a":[{"IsVideoAdsEnabled":true,"DisplayAdsTesting":true,"VideoAdsTesting":false,"CurrentVersion":")"
        + own_version() + R"(","Extra":1}]})";
    online.fetch();
    EXPECT_EQ(engine::Prefs::get_string("IsVideoAdsEnabled"), "True");
    EXPECT_EQ(engine::Prefs::get_string("DisplayAdsTesting"), "True");
    EXPECT_EQ(engine::Prefs::get_string("IsDisplayAdsEnabled"), "False");
    EXPECT_EQ(engine::Prefs::get_string("CurrentVersion"), own_version());
    EXPECT_EQ(InitadsProbe::calls, 1); // same version: no popup
    EXPECT_FALSE(online.popup().active_self());
}

// Answers that are not applied: the cached record stays, in the store and in use,
// the version decision runs on it (its old version brings up the popup), and one
// warning names the service, the address (password hidden) and what was wrong.
TEST(ApiCaller, AnswersThatAreNotAppliedKeepTheCachedRecord)
{
    // The empty version makes this answer tell-tale: if it were applied, adverts would start,
    // whereas the cached old version brings up the popup.
    const std::string good = R"({"a":[{"Notice":"from the answer","CurrentVersion":""}]})";
    struct Case {
        std::string body;
        int status;
        const char* warning;
    } cases[] = {
        {good, 500, "the service answered HTTP/1.1 500 Internal Server Error"},
        {good, 404, "the service answered HTTP/1.1 404"},
        {good, 302, "the service answered HTTP/1.1 302"}, // a redirect with nowhere to go
        {"not json", 200, "the answer is not JSON"},
        {"{}", 200, "no list of records"},
        {"[]", 200, "no list of records"},
        {R"({"a":[]})", 200, "no list of records"},
        {R"({"a":5})", 200, "no list of records"},
        {R"({"a":[1,"x",null]})", 200, "record 1 is number, not an object"},
        {R"({"a":[{"Notice":5,"CurrentVersion":""}]})", 200, "record 1: \"Notice\" is number, expected text"},
        {R"({"a":[{"Notice":"x","IsVideoAdsEnabled":"False"}]})", 200, "\"IsVideoAdsEnabled\" is string"},
        {R"({"a":[{"Notice":"fine","CurrentVersion":""},{"Notice":"broken","VideoAdsTesting":0}]})", 200, "record 2:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body + " / " + std::to_string(c.status));
        Online online;
        // Seeded before GameConfigInit, which carries the values into the record in use. The
        // cached values differ from those in the answers, so a partly applied answer would show.
        engine::Prefs::set_string("Notice", "cached");
        engine::Prefs::set_string("CurrentVersion", "0.0.0-old");
        engine::Prefs::set_string("IsVideoAdsEnabled", "True");
        online.caller().GameConfigInit();
        online.body = c.body;
        online.status = c.status;
        online.fetch();
        const GameConfig& jsd = online.caller().jsd;
        EXPECT_EQ(jsd.Notice, "cached");
        EXPECT_EQ(jsd.CurrentVersion, "0.0.0-old");
        EXPECT_TRUE(jsd.IsVideoAdsEnabled);
        EXPECT_EQ(engine::Prefs::get_string("Notice"), "cached");
        EXPECT_EQ(engine::Prefs::get_string("IsVideoAdsEnabled"), "True");
        // This key was never seeded, so its absence shows that a refused answer writes nothing,
        // not even defaults. In the last case the first record is valid, yet it is held back
        // because the second one is not.
        EXPECT_FALSE(engine::Prefs::has_key("VideoAdsTesting"));
        EXPECT_TRUE(online.popup().active_self());
        EXPECT_EQ(InitadsProbe::calls, 0);
        auto& log = online.game.log();
        EXPECT_TRUE(log.contains(engine::LogLevel::Warning, c.warning));
        EXPECT_TRUE(log.contains(engine::LogLevel::Warning, "configuration: "));
        EXPECT_TRUE(log.contains(engine::LogLevel::Warning, "Read_Config.php?uname=hunter&pword=***"));
        EXPECT_FALSE(log.contains("pa%26ss"));
    }
}

TEST(ApiCaller, AVersionDifferingOnlyInCaseShowsThePopup)
{
    std::string version = own_version();
    std::string other = version;
    // The cast to unsigned char matters: toupper is undefined for negative values other than EOF,
    // which a plain char can hold.
    std::transform(other.begin(), other.end(), other.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    // A version without lower-case letters does not change when upper-cased. "1.2" would then
    // become "1.2b", so that the two strings still differ.
    if (other == version)
        other = version + "b";
    Online online;
    online.body = R"({"a":[{"CurrentVersion":")" + other + R"("}]})";
    online.fetch();
    EXPECT_TRUE(online.popup().active_self());
    EXPECT_EQ(InitadsProbe::calls, 0);
}

TEST(ApiCaller, NetworkFailureKeepsTheRestoredRecord)
{
    {
        // With an empty store the restored version is empty, and an empty version never asks for
        // an update, so the failed fetch goes straight to adverts.
        SCOPED_TRACE("nothing cached: adverts start at once");
        Online online({}, /*serve=*/false);
        online.caller().GameConfigInit();
        online.caller().GenerateRequest();
        ASSERT_TRUE(online.game.step_until([] { return InitadsProbe::calls > 0; }));
        EXPECT_FALSE(online.popup().active_self());
        EXPECT_FALSE(online.game.log().contains("pa&ss"));
        // One warning, naming the service and the address, says why.
        EXPECT_TRUE(online.game.log().contains(engine::LogLevel::Warning, "configuration: the fetch failed: "));
        EXPECT_TRUE(online.game.log().contains(engine::LogLevel::Warning, "/Read_Config.php?uname=hunter&pword=***); the scene's record stays in use"));
        // Counts all warnings, so a second one for the same failure, from any part of the game,
        // fails the test.
        EXPECT_EQ(online.game.log().count(engine::LogLevel::Warning), 1u);
    }
    {
        SCOPED_TRACE("a cached version that differs brings up the popup");
        Online online({}, /*serve=*/false);
        // The version decision runs after a failed fetch too, on whatever GameConfigInit restored,
        // so a stale cached version still leads to the popup while offline.
        engine::Prefs::set_string("CurrentVersion", "0.0.0-old");
        online.caller().GameConfigInit();
        online.caller().GenerateRequest();
        ASSERT_TRUE(online.game.step_until([&] { return online.popup().active_self(); }));
        EXPECT_EQ(InitadsProbe::calls, 0);
        EXPECT_EQ(online.caller().jsd.CurrentVersion, "0.0.0-old");
    }
}

// The record's flags set the controller's switches once the record has come from
// the cache or the service; before either, the scene's switches stand.
TEST(ApiCaller, AdvertsStartWithTheRecordsFlags)
{
    // The order is video, display, display testing, video testing, and both the expected rows and
    // the value read back below must follow it. The defaulted comparison lets one check cover all
    // four.
    struct Flags {
        bool video, display, display_testing, video_testing;
        bool operator==(const Flags&) const = default;
    };
    // In the refused case the cache holds video off and video testing on, and the two flags
    // without a key end up false, giving {false, false, false, true}. The answer's own "yes" is
    // text, not a flag, and changes nothing.
    struct Case {
        const char* what;
        bool serve;
        std::map<std::string, std::string> cached;
        std::string body;
        Flags expected;
    } cases[] = {
        {"offline, nothing cached: the scene's switches", false, {}, "", {true, false, false, true}},
        {"offline: the cached flags",
         false,
         {{"IsVideoAdsEnabled", "False"}, {"IsDisplayAdsEnabled", "True"}, {"DisplayAdsTesting", "True"}, {"VideoAdsTesting", "False"}},
         "",
         {false, true, true, false}},
        {"an answer's flags", true, {{"IsVideoAdsEnabled", "False"}},
         R"({"a":[{"IsVideoAdsEnabled":true,"DisplayAdsTesting":true}]})", {true, false, true, false}},
        {"an answer without flags turns them off", true, {}, R"({"a":[{"Notice":"quiet"}]})", {false, false, false, false}},
        {"a refused answer: the cached flags", true, {{"IsVideoAdsEnabled", "False"}, {"VideoAdsTesting", "True"}},
         R"({"a":[{"IsVideoAdsEnabled":"yes"}]})", {false, false, false, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Online online({}, c.serve);
        AddsMobileControl& controller = *AddsMobileControl::instance;
        // Set on the controller, not on the record, so the first case can tell untouched switches
        // from ones overwritten by a record that came from nowhere.
        controller.IsVideoAdsEnabled = true; // as the game's start-up scene has them
        controller.VideoAdsTesting = true;
        for (auto& [key, value] : c.cached)
            engine::Prefs::set_string(key, value);
        online.caller().GameConfigInit();
        online.body = c.body;
        online.fetch();
        // No case names a version, so fetch() can only end through an advert start, and by then
        // the switches must already have been set.
        EXPECT_EQ(InitadsProbe::calls, 1);
        Flags got{controller.IsVideoAdsEnabled, controller.IsDisplayAdsEnabled, controller.DisplayAdsTesting, controller.VideoAdsTesting};
        EXPECT_EQ(got, c.expected);
    }
}

// The splash leaves the start-up scene after two seconds, whatever the fetch is
// doing: a slower answer is still applied and decided on in the next scene.
TEST(ApiCaller, ASlowAnswerOutlivesTheStartScene)
{
    struct Case {
        const char* what;
        std::string version;
        bool popup;
    } cases[] = {
        {"no version: adverts start", "", false},
        {"another version: the popup shows over the next scene", "0.0.0-old", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Online online;
        // Long enough for the request to be still waiting when the scene changes below.
        online.hold_seconds = 0.3;
        online.body = R"({"a":[{"Notice":"late","IsVideoAdsEnabled":true,"CurrentVersion":")" + c.version + R"("}]})";
        online.caller().GenerateRequest();
        // One frame lets the fetch get under way in the start scene before that scene is replaced.
        online.game.step();
        online.game.load_scene("Elsewhere");
        // Waits by hand instead of calling fetch(), which would send a second request.
        ASSERT_TRUE(online.game.step_until([&] { return InitadsProbe::calls > 0 || online.popup().active_self(); }));
        // The marker belongs to the next scene, so finding it shows that the change really
        // happened and the outcome was not reached in the old one.
        ASSERT_NE(online.game.find("Menu Marker"), nullptr);
        EXPECT_EQ(engine::Prefs::get_string("Notice"), "late");
        EXPECT_EQ(online.caller().jsd.Notice, "late");
        EXPECT_EQ(online.popup().active_self(), c.popup);
        // With the popup up, adverts wait for the player's answer. Pressing the button brings this
        // case to the same single start as the other, so the checks after it are shared.
        if (c.popup) {
            ASSERT_TRUE(online.game.click("Popup/Panel/NotNow"));
        }
        online.game.step();
        EXPECT_EQ(InitadsProbe::calls, 1);
        EXPECT_TRUE(AddsMobileControl::instance->IsVideoAdsEnabled);
        EXPECT_EQ(online.game.log().count(engine::LogLevel::Warning), 0u);
    }
}

TEST(ApiCaller, ACancelledFetchStillStartsTheAdvertsOnce)
{
    {
        // Leaving this block destroys the game and stops the server while the request is still
        // held, so the test also covers the shutdown order in the destructor.
        SCOPED_TRACE("the game quits while the fetch waits: nothing breaks");
        Online online;
        online.hold_seconds = 30;
        online.caller().GenerateRequest();
        online.game.step();
    }
    Online online;
    online.hold_seconds = 30; // never answers within the test
    engine::Prefs::set_string("IsVideoAdsEnabled", "True");
    online.caller().GameConfigInit();
    online.caller().GenerateRequest();
    online.game.step();
    // Destroying the object ends its fetch. From here on caller() and popup() are off limits, so
    // the checks use the counter, the controller and the log.
    online.game.engine().destroy(online.caller().game_object());
    online.game.step();
    // A second frame gives a repeated start the chance to show up; the count below must still be
    // one.
    online.game.step();
    EXPECT_EQ(InitadsProbe::calls, 1);
    EXPECT_TRUE(AddsMobileControl::instance->IsVideoAdsEnabled);
    EXPECT_TRUE(online.game.log().contains(engine::LogLevel::Warning, "configuration: the fetch was cancelled before an answer came ("));
    EXPECT_TRUE(online.game.log().contains(engine::LogLevel::Warning, "pword=***); adverts start from the record in use"));
}

TEST(ApiCaller, RestoresTheCachedRecord)
{
    Online online;
    GameConfig& jsd = online.caller().jsd;
    // Each preset is chosen to reveal what the restore does: keys that hold a flag contradict the
    // preset, while a missing key or an unreadable value must leave it standing. "TRUE" turning a
    // false preset to true shows that letter case is ignored.
    jsd.IsVideoAdsEnabled = true; // preset by the scene; no stored key
    jsd.IsDisplayAdsEnabled = true;
    jsd.DisplayAdsTesting = false;
    jsd.VideoAdsTesting = true;
    engine::Prefs::set_string("IsDisplayAdsEnabled", "False");
    engine::Prefs::set_string("DisplayAdsTesting", "TRUE");
    engine::Prefs::set_string("VideoAdsTesting", "maybe"); // not a flag: kept, with a warning
    engine::Prefs::set_string("Notice", "Season opens");
    online.caller().GameConfigInit();
    EXPECT_TRUE(jsd.IsVideoAdsEnabled);
    EXPECT_FALSE(jsd.IsDisplayAdsEnabled);
    EXPECT_TRUE(jsd.DisplayAdsTesting);
    EXPECT_TRUE(jsd.VideoAdsTesting);
    EXPECT_EQ(jsd.Notice, "Season opens");
    EXPECT_EQ(jsd.CurrentVersion, "");
    EXPECT_TRUE(online.game.logged("VideoAdsTesting"));
}

TEST(ApiCaller, PopupButtonsStartAdvertsOnce)
{
    {
        SCOPED_TRACE("update: opens the store page, then hides");
        Online online;
        // Shown directly, without a fetch, so only the button can be the cause of the advert
        // start.
        online.caller().ShowPopup();
        online.game.step();
        ASSERT_TRUE(online.game.click("Popup/Panel/Update"));
        online.game.step();
        const auto& opened = engine::Platform::current()->opened_urls();
        ASSERT_EQ(opened.size(), 1u);
        EXPECT_EQ(opened[0], "https://store.test/game");
        EXPECT_FALSE(online.popup().active_self());
        EXPECT_EQ(InitadsProbe::calls, 1);
    }
    {
        SCOPED_TRACE("not now: only starts adverts; a second showing has fresh handlers");
        Online online;
        // Counts per round catch handlers that pile up: if the first showing's handler stayed
        // attached, the second click would start adverts twice and the count would be 3 instead of
        // 2.
        for (int round = 1; round <= 2; ++round) {
            online.caller().ShowPopup();
            online.game.step();
            ASSERT_TRUE(online.game.click("Popup/Panel/NotNow"));
            online.game.step();
            EXPECT_FALSE(online.popup().active_self());
            EXPECT_EQ(InitadsProbe::calls, round);
        }
        EXPECT_TRUE(engine::Platform::current()->opened_urls().empty());
    }
}

TEST(ApiCaller, PopupOutlivesTheStartSceneUntilItIsAnswered)
{
    // The splash moves on to the menu while the popup may still be waiting.
    Online online;
    online.caller().ShowPopup();
    // Loaded straight after the popup is shown, with no frame in between, so the popup has to
    // survive the change of scene from its first moment.
    online.game.load_scene("Elsewhere");
    online.game.step();
    ASSERT_NE(online.game.find("Menu Marker"), nullptr);
    ASSERT_TRUE(online.popup().active_self());
    ASSERT_TRUE(online.game.click("Popup/Panel/NotNow"));
    online.game.step();
    EXPECT_FALSE(online.popup().active_self());
    // The advertising controller came along and is started on the answer.
    EXPECT_EQ(InitadsProbe::calls, 1);
    EXPECT_EQ(online.game.error_count(), 0u);
}

} // namespace
