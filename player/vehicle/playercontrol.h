#pragma once
// The course rules of the vehicle-riding levels, on the player's vehicle: what its
// wheel and trigger meet (tiles, bombs, hurdles, checkpoints, the parking, birds,
// flip triggers), the riding sounds and the one level-end menu of a course. The
// twins differ only in the menu manager that opens that menu. Details: docs/game.md
// ("Component notes").

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/type_info.h"
#include "engine/physics/wheel_collider.h"
#include "state/content_names.h"

#include <cstdint>
#include <vector>

namespace engine {
class AudioClip;
class AudioSource;
class GameObject;
class RigidBody;
class Text;
} // namespace engine

namespace vehicle {

class CourseRules : public engine::Behaviour {
public:
    // Content fields, in the template's order.
    int32_t totalcheckpoint = 0;                       // checkpoints still to pass
    engine::TemplateRef firePrefacb;                   // fire effect at a bomb; may be empty
    engine::Ref<engine::WheelCollider> fl;             // the front wheel; may be empty
    std::vector<engine::Ref<engine::GameObject>> checkpoints; // in course order (mode 2)
    engine::Ref<engine::GameObject> level;             // the course instance (mode 2)
    std::vector<engine::Ref<engine::AudioClip>> birdssounds; // bird calls; the first three are used
    engine::Ref<engine::AudioSource> cycletyre;        // riding sound, found by tag
    engine::Ref<engine::AudioSource> cycleneutral;     // free-wheeling sound, found by tag
    engine::Ref<engine::GameObject> flipbutton;        // shown at a flip trigger
    // The front wheel's latest ground contact. `hit.collider` is only valid in the
    // frame it was read; the contact is kept as a checked reference for later use.
    engine::WheelHit hit;
    engine::Ref<engine::RigidBody> rb;                 // kept for the template; unused
    engine::Ref<engine::AudioSource> audio;            // plays the bird calls
    bool once = false;                                 // a checkpoint may be taken
    engine::Ref<engine::Text> checkpointtext;          // shows `totalcheckpoint`

    // Volume of `audio` after a bird call.
    static constexpr float bird_volume = 0.2f;
    // Time scale of the crash's slow motion.
    static constexpr float crash_time_scale = 0.3f;

    void on_create() override;
    void on_first_frame() override;
    void on_frame() override;
    void on_collision_enter(const engine::Collision& collision) override;
    void on_trigger_enter(engine::Collider& other) override;

    // The crash of a bomb or a hurdle: `Constants::hurdle` set, slow motion, and the
    // fail menu `fail_after` seconds of game time later. The vehicle's own drive
    // calls it when the vehicle falls off the course.
    void crash(float fail_after);

    // Delayed calls (`flipover` is also a button of the flip prompt).
    void OnceTrue();
    void flipover();
    void falltile();
    // The level-end menus, opened through the twin's own menu manager.
    virtual void LevelClearMenu() = 0;
    virtual void LevelFailMenu() = 0;

protected:
    // Creates the level-end menu through the twin's manager, then stops game time;
    // nothing after the first menu of this course.
    template <class Manager>
    void open_end_menu(const char* name);

private:
    void react_to_ground(engine::Collider& ground);
    void update_sounds();
    void take_checkpoint(engine::GameObject& checkpoint);
    void play_bird_call();

    engine::Ref<engine::Collider> m_contact;      // collider of the latest ground contact
    engine::Ref<engine::Collider> m_reacted_to;   // the collider under the wheel in the previous frame
    bool m_end_menu_opened = false;
};

template <class Manager>
class PlayerControlTwin : public CourseRules {
public:
    void LevelClearMenu() override { open_end_menu<Manager>(MenuTemplates::LevelClearMenu); }
    void LevelFailMenu() override { open_end_menu<Manager>(MenuTemplates::LevelFailMenu); }
};

} // namespace vehicle

class UIManager;
namespace SniperMode {
class UIManager;
}

class playercontrol final : public vehicle::PlayerControlTwin<UIManager> { };

namespace SniperMode {
class playercontrol final : public vehicle::PlayerControlTwin<SniperMode::UIManager> { };
} // namespace SniperMode
