// The video-ad service: its timeline on unscaled time, outcomes, errors, banner,
// and listeners that go away.
#include "engine/kit/ad_service.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_service.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

namespace {

using engine::AdResult;
using engine::AdService;

// Checks the advert service by counting frames and comparing the events its listeners receive,
// then checks the card and banner strip the player sees. The usual path is boot with short
// timings, add a listener, initialize, step until the placements are ready, show, and step through
// the video. Recorder turns each callback into a line of text so that whole sequences, including
// their order, compare as lists. Return values and state queries answer at once, while events
// arrive in a later frame, so a step comes before the recorded events are read.
class Recorder : public engine::AdListener {
public:
    std::vector<std::string> events;
    void on_ad_ready(const std::string& p) override { events.push_back("ready " + p); }
    void on_ad_error(const std::string& m) override { events.push_back("error " + m); }
    void on_ad_started(const std::string& p) override { events.push_back("started " + p); }
    void on_ad_finished(const std::string& p, AdResult r) override
    {
        events.push_back("finished " + p + " " + engine::to_string(r));
    }
    // Hands over the events and leaves the list empty, so each comparison sees just what arrived
    // since the previous take.
    std::vector<std::string> take() { return std::exchange(events, {}); }
};

test::Harness boot(std::map<std::string, std::string> values)
{
    test::Options options;
    options.frame_time = 0.125; // exact in binary: frame counts below are exact seconds
    options.values = std::move(values);
    return test::Harness::boot(options);
}

// At 0.125 s a frame this is 8 frames to initialise, 4 more until the placements are ready, and 24
// frames of video.
const std::map<std::string, std::string> quick = {{"ads.init_seconds", "1"}, {"ads.ready_seconds", "0.5"}, {"ads.video_seconds", "3"}};

TEST(AdService, TimelineRunsOnUnscaledTimeAndEventsArriveInFrames)
{
    auto game = boot(quick);
    auto* ads = AdService::current();
    ASSERT_NE(ads, nullptr);
    Recorder rec;
    ads->add_listener(rec);
    engine::Time::set_scale(0.0f); // a menu froze the game: adverts keep going

    ads->initialize("1234567", true);
    EXPECT_TRUE(ads->test_mode());
    game.step(7); // 0.875 s
    EXPECT_FALSE(ads->is_initialized());
    game.step(); // 1 s
    EXPECT_TRUE(ads->is_initialized());
    EXPECT_FALSE(ads->is_ready(AdService::rewarded_placement));
    game.step(4); // 1.5 s
    EXPECT_TRUE(ads->is_ready(AdService::rewarded_placement));
    EXPECT_TRUE(ads->is_ready(AdService::interstitial_placement));
    auto ready = rec.take();
    // Sorted because all three placements become ready together and their order among themselves
    // is not part of the check.
    std::sort(ready.begin(), ready.end());
    EXPECT_EQ(ready, (std::vector<std::string>{"ready Banner_Android", "ready Interstitial_Android", "ready Rewarded_Android"}));

    EXPECT_TRUE(ads->show(AdService::rewarded_placement));
    EXPECT_TRUE(rec.events.empty()) << "events are delivered in a frame, not inside the call";
    EXPECT_FALSE(ads->is_ready(AdService::rewarded_placement)) << "a shown placement is used up";
    game.step();
    EXPECT_EQ(rec.take(), (std::vector<std::string>{"started Rewarded_Android"}));
    ASSERT_TRUE(ads->playing());
    EXPECT_EQ(ads->playing()->length, 3.0);

    // The frame that delivered the start already played 0.125 s, so 22 more make 23 x 0.125 =
    // 2.875 s, one frame short of the end.
    game.step(22); // 2.875 s of video
    EXPECT_TRUE(rec.events.empty());
    game.step(); // 3 s
    EXPECT_EQ(rec.take(), (std::vector<std::string>{"finished Rewarded_Android finished"}));
    EXPECT_FALSE(ads->playing());
    // A used placement loads again after its video ends, which takes the same 0.5 s, or 4 frames.
    game.step(4);
    EXPECT_EQ(rec.take(), (std::vector<std::string>{"ready Rewarded_Android"}));
    EXPECT_EQ(engine::Time::now(), 0.0) << "game time stayed frozen";
}

TEST(AdService, OutcomeComesFromSettingsOrTheFrontEnd)
{
    for (auto [setting, expected] : {std::pair{"skipped", "skipped"}, {"failed", "failed"}, {"finished", "finished"}}) {
        SCOPED_TRACE(setting);
        auto values = quick;
        values["ads.outcome"] = setting;
        auto game = boot(values);
        auto* ads = AdService::current();
        Recorder rec;
        ads->add_listener(rec);
        ads->initialize("1", false);
        game.step(12);
        rec.take();
        ASSERT_TRUE(ads->show(AdService::interstitial_placement));
        // The video needs 24 frames, so 25 leave one spare. The placement is ready again only 4
        // frames after the end, so no ready event slips into the list.
        game.step(25);
        EXPECT_EQ(rec.take(), (std::vector<std::string>{"started Interstitial_Android",
                                                        std::string("finished Interstitial_Android ") + expected}));
    }

    auto game = boot(quick);
    auto* ads = AdService::current();
    Recorder rec;
    ads->add_listener(rec);
    ads->initialize("1", false);
    game.step(12);
    ads->show(AdService::interstitial_placement);
    game.step();
    ads->end_advert(AdResult::Skipped); // the player closed it
    game.step();
    // The list was never emptied in this part, so it still holds the ready and start events; the
    // last entry is the outcome.
    EXPECT_EQ(rec.events.back(), "finished Interstitial_Android skipped");
}

TEST(AdService, ErrorsReachTheListener)
{
    auto game = boot(quick);
    auto* ads = AdService::current();
    Recorder rec;
    ads->add_listener(rec);
    ads->add_listener(rec); // twice: still one delivery each

    // A refused show also reports a failed finish after its error, so code waiting for the outcome
    // gets one. A refused banner reports the error alone.
    EXPECT_FALSE(ads->show(AdService::rewarded_placement));
    EXPECT_FALSE(ads->show_banner(AdService::banner_placement));
    game.step();
    EXPECT_EQ(rec.take(), (std::vector<std::string>{
                              "error cannot show 'Rewarded_Android': the advertising service is not initialised",
                              "finished Rewarded_Android failed",
                              "error cannot show banner 'Banner_Android': the advertising service is not initialised"}));

    ads->initialize("1", false);
    game.step(8);
    EXPECT_FALSE(ads->show(AdService::rewarded_placement)); // initialised, not ready yet
    EXPECT_FALSE(ads->show("Nope"));
    // This is frame 9 since initialize; ready events come at frame 12, so the list holds the
    // refusals alone.
    game.step();
    EXPECT_EQ(rec.take(), (std::vector<std::string>{"error cannot show 'Rewarded_Android': the placement is not ready",
                                                    "finished Rewarded_Android failed", "error cannot show 'Nope': unknown placement",
                                                    "finished Nope failed"}));
    game.step(4);
    rec.take();
    EXPECT_TRUE(ads->show(AdService::rewarded_placement));
    EXPECT_FALSE(ads->show(AdService::interstitial_placement));
    game.step();
    // Index 1, because the start of the rewarded video, shown first, is delivered ahead of this
    // refusal.
    EXPECT_EQ(rec.take()[1], "error cannot show 'Interstitial_Android': another advert is playing");

    for (auto [values, message] : {std::pair{std::map<std::string, std::string>{{"ads.init_error", "no network"}}, "error initialisation failed: no network"}}) {
        // A second harness boots while the first is still alive, and from here current() gives the
        // service of the newer one.
        auto failing = boot(values);
        Recorder r2;
        AdService::current()->add_listener(r2);
        AdService::current()->initialize("1", false);
        failing.step(8);
        EXPECT_FALSE(AdService::current()->is_initialized());
        EXPECT_EQ(r2.take(), (std::vector<std::string>{message}));
    }
    auto no_id = boot(quick);
    Recorder r3;
    AdService::current()->add_listener(r3);
    AdService::current()->initialize("", false);
    // One frame is enough: an empty id fails without waiting out the 1 s of initialisation.
    no_id.step();
    EXPECT_EQ(r3.take(), (std::vector<std::string>{"error initialisation failed: no game id"}));
}

TEST(AdService, BannerPositionAndShow)
{
    auto game = boot(quick);
    auto* ads = AdService::current();
    ads->initialize("1", false);
    ads->initialize("2", true); // repeated: the first stays
    game.step(8);
    EXPECT_EQ(ads->game_id(), "1");
    ads->set_banner_position(engine::BannerPosition::TopCenter);
    // Only 8 frames have passed and ready events need 12, so a banner needs an initialised service
    // but not a ready placement.
    EXPECT_TRUE(ads->show_banner(AdService::banner_placement));
    EXPECT_TRUE(ads->banner_visible());
    EXPECT_EQ(ads->banner_position(), engine::BannerPosition::TopCenter);
    ads->hide_banner();
    EXPECT_FALSE(ads->banner_visible());
}

TEST(AdService, DestroyedOrFailingListenersDoNotStopDelivery)
{
    auto game = boot(quick);
    auto* ads = AdService::current();
    struct Thrower : engine::AdListener {
        void on_ad_ready(const std::string&) override { throw std::runtime_error("listener broke"); }
    } thrower;
    Recorder survivor;
    ads->add_listener(thrower);
    {
        // Destroyed at the end of this block without being removed by hand, before any event is
        // delivered; the service must not call it afterwards.
        Recorder gone;
        ads->add_listener(gone);
    }
    ads->add_listener(survivor);
    ads->initialize("1", false);
    game.step(12);
    // One ready event for each of the three placements, although thrower, registered earlier,
    // throws on every one.
    EXPECT_EQ(survivor.events.size(), 3u);
    EXPECT_TRUE(game.logged_error("listener broke"));
}

// ---- What the player sees ----

engine::GameObject* widget_at_centre(test::Harness& game)
{
    auto* ui = game.engine().service<engine::UiService>();
    return ui->widget_at(ui->screen_size() * 0.5f);
}

// A missing object or text yields a marker with the path instead of a null access, so a failed
// comparison names what was not found.
std::string text_of(test::Harness& game, const std::string& path)
{
    engine::GameObject* o = game.find(path);
    return o && o->get_component<engine::Text>() ? o->get_component<engine::Text>()->text() : "<no text at " + path + ">";
}

// Zero waits make the placements ready within two frames, and the way out appears after 2 s of a 5
// s video.
const std::map<std::string, std::string> card_timing = {
    {"ads.init_seconds", "0"}, {"ads.ready_seconds", "0"}, {"ads.video_seconds", "5"}, {"ads.skip_seconds", "2"}};

TEST(AdCard, CoversTheGameCountsDownAndItsCloseButtonSkipsTheRewardedVideo)
{
    auto game = boot(card_timing);
    auto* ads = AdService::current();
    Recorder rec;
    ads->add_listener(rec);
    ads->initialize("1234567", false);
    game.step(2);
    ASSERT_TRUE(ads->is_ready(AdService::rewarded_placement));
    EXPECT_EQ(game.find("Advert"), nullptr);

    ASSERT_TRUE(ads->show(AdService::rewarded_placement));
    game.step(); // 0.125 s of the video
    ASSERT_NE(game.find("Advert/Card"), nullptr);
    EXPECT_EQ(text_of(game, "Advert/Card/Title"), "Advert");
    // The countdown rounds up: 5 - 0.125 = 4.875 s left shows as 5, and after 2.125 s the
    // remaining 2.875 s shows as 3.
    EXPECT_EQ(text_of(game, "Advert/Card/Countdown"), "5");
    EXPECT_EQ(game.find("Advert/Card/Close"), nullptr) << "no way out before the skip time";
    engine::GameObject* top = widget_at_centre(game);
    ASSERT_NE(top, nullptr);
    // Finding the prefix at position 0 means the path starts with it, so the widget at the screen
    // centre belongs to the advert and not to the game.
    EXPECT_EQ(top->path().rfind("Advert/", 0), 0u) << top->path();

    game.run_for(2.0); // 2.125 s
    EXPECT_EQ(text_of(game, "Advert/Card/Countdown"), "3");
    EXPECT_EQ(text_of(game, "Advert/Card/Close/Label"), "Close");
    rec.take();
    ASSERT_TRUE(game.click("Advert/Card/Close"));
    game.step();
    // Only the first event is compared, since with a zero ready time the placement may report
    // ready again right after the finish.
    EXPECT_EQ(rec.take().front(), "finished Rewarded_Android skipped");
    EXPECT_EQ(game.find("Advert"), nullptr);
    EXPECT_FALSE(ads->playing());
}

TEST(AdCard, AnInterstitialPlayedToItsEndTakesItsCardAway)
{
    auto game = boot(card_timing);
    auto* ads = AdService::current();
    Recorder rec;
    ads->add_listener(rec);
    ads->initialize("1234567", false);
    game.step(2);
    ASSERT_TRUE(ads->show(AdService::interstitial_placement));
    game.run_for(3.0);
    // An interstitial labels its way out Skip, where the rewarded video says Close.
    EXPECT_EQ(text_of(game, "Advert/Card/Close/Label"), "Skip");
    EXPECT_EQ(text_of(game, "Advert/Card/Countdown"), "2");
    rec.take();
    game.run_for(2.0);
    EXPECT_EQ(rec.take().front(), "finished Interstitial_Android finished");
    EXPECT_EQ(game.find("Advert"), nullptr);
}

TEST(AdCard, TheBannerStripSitsAtTheBannerPositionWithoutTakingThePointer)
{
    auto game = boot(card_timing);
    auto* ads = AdService::current();
    ads->initialize("1234567", false);
    game.step(2);
    ads->set_banner_position(engine::BannerPosition::TopCenter);
    ASSERT_TRUE(ads->show_banner(AdService::banner_placement));
    game.step();
    engine::GameObject* strip = game.find("Advert Banner/Strip");
    ASSERT_NE(strip, nullptr);
    const engine::Rect r = engine::RectTransform::screen_rect(*strip);
    EXPECT_FLOAT_EQ(r.x + r.width * 0.5f, 640.0f);
    // Screen y grows upwards, so a strip at the top has its upper edge at 720 and one at the
    // bottom starts at 0.
    EXPECT_FLOAT_EQ(r.y + r.height, 720.0f);
    auto* ui = game.engine().service<engine::UiService>();
    EXPECT_EQ(ui->widget_at({640.0f, 700.0f}), nullptr);

    ads->set_banner_position(engine::BannerPosition::BottomCenter);
    game.step(2);
    // Looked up again, so the check does not depend on the same object surviving the move.
    strip = game.find("Advert Banner/Strip");
    ASSERT_NE(strip, nullptr);
    EXPECT_FLOAT_EQ(engine::RectTransform::screen_rect(*strip).y, 0.0f);
    ads->hide_banner();
    game.step();
    EXPECT_EQ(game.find("Advert Banner"), nullptr);
}

} // namespace
