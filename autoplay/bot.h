#pragma once
// The bot: a player that plays the shipped game through the player's door. It reads
// the screen the way a person does (which scene is on, which buttons are on screen
// and what they say, the texts shown, where an animal is relative to the camera) and
// acts only through engine::InputDriver: presses at widget centres, keys, mouse-look
// deltas and the fire button. It never calls a game component or sets a game field.
//
// Every step prints one transcript line
//     autoplay: journey=story-desert step=7 frame=1240 press "Next"
// and a step that cannot be done within its bounded number of frames throws
// `StepFailed` with the reason; the runner prints it and ends the journey.
//
// Frames pass through a `FramePump`: headless runs step the engine at a fixed 1/60 s,
// the window hands each frame to the desktop loop. Either way one frame passes per
// `next_frame()`, and input given before it reaches the game in that frame.

#include "engine/core/input.h"

#include <glm/glm.hpp>

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class CharacterDamage;
class DeviceInput;
class Engine;
class FirstPersonPlayer;
class GameObject;
class Gun;
class InputDriver;
} // namespace engine

namespace autoplay {

class Transcript;

// A step could not be done; `what()` is the reason, in one sentence.
struct StepFailed : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class FramePump {
public:
    virtual ~FramePump() = default;
    // Runs one frame.
    virtual void next_frame() = 0;
};

// A button as the player sees it: its label (the text on it, else its object's name)
// and whether a click on it would be delivered now ("" when it would).
struct ButtonOnScreen {
    std::string label;
    std::string path;
    engine::GameObject* object = nullptr;
    std::string blocker;
};

class Bot {
public:
    // Frame bounds of the waits, in frames of 1/60 s.
    static constexpr int short_wait = 180;   // a menu reacting to a press
    static constexpr int scene_wait = 900;   // a scene switch (splash, loading screens)
    // Frames a button is on screen before the bot presses it.
    static constexpr int settle_frames = 3;
    // Frames between two clicks of the fire button while hunting.
    static constexpr int shot_interval_frames = 10;

    Bot(engine::Engine& engine, engine::InputDriver& door, FramePump& pump, Transcript& transcript,
        std::string journey);

    engine::Engine& engine() { return m_engine; }
    engine::InputDriver& door() { return m_door; }
    const std::string& journey() const { return m_journey; }
    int frame() const { return m_frame; }

    // ---- What the screen shows ----
    const std::string& scene() const;
    // Buttons on screen, topmost first.
    std::vector<ButtonOnScreen> buttons() const;
    // The topmost button on screen whose label is `label` (case-insensitive); with
    // `within`, only buttons under the object at that path. Empty when there is none.
    std::optional<ButtonOnScreen> button(std::string_view label, std::string_view within = {}) const;
    // Whether a text on screen contains `text` (case-insensitive).
    bool shows_text(std::string_view text) const;
    // The text of the Text widget at `path` ("" when there is none or it is hidden).
    std::string text_at(std::string_view path) const;
    // The labels of the buttons on screen, for failure reasons: "Play", "Back".
    std::string describe_screen() const;
    // Whether the game has the pointer (play) and a first-person player is running.
    bool in_play() const;

    // ---- Steps: each prints one line; a failure throws StepFailed ----
    void note(const std::string& text);
    // Lets `frames` frames pass.
    void idle(int frames, const std::string& why);
    void wait_scene(const std::string& name, int max_frames = scene_wait);
    void wait_until(const std::string& what, const std::function<bool()>& done, int max_frames = short_wait);
    void wait_text(const std::string& text, int max_frames = short_wait);
    void wait_button(const std::string& label, int max_frames = short_wait);
    // Waits for the button to be pressable, presses it and lets the frame that
    // delivers the press run.
    void press(const std::string& label, int max_frames = short_wait, std::string_view within = {});
    // Presses the button `find` finds, waiting for it as `press` does.
    void press_found(const std::string& what, const std::function<std::optional<ButtonOnScreen>()>& find,
                     int max_frames = short_wait);
    // The same for a button known by where it is (an icon without a label).
    void press_path(const std::string& path, int max_frames = short_wait);
    // Presses a key for one frame.
    void tap(engine::Key key, const std::string& name);
    // Checks what the screen shows; fails the step with `detail` when `ok` is false.
    void check(const std::string& what, bool ok, const std::string& detail = "");
    // Hunts: turns towards the nearest animal it can see with mouse-look deltas,
    // correcting every frame, and fires when the crosshair is on it, until `done`
    // holds (a menu shows, a counter reads 0). Walks towards animals it cannot see.
    void hunt(const std::string& what, const std::function<bool()>& done, int max_frames);
    // How the bot holds its aim on a target: it always allows for the round's drop
    // and the target's movement; into the wind too, unless a journey wants to see a
    // shot blown off.
    enum class WindHold { Into, Ignore };
    struct AimedShot {
        bool struck = false;  // the round landed on the target (or one of its parts)
        glm::vec3 point{0.0f}; // where it landed
        float distance = 0.0f;
    };
    // One aimed shot at `target`: turns to hold for `point()` (asked again every
    // frame, as the target moves), fires once the crosshair is within `radius`
    // metres of the hold, and waits for the round to land.
    AimedShot take_shot(const std::string& what, const engine::CharacterDamage& target,
                        const std::function<glm::vec3()>& point, WindHold wind, float radius, int max_frames = 600);
    // Walks backwards (S held) facing `target` until `done` holds.
    void back_off(const std::string& what, const engine::CharacterDamage& target, const std::function<bool()>& done,
                  int max_frames);
    // The nearest living animal the player can see (a clear line to its body), and
    // every living animal; none outside play.
    engine::CharacterDamage* animal_in_sight() const;
    std::vector<engine::CharacterDamage*> animals() const;
    // The running player's selected gun; null when none.
    engine::Gun* gun() const;
    // The eye of the running player (the view's position); none outside play.
    std::optional<glm::vec3> eye() const;
    // Where the bot aims on an animal: the middle of its body.
    static glm::vec3 body_of(const engine::CharacterDamage& animal);
    // Walks at the nearest animal without firing (W held, turning towards it) until
    // `done` holds: a player meeting predators unarmed.
    void walk_into_animals(const std::string& what, const std::function<bool()>& done, int max_frames);

    // Lets one frame run without printing a line.
    void next_frame();

private:
    std::string prefix() const;
    // A video advert's card covers the screen at some menu changes; like a player,
    // the bot presses its Skip button once it shows. True when it pressed it.
    bool skip_advert();
    [[noreturn]] void fail(const std::string& what, const std::string& reason);
    engine::FirstPersonPlayer* player() const;
    engine::CharacterDamage* pick_target(glm::vec3 eye) const;
    // Mouse-look towards `point` for one frame; returns the remaining angle (degrees).
    float turn_towards(const engine::FirstPersonPlayer& player, glm::vec3 point);
    // Where to put the crosshair so that the selected gun's round from `eye` lands on
    // `point` of a target moving at `velocity`.
    glm::vec3 hold_point(glm::vec3 eye, glm::vec3 point, glm::vec3 velocity, WindHold wind) const;
    // Whether the crosshair is within `radius` metres of `hold`, `distance` away.
    bool steady_on(const engine::FirstPersonPlayer& player, glm::vec3 hold, float distance, float radius) const;
    // Whether a round fired along `forward` now would land on `target`, `distance` away.
    bool round_reaches(glm::vec3 eye, glm::vec3 forward, float distance, const engine::CharacterDamage& target) const;
    // The target's velocity, from where it was the frame before (zero for a new target).
    glm::vec3 track(const void* target, glm::vec3 point);

    engine::Engine& m_engine;
    engine::InputDriver& m_door;
    FramePump& m_pump;
    Transcript& m_transcript;
    std::string m_journey;
    int m_frame = 0;
    int m_step = 0;
    struct Tracked {
        const void* target = nullptr;
        glm::vec3 point{0.0f};
        double at = -1.0;
        glm::vec3 velocity{0.0f};
    } m_tracked;
};

} // namespace autoplay
