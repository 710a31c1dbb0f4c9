/*
 * Plays out an advertising service on its own clock: initialisation takes a set time, placements
 * then load, and a video runs for a set length before its result is reported. Calls such as show
 * only change state and queue events. Each frame, advance moves the clock, settles what has come
 * due and delivers the queue, and sync_screens then makes the card and banner match the state. A
 * video placement goes from loading to ready to playing and back to loading.
 */
#include "engine/kit/ad_service.h"

#include "engine/core/engine.h"
#include "engine/core/guard.h"
#include "engine/core/log.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/overlay.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

#include <algorithm>
#include <cmath>

namespace engine {

const char* to_string(AdResult result)
{
    switch (result) {
    case AdResult::Failed:
        return "failed";
    case AdResult::Skipped:
        return "skipped";
    case AdResult::Finished:
        return "finished";
    }
    // A value outside the enumeration reads as a failure.
    return "failed";
}

AdListener::~AdListener()
{
    // The listener holds only a weak link to the list, so lock gives null once the service is gone
    // and the two may be destroyed in either order.
    if (auto registry = m_registry.lock())
        std::erase(*registry, this);
}

AdService::AdService() : AdService(Settings{}) { }

AdService::AdService(Settings settings) : m_settings(std::move(settings))
{
    // Enters the three known placements as not ready. Initialisation later walks this map to
    // decide what to load.
    for (const char* p : {banner_placement, interstitial_placement, rewarded_placement})
        m_ready.emplace(p, false);
}

AdService::~AdService() = default;

AdService* AdService::current()
{
    Engine* engine = Engine::current_or_null();
    return engine ? engine->service<AdService>() : nullptr;
}

void AdService::initialize(std::string_view game_id, bool test_mode)
{
    // A repeated call while starting or ready changes nothing, but a call after a failure tries
    // again.
    if (m_state == State::Initializing || m_state == State::Ready)
        return;
    if (game_id.empty()) {
        m_state = State::Failed;
        queue(Event::Kind::Error, "initialisation failed: no game id");
        return;
    }
    m_game_id = game_id;
    m_test_mode = test_mode;
    m_state = State::Initializing;
    // Due times are kept in clock seconds and compared in advance, so nothing completes unless
    // advance is called.
    m_ready_at = m_clock + m_settings.init_seconds;
}

void AdService::add_listener(AdListener& listener)
{
    // A listener registered twice is stored once, so it hears each event once.
    if (std::find(m_listeners->begin(), m_listeners->end(), &listener) == m_listeners->end())
        m_listeners->push_back(&listener);
    listener.m_registry = m_listeners;
}

void AdService::remove_listener(AdListener& listener)
{
    std::erase(*m_listeners, &listener);
    // The link is cleared only when it points at this service's list. A listener since added to
    // another service keeps that link, which its destructor needs.
    if (listener.m_registry.lock() == m_listeners)
        listener.m_registry.reset();
}

bool AdService::is_ready(std::string_view placement) const
{
    auto it = m_ready.find(placement);
    return m_state == State::Ready && it != m_ready.end() && it->second;
}

bool AdService::known_video(std::string_view placement) const
{
    return placement == interstitial_placement || placement == rewarded_placement;
}

// Queues the error first and then a failed finish, so a listener waiting for the end of an advert
// also hears one when the show is refused.
void AdService::fail_show(std::string_view placement, const std::string& message)
{
    queue(Event::Kind::Error, "cannot show '" + std::string(placement) + "': " + message);
    queue(Event::Kind::Finished, std::string(placement), AdResult::Failed);
}

bool AdService::show(std::string_view placement, const AdShowOptions& options)
{
    (void)options;
    // Checks run from the service to the placement to its readiness, so the message names the
    // broadest cause. A playing advert is tested before readiness, because the placement being
    // played is itself no longer ready.
    if (m_state != State::Ready) {
        fail_show(placement, "the advertising service is not initialised");
        return false;
    }
    if (placement == banner_placement) {
        fail_show(placement, "it is a banner placement (use the banner calls)");
        return false;
    }
    if (!known_video(placement)) {
        fail_show(placement, "unknown placement");
        return false;
    }
    if (m_playing) {
        fail_show(placement, "another advert is playing");
        return false;
    }
    if (!is_ready(placement)) {
        fail_show(placement, "the placement is not ready");
        return false;
    }
    // Showing uses up the readiness; it returns only after end_advert has queued the placement for
    // loading again.
    m_ready[std::string(placement)] = false;
    m_playing = Playing{std::string(placement), 0.0, m_settings.video_seconds};
    queue(Event::Kind::Started, std::string(placement));
    return true;
}

std::optional<AdService::Playing> AdService::playing() const { return m_playing; }

void AdService::end_advert(AdResult result)
{
    // Makes a late call harmless, such as a press on the close button after the advert has already
    // ended.
    if (!m_playing)
        return;
    // The name is moved out before reset destroys the record that holds it.
    std::string placement = std::move(m_playing->placement);
    m_playing.reset();
    queue(Event::Kind::Finished, placement, result);
    // Loading starts again whatever the result was, including a skip.
    m_loading[placement] = m_clock + m_settings.ready_seconds;
}

bool AdService::show_banner(std::string_view placement)
{
    if (m_state != State::Ready) {
        // Banner refusals queue an error only, with no finish event, unlike those of show.
        queue(Event::Kind::Error, "cannot show banner '" + std::string(placement) + "': the advertising service is not initialised");
        return false;
    }
    if (placement != banner_placement) {
        queue(Event::Kind::Error, "cannot show banner '" + std::string(placement) + "': unknown banner placement");
        return false;
    }
    // Sets the wish only; the strip is built by the next sync_screens.
    m_banner_visible = true;
    return true;
}

void AdService::queue(Event::Kind kind, std::string text, AdResult result) { m_events.push_back({kind, std::move(text), result}); }

void AdService::advance(double unscaled_seconds)
{
    // Zero or negative time leaves the clock where it is, so due times never move further away.
    if (unscaled_seconds > 0.0)
        m_clock += unscaled_seconds;
    if (m_state == State::Initializing && m_clock >= m_ready_at) {
        if (!m_settings.init_error.empty()) {
            m_state = State::Failed;
            queue(Event::Kind::Error, "initialisation failed: " + m_settings.init_error);
        } else {
            m_state = State::Ready;
            // Loading counts from the moment initialisation is noticed. With 1 second to
            // initialise and 2 to load, placements come due about 3 seconds after initialize. With
            // a load time of 0 they become ready in this same call, because the loading loop runs
            // below.
            for (auto& [placement, ready] : m_ready)
                m_loading[placement] = m_clock + m_settings.ready_seconds;
        }
    }
    if (m_playing) {
        // Adds the whole step and ends the advert at or past its length, so a long frame may
        // finish it in one call.
        m_playing->elapsed += std::max(unscaled_seconds, 0.0);
        if (m_playing->elapsed >= m_playing->length)
            end_advert(m_settings.outcome);
    }
    // erase returns the next entry, so the iterator moves on by hand only when nothing was
    // removed.
    for (auto it = m_loading.begin(); it != m_loading.end();) {
        if (m_state == State::Ready && it->second <= m_clock) {
            m_ready[it->first] = true;
            queue(Event::Kind::Ready, it->first);
            it = m_loading.erase(it);
        } else {
            ++it;
        }
    }
    // Comes last so that everything settled in this step is heard in the same call.
    deliver();
}

void AdService::frame_start()
{
    Engine* engine = Engine::current_or_null();
    // Unscaled time keeps adverts running when game time is slowed or paused. Without an engine
    // the step is zero, yet queued events are still delivered.
    advance(engine ? engine->time().unscaled_delta() : 0.0);
    // Runs after delivery, so an advert that a listener starts in response to an event gets its
    // card in the same frame.
    if (engine)
        sync_screens();
}

// ---------------------------------------------------------------------------
// The advert card and the banner strip

void AdService::build_card()
{
    // Needs a playing advert; sync_screens checks for one before calling.
    const bool rewarded = m_playing->placement == rewarded_placement;
    GameObject& root = overlay::screen("Advert", overlay::advert_order, {0.03f, 0.04f, 0.06f, 0.97f});
    GameObject& card = overlay::panel(root, "Card", {620.0f, 360.0f}, {0.0f, 0.0f}, {0.16f, 0.2f, 0.27f, 1.0f}, "panel");
    overlay::label(card, "Title", "Advert", 44, {580.0f, 60.0f}, {0.0f, 120.0f});
    overlay::label(card, "Kind", rewarded ? "Rewarded video: watch it to the end for your reward" : "Video advert", 20, {580.0f, 34.0f},
                   {0.0f, 68.0f}, {0.8f, 0.85f, 0.9f, 1.0f});
    // Starts empty, as sync_screens fills in the number right after building the card.
    m_countdown = &overlay::label(card, "Countdown", "", 64, {300.0f, 80.0f}, {0.0f, -4.0f}, {1.0f, 0.85f, 0.35f, 1.0f});
    Button& close = overlay::button(card, "Close", rewarded ? "Close" : "Skip", {220.0f, 60.0f}, {0.0f, -115.0f}, {0.55f, 0.58f, 0.62f, 1.0f});
    // Ends the advert this service shows now; the service outlives every widget, and
    // the card is removed on the next frame's sync.
    close.on_click().add_listener([this] { end_advert(AdResult::Skipped); });
    m_close = &close.game_object();
    // Hidden until the advert has run for skip_seconds; sync_screens then switches it on.
    m_close->set_active(false);
    m_card = &root;
}

void AdService::sync_screens()
{
    Engine& engine = Engine::current();
    if (m_playing && !m_card)
        build_card();
    if (!m_playing && m_card) {
        engine.destroy(*m_card);
        m_card = nullptr;
    }
    if (m_playing) {
        const double left = std::max(0.0, m_playing->length - m_playing->elapsed);
        // Rounds up, so 4.2 seconds left shows 5 and 0 appears only when no time remains.
        if (Text* countdown = m_countdown.get())
            countdown->set_text(std::to_string(static_cast<long long>(std::ceil(left))));
        if (GameObject* close = m_close.get(); close && !close->active_self() && m_playing->elapsed >= m_settings.skip_seconds)
            close->set_active(true);
    }

    // A moved banner is destroyed here and built afresh below in the same call, so a change of
    // position needs no separate path.
    if (m_banner && (!m_banner_visible || m_banner_drawn_at != m_banner_position)) {
        engine.destroy(*m_banner);
        m_banner = nullptr;
    }
    if (m_banner_visible && !m_banner) {
        GameObject& root = overlay::screen("Advert Banner", overlay::banner_order, {0.0f, 0.0f, 0.0f, 0.0f});
        GameObject& strip = overlay::panel(root, "Strip", {320.0f, 50.0f}, {0.0f, 0.0f}, {0.95f, 0.95f, 0.92f, 1.0f});
        // A banner sits over the game without blocking it.
        strip.get_component<Image>()->set_raycast_target(false);
        auto* rect = strip.get_component<RectTransform>();
        const int p = static_cast<int>(m_banner_position);
        // The position is used by its number: 0 and 3 take the left edge, 2 and 5 the right, the
        // rest the middle. Apart from Center, numbers up to 2 get y 1 and higher ones y 0, so 2
        // gives (1, 1). Reordering the enumeration would move banners.
        const float x = p == 0 || p == 3 ? 0.0f : p == 2 || p == 5 ? 1.0f : 0.5f;
        const float y = m_banner_position == BannerPosition::Center ? 0.5f : p <= 2 ? 1.0f : 0.0f;
        // Anchors and pivot share one point, so a zero offset sets the strip flush against its
        // edge or corner and inside the screen.
        rect->set_anchors({x, y}, {x, y});
        rect->set_pivot({x, y});
        rect->set_anchored_position({0.0f, 0.0f});
        overlay::label(strip, "Label", "Advert", 22, {300.0f, 40.0f}, {0.0f, 0.0f}, {0.2f, 0.2f, 0.25f, 1.0f});
        m_banner = &root;
        // Remembered so that a later change of position can be noticed.
        m_banner_drawn_at = m_banner_position;
    }
}

void AdService::deliver()
{
    // Events queued by a listener while this runs wait for the next delivery.
    std::vector<Event> events = std::exchange(m_events, {});
    for (const Event& e : events) {
        // Iterates over a copy because a listener may add or remove listeners during its call,
        // which would invalidate iterators. The copy is taken for each event, so one added during
        // an event hears the next.
        std::vector<AdListener*> snapshot = *m_listeners;
        for (AdListener* l : snapshot) {
            // Skip listeners removed (or destroyed) by an earlier call.
            if (std::find(m_listeners->begin(), m_listeners->end(), l) == m_listeners->end())
                continue;
            guarded(nullptr, "advertising listener", [&] {
                switch (e.kind) {
                case Event::Kind::Ready:
                    l->on_ad_ready(e.text);
                    break;
                case Event::Kind::Error:
                    l->on_ad_error(e.text);
                    break;
                case Event::Kind::Started:
                    l->on_ad_started(e.text);
                    break;
                case Event::Kind::Finished:
                    l->on_ad_finished(e.text, e.result);
                    break;
                }
            });
        }
    }
}

namespace {

// Reads a setting as seconds. A missing value falls back silently, an unusable one falls back with
// a warning.
double seconds_value(const ServiceConfig& config, const std::string& key, double fallback)
{
    std::string v = config.value(key);
    if (v.empty())
        return fallback;
    try {
        size_t used = 0;
        double d = std::stod(v, &used);
        // The whole text must be used: "5s" parses as 5 but uses one character of two, so it is
        // refused, as are negative numbers. Text that stod cannot read throws and ends at the same
        // warning.
        if (used == v.size() && d >= 0.0)
            return d;
    } catch (const std::exception&) {
    }
    Log::warning("service setting " + key + " = '" + v + "' is not a number of seconds; " + std::to_string(fallback) + " is used");
    return fallback;
}

} // namespace

ENGINE_SERVICE(AdService, 30)
{
    AdService::Settings s;
    // Each current member is passed as its own fallback, so a missing setting keeps the default
    // from Settings.
    s.init_seconds = seconds_value(config, "ads.init_seconds", s.init_seconds);
    s.ready_seconds = seconds_value(config, "ads.ready_seconds", s.ready_seconds);
    s.video_seconds = seconds_value(config, "ads.video_seconds", s.video_seconds);
    s.skip_seconds = seconds_value(config, "ads.skip_seconds", s.skip_seconds);
    // An unknown word only warns and leaves the default outcome in place.
    std::string outcome = config.value("ads.outcome", "finished");
    if (outcome == "skipped")
        s.outcome = AdResult::Skipped;
    else if (outcome == "failed")
        s.outcome = AdResult::Failed;
    else if (outcome != "finished")
        Log::warning("service setting ads.outcome = '" + outcome + "' is not finished, skipped or failed; finished is used");
    // Any text here makes initialisation end in failure with that text as the reason, once the
    // initialisation time has passed.
    s.init_error = config.value("ads.init_error");
    return std::make_unique<AdService>(s);
}

} // namespace engine
