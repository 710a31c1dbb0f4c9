#pragma once
// What a shot looks like from behind the gun: the weapon model kicks back and up and
// eases back, a flash shows at the muzzle, a puff rises where the round landed, and a
// hit mark shows on the interface when the round hit something that took the damage.
//
// `ShotFeedback` sits on a `WeaponRack`'s object and watches the rack's guns: each gun
// counts its shots and its rounds that landed, and a new count after the frame's
// behaviours have run (the rack fires in its own frame) is one new shot to show: the
// kick and flash when it is fired, the puff and hit mark when it lands. Nothing here changes what a
// shot does; it only adds short-lived objects and moves the model.
//
//   - The model is the child of the gun named `model` ("Model"). Its pose in content
//     is its rest pose; a shot moves it by `recoil_offset` (metres, in its parent's
//     axes) and turns it muzzle-up by `recoil_degrees`, at once, and it returns to
//     rest over `recoil_seconds` of game time (so a paused game holds the pose).
//     While the gun aims (the scope is up) its renderers are off; the scope overlay
//     shows instead.
//   - The flash (`muzzle_flash`, a template; may be empty) is made as a child of the
//     gun at the model's muzzle: its "Muzzle" child object, else the "Muzzle" node
//     of the model file it draws, else `muzzle_distance` metres ahead of its
//     origin. Not while aiming.
//   - The puff is `hit_puff` when something took the damage (an animal), else
//     `ground_puff` (the ground, a rock); made at the hit point, turned to face the
//     shooter, and larger the farther it is (`puff_distance`). Either may be
//     empty. Templates should remove themselves (`Fade`).
//   - The hit mark (`hit_mark`, an interface object; may be empty) is switched on for
//     `hit_mark_seconds` of game time after a hit that took the damage.
//
// Content:
//   {"type": "ShotFeedback", "muzzle_flash": {"template": "Effects/MuzzleFlash"},
//    "ground_puff": {"template": "Effects/DustPuff"}, "hit_puff": {"template":
//    "Effects/BloodPuff"}, "hit_mark": "@Canvas/Gameplay/HitMark"}

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/type_info.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <string>
#include <vector>

namespace engine {

class GameObject;
class Gun;
class WeaponRack;

class ShotFeedback final : public Behaviour {
public:
    // Name of the child of each gun that holds its model.
    std::string model = "Model";
    // The kick: back (-Z) and a little up, in metres, and the muzzle's climb.
    glm::vec3 recoil_offset{0.0f, 0.012f, -0.07f};
    float recoil_degrees = 5.0f;
    // Game seconds from the kick back to the rest pose.
    float recoil_seconds = 0.3f;
    // Templates; each may be empty.
    TemplateRef muzzle_flash;
    TemplateRef ground_puff;
    TemplateRef hit_puff;
    // A puff far away is made larger so that it still shows: its content scale
    // times 1 + distance / `puff_distance` (metres; 0 or less keeps it as made).
    float puff_distance = 40.0f;
    // Metres ahead of the model's origin where the flash shows when the model has no
    // "Muzzle" child.
    float muzzle_distance = 0.8f;
    // The interface object shown after a hit; may be empty.
    Ref<GameObject> hit_mark;
    float hit_mark_seconds = 0.35f;

    // How far through its recoil the model of gun `index` is: 0 at rest, 1 at the
    // full kick (for tests and for the look of a model).
    float recoil_of(int index) const;

    void on_first_frame() override;
    void after_frame() override;
    void on_disable() override;

private:
    // A gun's model and what the feedback knows about it.
    struct Tracked {
        Ref<GameObject> gun_object;
        Ref<GameObject> model;
        glm::vec3 rest_position{0.0f};
        glm::quat rest_rotation{1.0f, 0.0f, 0.0f, 0.0f};
        int shots_seen = 0;
        int landings_seen = 0;
        double kicked_at = -1.0; // game time of the last kick; negative: at rest
        bool hidden = false;     // its renderers are off while aiming
    };

    WeaponRack* rack() const;
    Tracked* track(Gun& gun);
    // The kick and the flash, when the gun fires.
    void show_shot(Tracked& tracked, const Gun& gun, double now);
    // The puff and the hit mark, when the round lands (at once for an instant gun).
    void show_landing(const Gun& gun, double now);
    void pose(Tracked& tracked, double now);
    void set_model_hidden(Tracked& tracked, bool hidden);
    float recoil_at(const Tracked& tracked, double now) const;

    std::vector<Tracked> m_tracked;
    double m_hit_mark_until = -1.0;
};

// A short-lived effect (a flash, a puff): it grows from its content scale to
// `grow` times it over `seconds` of game time, shrinking away again in the last
// `fade` part of that time, and then removes its object.
//
// Content: {"type": "Fade", "seconds": 0.6, "grow": 3}
class Fade final : public Behaviour {
public:
    float seconds = 0.5f;
    float grow = 2.0f;
    // Fraction (0..1) of `seconds` at the end in which the object shrinks away.
    float fade = 0.4f;

    void on_first_frame() override;
    void on_frame() override;

private:
    glm::vec3 m_base_scale{1.0f};
    double m_started = 0.0;
    bool m_done = false;
};

} // namespace engine
