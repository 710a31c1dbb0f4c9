#pragma once
// The kill cam: a kill at long range or in a vital zone is replayed by a camera that
// rides the round from the muzzle to the animal and then watches it fall, in slow
// motion. One per mission scene that wants it; a scene without one never replays.
// When it plays, what it changes and how it ends: docs/game.md ("The kill cam").
//
// Content: {"type": "KillCam", "LongRange": 60, "View": "@KillCam/View#Camera",
//           "Overlay": "@KillCam/Overlay", "Hide": ["@Canvas#Canvas"], ...}

#include "engine/core/component.h"
#include "engine/core/ref.h"

#include <glm/vec3.hpp>

#include <optional>
#include <string>
#include <vector>

struct KillFacts;

namespace engine {
class Camera;
class Canvas;
class GameObject;
class Text;
} // namespace engine

class KillCam final : public engine::Behaviour {
public:
    float LongRange = 60.0f;    // metres: a kill at least this far away is replayed
    float SlowMotion = 0.2f;    // game time scale during the replay, clamped to [0.01, 1]
    float FlightSeconds = 1.4f; // real seconds the round's flight takes on screen
    float ImpactSeconds = 1.6f; // real seconds spent watching the animal after the hit
    engine::Ref<engine::Camera> View;        // the replay's camera, on an inactive object tagged "MainCamera"; required
    engine::Ref<engine::GameObject> Bullet;  // the round's model flown ahead of the camera; may be unset
    engine::Ref<engine::GameObject> Overlay; // caption and full-screen Skip button, inactive at start; may be unset
    engine::Ref<engine::Text> Caption;       // "Heart shot, 142 m"; may be unset
    std::vector<engine::Ref<engine::Canvas>> Hide; // canvases not drawn during the replay (the HUD); entries may be unset

    void on_create() override;
    void on_frame() override;
    void on_disable() override;

    // Ends the replay at once (the overlay's Skip button; Space, Enter and the fire action do too).
    void Skip();
    bool playing() const { return m_playing; }

    // Whether `kill` is one to replay: a vital zone, or at least `LongRange` away.
    bool qualifies(const KillFacts& kill) const;

    // Whether this run shows kill cams at all: a game in a window does; a headless run
    // (tests, `hunt run`, the autoplay bot) only when its service value "game.kill_cam"
    // is "on"; "off" turns them off in a window too.
    static bool runs_show();
    // The caption of a kill: "Heart shot, 142 m", "Long shot, 75 m".
    static std::string caption(const KillFacts& kill);

private:
    // A published kill: kept, and started at the next frame, once the death step and
    // whatever it set off (a slow death, the kill's bonus) are over.
    void offer(const KillFacts& kill);
    // Whether a replay may start now (the switch, the run, time running, no pause).
    bool may_start() const;
    void finish();
    void place_camera();
    // Stops (or gives back) the player's hold on the world: moving, looking, firing.
    void hold_player(bool hold);
    float slow_scale() const;

    bool m_playing = false;
    std::optional<std::vector<glm::vec3>> m_pending; // the flight of a kill waiting for the next frame
    std::string m_pending_caption;
    float m_clock = 0.0f; // real seconds since the replay began
    std::vector<glm::vec3> m_path;
    engine::Ref<engine::Camera> m_player_camera;
    std::vector<engine::Ref<engine::Canvas>> m_hidden;    // the `Hide` canvases this replay switched off
    std::vector<engine::Ref<engine::Behaviour>> m_held;   // the player's controls this replay switched off
};
