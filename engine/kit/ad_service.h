#pragma once
// The video-advertising service: a stand-in with the shape the game expects of an
// advertising network. It is initialised with a game id and a test flag, offers the
// placements "Banner_Android", "Interstitial_Android" and "Rewarded_Android", plays
// a video advert of a set length and reports how it ended, and shows a banner.
//
//     auto* ads = engine::AdService::current();
//     ads->add_listener(*this);              // an AdListener
//     ads->initialize("1234567", /*test_mode=*/true);
//     ...
//     if (ads->is_ready("Rewarded_Android")) ads->show("Rewarded_Android");
//
// Time: the service runs on unscaled time (menus set the time scale to 0 while an
// advert plays), advanced in its `frame_start`. Timeline:
//   initialize -> initialised after "ads.init_seconds"; then every placement becomes
//   ready after "ads.ready_seconds" (listener: ready). show -> started at once
//   (listener: started), finished after "ads.video_seconds" with the outcome
//   "ads.outcome" (listener: finished). A shown video placement is used up: it is
//   ready again "ads.ready_seconds" after the advert ended.
//
// Listener events are queued and delivered on the main thread in the service's
// `frame_start`, in the order they happened, never from inside a call to the
// service. A listener that is destroyed stops receiving events by itself.
//
// Service config keys (all optional):
//   "ads.init_seconds"  (default 1)    delay from `initialize` to initialised
//   "ads.ready_seconds" (default 2)    delay until a placement is ready (again)
//   "ads.video_seconds" (default 5)    length of a video advert
//   "ads.outcome"       (default "finished"; "skipped", "failed")
//   "ads.skip_seconds"  (default 3)    when the card's close button appears
//   "ads.init_error"    when set, initialisation fails with this message
// Errors (reported to the listener with a message): initialising without a game id,
// a failed initialisation, showing before initialisation, an unknown or not yet
// ready placement, or a second advert while one plays; a failed show also ends with
// finished(Failed).
//
// What the player sees (engine/ui/overlay.h; the same objects headless): while a
// video plays, a full-screen card "Advert" (it takes the pointer) with the title
// "Advert", what kind of advert it is, the whole seconds left ("Advert/Card/
// Countdown") and, from "ads.skip_seconds" on, a button "Advert/Card/Close" ("Skip"
// for an interstitial, "Close" for a rewarded video) that ends the advert as
// skipped, which pays no reward. While the banner is shown, a strip "Advert Banner/
// Strip" at the banner position, drawn over the game without taking the pointer.

#include "engine/core/ref.h"
#include "engine/core/service.h"
#include "engine/core/service_registry.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class GameObject;
class Text;

enum class AdResult { Failed, Skipped, Finished };
enum class BannerPosition { TopLeft, TopCenter, TopRight, BottomLeft, BottomCenter, BottomRight, Center };

const char* to_string(AdResult result);

struct AdShowOptions {
    // An id the game may attach to a rewarded view for server-side checks. The
    // stand-in accepts it and does nothing with it.
    std::string server_id;
};

class AdService;

// Receives the service's events on the main thread. Unregisters itself when
// destroyed.
class AdListener {
public:
    virtual ~AdListener();
    virtual void on_ad_ready(const std::string& placement) { }
    virtual void on_ad_error(const std::string& message) { }
    virtual void on_ad_started(const std::string& placement) { }
    virtual void on_ad_finished(const std::string& placement, AdResult result) { }

private:
    friend class AdService;
    std::weak_ptr<std::vector<AdListener*>> m_registry;
};

class AdService final : public Service {
public:
    struct Settings {
        double init_seconds = 1.0;
        double ready_seconds = 2.0;
        double video_seconds = 5.0;
        double skip_seconds = 3.0;
        AdResult outcome = AdResult::Finished;
        std::string init_error;
    };

    static constexpr const char* banner_placement = "Banner_Android";
    static constexpr const char* interstitial_placement = "Interstitial_Android";
    static constexpr const char* rewarded_placement = "Rewarded_Android";

    AdService();
    explicit AdService(Settings settings);
    ~AdService() override;

    // Starts initialisation. Calling it again while initialising or initialised
    // changes nothing (the first game id and test flag stay).
    void initialize(std::string_view game_id, bool test_mode);
    bool is_initialized() const { return m_state == State::Ready; }
    bool test_mode() const { return m_test_mode; }
    const std::string& game_id() const { return m_game_id; }

    // Registering twice has no effect.
    void add_listener(AdListener& listener);
    void remove_listener(AdListener& listener);

    bool is_ready(std::string_view placement) const;
    // Shows a video placement (see the timeline above). Returns whether it started.
    bool show(std::string_view placement, const AdShowOptions& options = {});

    struct Playing {
        std::string placement;
        double elapsed = 0.0; // unscaled seconds
        double length = 0.0;
    };
    // The advert on screen, if any.
    std::optional<Playing> playing() const;
    // Ends the advert on screen now with `result` (the front end's close button).
    void end_advert(AdResult result);

    void set_banner_position(BannerPosition position) { m_banner_position = position; }
    BannerPosition banner_position() const { return m_banner_position; }
    // Shows the banner placement; an error before initialisation.
    bool show_banner(std::string_view placement);
    void hide_banner() { m_banner_visible = false; }
    bool banner_visible() const { return m_banner_visible; }

    Settings& settings() { return m_settings; }

    // Advances the service's clock by `unscaled_seconds` and delivers queued events.
    // `frame_start` calls it with the frame's unscaled time.
    void advance(double unscaled_seconds);
    void frame_start() override;

    static AdService* current();

private:
    enum class State { Uninitialized, Initializing, Ready, Failed };
    struct Event {
        enum class Kind { Ready, Error, Started, Finished } kind;
        std::string text;
        AdResult result = AdResult::Failed;
    };
    void queue(Event::Kind kind, std::string text, AdResult result = AdResult::Failed);
    void fail_show(std::string_view placement, const std::string& message);
    void deliver();
    bool known_video(std::string_view placement) const;
    // Builds, updates and removes the advert card and the banner strip to match
    // what is playing and shown.
    void sync_screens();
    void build_card();

    Settings m_settings;
    State m_state = State::Uninitialized;
    std::string m_game_id;
    bool m_test_mode = false;
    double m_clock = 0.0;
    double m_ready_at = 0.0; // when initialisation completes
    // Video placements: when each becomes ready (absent: not loading), and which are.
    std::map<std::string, double, std::less<>> m_loading;
    std::map<std::string, bool, std::less<>> m_ready;
    std::optional<Playing> m_playing;
    BannerPosition m_banner_position = BannerPosition::BottomCenter;
    bool m_banner_visible = false;
    std::vector<Event> m_events;
    Ref<GameObject> m_card;
    Ref<Text> m_countdown;
    Ref<GameObject> m_close;
    Ref<GameObject> m_banner;
    BannerPosition m_banner_drawn_at = BannerPosition::BottomCenter;
    std::shared_ptr<std::vector<AdListener*>> m_listeners = std::make_shared<std::vector<AdListener*>>();
};

} // namespace engine
