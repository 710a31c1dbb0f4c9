#include "mission/kill_cam.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/reflection.h"
#include "engine/core/service_registry.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/kit/first_person_player.h"
#include "engine/kit/gun.h"
#include "engine/kit/touch_input.h"
#include "engine/media/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "menus/kill_cam_setting.h"
#include "mission/gui_controller.h"
#include "mission/kill_facts.h"
#include "state/game_log.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cctype>
#include <cmath>

ENGINE_REGISTER(KillCam, "KillCam")
{
    r.field("LongRange", &KillCam::LongRange);
    r.field("SlowMotion", &KillCam::SlowMotion);
    r.field("FlightSeconds", &KillCam::FlightSeconds);
    r.field("ImpactSeconds", &KillCam::ImpactSeconds);
    r.field("View", &KillCam::View);
    r.field("Bullet", &KillCam::Bullet);
    r.field("Overlay", &KillCam::Overlay);
    r.field("Caption", &KillCam::Caption);
    r.field("Hide", &KillCam::Hide);
    // Bound by the overlay's full-screen button.
    r.method("Skip", &KillCam::Skip);
}

namespace {

// Whether this run shows kill cams; decided once, when the services are installed.
class KillCamRuns final : public engine::Service {
public:
    explicit KillCamRuns(bool show) : show(show) { }
    const bool show;
};

} // namespace

ENGINE_SERVICE(KillCamRuns, 90)
{
    const std::string asked = config.value("game.kill_cam");
    return std::make_unique<KillCamRuns>(asked.empty() ? !config.headless : asked == "on");
}

namespace {

constexpr glm::vec3 up{0.0f, 1.0f, 0.0f};
// Where the camera rides relative to the round, in metres.
constexpr float ride_behind = 1.2f;
constexpr float ride_above = 0.25f;
// Where it stands to watch the impact (metres from the point struck) and how far it
// turns round it meanwhile, in degrees.
constexpr float watch_back = 6.5f;
constexpr float watch_side = 4.0f;
constexpr float watch_above = 1.5f;
constexpr float watch_turn_degrees = 35.0f;

// The point at `share` (0..1) of the path's length.
glm::vec3 along(const std::vector<glm::vec3>& path, float share)
{
    float total = 0.0f;
    for (size_t i = 1; i < path.size(); ++i)
        total += glm::length(path[i] - path[i - 1]);
    float left = std::clamp(share, 0.0f, 1.0f) * total;
    for (size_t i = 1; i < path.size(); ++i) {
        const float piece = glm::length(path[i] - path[i - 1]);
        if (left <= piece && piece > 0.0f)
            return path[i - 1] + (path[i] - path[i - 1]) * (left / piece);
        left -= piece;
    }
    return path.back();
}

// The round's heading at the end of its flight; +z for a path of no length.
glm::vec3 final_heading(const std::vector<glm::vec3>& path)
{
    for (size_t i = path.size() - 1; i > 0; --i) {
        const glm::vec3 d = path[i] - path[i - 1];
        if (glm::length(d) > 1e-4f)
            return glm::normalize(d);
    }
    return {0.0f, 0.0f, 1.0f};
}

glm::vec3 flat(glm::vec3 v)
{
    v.y = 0.0f;
    return glm::length(v) > 1e-4f ? glm::normalize(v) : glm::vec3(0.0f, 0.0f, 1.0f);
}

bool finite(glm::vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

} // namespace

bool KillCam::runs_show()
{
    engine::Engine* engine = engine::Engine::current_or_null();
    const KillCamRuns* runs = engine ? engine->service<KillCamRuns>() : nullptr;
    return runs && runs->show;
}

std::string KillCam::caption(const KillFacts& kill)
{
    std::string zone = kill.vital ? kill.zone : "long";
    if (zone == "lungs")
        zone = "lung"; // as the HUD's bonus says it
    if (!zone.empty())
        zone[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(zone[0])));
    const long metres = std::isfinite(kill.distance) ? std::lround(kill.distance) : 0;
    return zone + " shot, " + std::to_string(metres) + " m";
}

void KillCam::on_create()
{
    KillFeed::listen(*this, [this](const KillFacts& kill) { offer(kill); });
}

bool KillCam::qualifies(const KillFacts& kill) const { return kill.vital || kill.distance >= LongRange; }

float KillCam::slow_scale() const { return std::isfinite(SlowMotion) ? std::clamp(SlowMotion, 0.01f, 1.0f) : 0.2f; }

void KillCam::offer(const KillFacts& kill)
{
    if (m_playing || m_pending || !qualifies(kill) || !runs_show() || !KillCamSetting::wanted())
        return;
    std::vector<glm::vec3> path;
    for (const glm::vec3& point : kill.path.size() >= 2 ? kill.path : std::vector<glm::vec3>{kill.start, kill.impact})
        if (finite(point))
            path.push_back(point);
    if (path.size() < 2)
        return; // nothing to follow
    m_pending = std::move(path);
    m_pending_caption = caption(kill);
}

bool KillCam::may_start() const { return is_active_and_enabled() && engine::Time::scale() > 0.0f && !GUI_Controller::pause; }

void KillCam::on_frame()
{
    if (m_pending) {
        std::vector<glm::vec3> path = std::move(*m_pending);
        m_pending.reset();
        if (m_playing || !may_start())
            return;
        if (!GameLog::required(*this, View, "View", "no replay"))
            return;
        m_path = std::move(path);
        m_playing = true;
        m_clock = 0.0f;

        if (engine::Camera* main = engine::Camera::main(); main && main != View.get()) {
            m_player_camera = main;
            main->set_enabled(false);
        }
        View->game_object().set_active(true);
        View->set_enabled(true);
        for (const auto& canvas : Hide)
            if (engine::Canvas* c = canvas.get(); c && c->enabled()) {
                c->set_enabled(false);
                m_hidden.push_back(canvas);
            }
        hold_player(true);
        if (engine::Text* text = Caption.get())
            text->set_text(m_pending_caption);
        if (engine::GameObject* overlay = Overlay.get())
            overlay->set_active(true);
        if (engine::GameObject* bullet = Bullet.get())
            bullet->set_active(true);
        engine::Time::set_scale(slow_scale());
        GameLog::info(*this, "replaying: " + m_pending_caption);
        place_camera();
        return; // the key that may have fired the shot does not skip its replay
    }
    if (!m_playing)
        return;
    // Something else took over game time: a pause or end menu stopped it.
    if (GUI_Controller::pause || engine::Time::scale() != slow_scale()) {
        finish();
        return;
    }
    if (engine::TouchInput::key_down(engine::Key::Space) || engine::TouchInput::key_down(engine::Key::Enter) ||
        engine::TouchInput::button_down("Fire")) {
        Skip();
        return;
    }
    m_clock += engine::Time::unscaled_delta();
    if (m_clock >= FlightSeconds + ImpactSeconds) {
        finish();
        return;
    }
    place_camera();
}

void KillCam::place_camera()
{
    engine::Camera* view = View.get();
    if (!view || m_path.size() < 2)
        return;
    engine::Transform& camera = view->game_object().transform();
    const glm::vec3 impact = m_path.back();
    const glm::vec3 heading = final_heading(m_path);
    engine::GameObject* bullet = Bullet.get();

    if (m_clock < FlightSeconds && FlightSeconds > 0.0f) {
        // Fast out of the muzzle, slowing as it nears the animal.
        const float s = m_clock / FlightSeconds;
        const float share = 1.0f - (1.0f - s) * (1.0f - s);
        const glm::vec3 round = along(m_path, share);
        const glm::vec3 ahead = along(m_path, std::min(1.0f, share + 0.02f));
        const glm::vec3 direction = glm::length(ahead - round) > 1e-4f ? glm::normalize(ahead - round) : heading;
        camera.set_position(round - direction * ride_behind + up * ride_above);
        camera.look_at(round + direction * 10.0f);
        if (bullet) {
            bullet->transform().set_position(round);
            bullet->transform().look_at(round + direction);
        }
        return;
    }
    if (bullet && bullet->active_self())
        bullet->set_active(false);
    const float s = ImpactSeconds > 0.0f ? std::clamp((m_clock - FlightSeconds) / ImpactSeconds, 0.0f, 1.0f) : 1.0f;
    const glm::vec3 back = flat(heading);
    const glm::vec3 side = glm::normalize(glm::cross(back, up));
    const glm::quat turn = glm::angleAxis(glm::radians(watch_turn_degrees * s), up);
    const glm::vec3 offset = turn * (-back * watch_back + side * watch_side);
    camera.set_position(impact + offset + up * watch_above);
    camera.look_at(impact);
}

void KillCam::hold_player(bool hold)
{
    if (hold) {
        // Moving, looking and the guns' fire, aim and reload: the player's input does
        // nothing to the world while the replay plays. A reload under way still ends.
        auto take = [&](engine::Behaviour* b) {
            if (b && b->enabled()) {
                b->set_enabled(false);
                m_held.emplace_back(b);
            }
        };
        for (engine::FirstPersonPlayer* player : engine::find_all<engine::FirstPersonPlayer>())
            take(player);
        for (engine::WeaponRack* rack : engine::find_all<engine::WeaponRack>())
            take(rack);
        return;
    }
    for (const auto& held : m_held)
        if (engine::Behaviour* b = held.get())
            b->set_enabled(true);
    m_held.clear();
}

void KillCam::Skip()
{
    if (m_playing) {
        GameLog::info(*this, "replay skipped");
        finish();
    }
}

void KillCam::finish()
{
    m_pending.reset();
    if (!m_playing)
        return;
    m_playing = false;
    // Only our own slow motion is undone: a pause or end menu keeps its stop. Normal
    // time follows, not what was there before: a slow death the kill set off has had
    // its moment during the replay.
    if (engine::Time::scale() == slow_scale())
        engine::Time::set_scale(1.0f);
    if (engine::Camera* player = m_player_camera.get())
        player->set_enabled(true);
    m_player_camera = engine::Ref<engine::Camera>();
    if (engine::Camera* view = View.get())
        view->game_object().set_active(false);
    for (const auto& canvas : m_hidden)
        if (engine::Canvas* c = canvas.get())
            c->set_enabled(true);
    m_hidden.clear();
    hold_player(false);
    if (engine::GameObject* overlay = Overlay.get())
        overlay->set_active(false);
    if (engine::GameObject* bullet = Bullet.get())
        bullet->set_active(false);
}

void KillCam::on_disable() { finish(); }
