#pragma once
// Guns and the weapon rack that holds them.
//
// A gun is a component on a child of the rack (child k is gun k). It has an owned
// flag (an unowned gun cannot be selected or fired), a magazine and spare
// ammunition. Firing takes one round from the magazine and casts a ray from the
// aiming camera (the rack's `camera`, else the main camera, else the gun itself)
// along its forward axis; what the ray hits gets the damage message
// (`damage_message`, "ApplyDamage" by default) with the gun's damage as argument.
// The message goes to the hit object's components; when none of them takes it, to
// the nearest parent that has a component that does (a shot at a limb reaches the
// character). The engine never needs to know the game's types.
//
// With a `muzzle_speed` the round is a projectile instead of a ray
// (engine/kit/projectile.h): it leaves from the same place, falls, drifts in the
// level's wind (engine/kit/wind.h) and lands some physics steps later; the damage,
// `last_shot` and `shots_landed` follow when it does. Without one (0, the default)
// the shot lands at once.
//
// An empty magazine reloads by itself when there is spare ammunition; a reload takes
// `reload_seconds` of game time and moves as many rounds as fit from the spare
// ammunition into the magazine.
//
// Aiming zooms the aiming camera to `zoom_field_of_view` and restores its own field
// of view when aiming stops or the gun is put away.

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/physics/physics.h"

#include <string>
#include <vector>

namespace engine {

class AudioClip;
class Camera;
class Collider;
class GameObject;
struct Ballistics;

class Gun final : public Behaviour {
public:
    Gun();

    bool owned = false;
    float damage = 50.0f;
    float range = 1000.0f;      // metres
    int magazine_size = 5;
    int ammo_in_magazine = 5;
    int spare_ammo = 20;
    float fire_interval = 0.5f; // seconds of game time between shots
    float reload_seconds = 1.5f;
    float zoom_field_of_view = 20.0f;
    // The round's flight (engine/kit/projectile.h): metres per second at the muzzle
    // (0: an instant ray), the distance the sight is zeroed at (metres), and how
    // strongly the wind pushes it (per second).
    float muzzle_speed = 0.0f;
    float zero_distance = 0.0f;
    float wind_drift = 0.0f;
    // A round still flying after this many seconds of game time lands nowhere.
    float max_flight_seconds = 4.0f;
    // Layers the ray can hit. Layer 2 is left out: the player's own colliders go
    // there, so a ray cast from inside the player does not stop at the player.
    uint32_t hit_layers = all_layers & ~(1u << 2);
    std::string damage_message = "ApplyDamage";
    Ref<AudioClip> fire_sound;
    Ref<AudioClip> empty_sound;
    Ref<AudioClip> reload_sound;

    // What the last shot did.
    struct Shot {
        bool fired = false;
        bool hit = false;
        Ref<GameObject> target; // the object that took the message (empty if none did)
        Ref<Collider> struck;   // the collider the flight met (empty on a miss)
        glm::vec3 point{0.0f};  // where it struck; the flight's last point on a miss
        float distance = 0.0f;  // metres in a straight line from `start` to `point`
        glm::vec3 start{0.0f};  // where it left: the aiming camera (or the gun)
        glm::vec3 direction{0.0f, 0.0f, 1.0f}; // the aim at the moment of firing, unit length
        // The flight, `start` first and `point` last; two points for an instant shot.
        std::vector<glm::vec3> path;
        float time_of_flight = 0.0f; // seconds of game time; 0 for an instant shot
        std::string weapon;          // the gun's object name
    };

    // Fires one round. False when the gun cannot fire now (not owned, put away,
    // reloading, between shots, or the magazine is empty).
    bool fire();
    // Starts a reload; false when the magazine is full, there is no spare ammunition
    // or a reload is already running.
    bool reload();
    bool is_reloading() const { return m_reload_done_at >= 0.0; }
    void add_spare_ammo(int rounds) { spare_ammo += rounds; }
    const Shot& last_shot() const { return m_last_shot; }
    // The shot whose damage message is being delivered right now, for the receivers
    // of that message (a hunted animal records how it died); null at any other time.
    static const Shot* shot_being_delivered();
    // Rounds fired since the gun was made; a change tells watchers (the shot
    // feedback) that `last_shot` is a new shot.
    int shots_fired() const { return m_shots_fired; }
    // Rounds that have landed (hit or not); `last_shot` then describes the one that
    // landed last. Equal to `shots_fired` for an instant gun, behind it while rounds
    // fly.
    int shots_landed() const { return m_shots_landed; }
    // The flight a round fired now would have, in the current wind.
    Ballistics ballistics() const;

    // A round of this gun has landed (Projectile): records it as the last shot and,
    // when it struck a collider, delivers the damage.
    void land(Shot shot, const RaycastHit* hit);
    // Delivers `damage` with `message` to the object `hit` struck, or the nearest of
    // its parents that takes it; sets `shot.target`. The shot is published as
    // `shot_being_delivered` while the receivers run.
    static void deliver(Shot& shot, const RaycastHit& hit, const std::string& message, float damage);

    void set_aiming(bool aiming);
    bool is_aiming() const { return m_aiming; }

    // The camera this gun aims with (see above); null when there is none.
    Camera* aiming_camera() const;

    // Every gun that exists (on active objects or not), in creation order, for the
    // per-frame watchers of shots (the mission's tally) that must not walk the world.
    static const std::vector<Gun*>& all();

    void on_frame() override;
    void on_disable() override;

private:
    void finish_reload();
    void play(const Ref<AudioClip>& clip);

    double m_next_shot_at = 0.0;
    double m_reload_done_at = -1.0;
    bool m_aiming = false;
    float m_saved_fov = 60.0f;
    Shot m_last_shot;
    int m_shots_fired = 0;
    int m_shots_landed = 0;
};

// The rack: a parent whose direct children carry the guns. One gun is selected at a
// time; its object is active and the other guns' objects are not. While no owned
// gun is selected (at the start, before the game has said which guns are owned, or
// when the selected one stops being owned), the rack selects the first owned gun.
//
// `onAim` tells content when the selected gun's aim switches (a scope overlay, say):
// it is raised after the frame's input with the new state (true: aiming), once per
// change, whatever made it (the aim control, a gun put away, another gun selected).
class WeaponRack final : public Behaviour {
public:
    // The aiming camera of every gun in the rack; the main camera when unset.
    Ref<Camera> camera;
    // The player's controls: the selected gun fires when the named button or the
    // left mouse button goes down, and aiming toggles on the aim button or the right
    // mouse button. Empty names leave the rack to the game's own calls.
    std::string fire_button = "Fire";
    std::string aim_button = "Aim";
    // The selected gun reloads when this button goes down (the player's reload key).
    std::string reload_button = "Reload";
    // Raised with the new aiming state of the selected gun whenever it changes.
    ValueEvent<bool> onAim;

    // Gun of child `index`; null when that child has none or there is no such child.
    Gun* gun(int index) const;
    int gun_count() const;
    // Selects gun `index`. False (nothing changes) when there is no such gun or it
    // is not owned.
    bool select(int index);
    // Selects the next / previous owned gun, wrapping around; false when none other.
    bool select_next();
    bool select_previous();
    // -1 when none is selected.
    int selected_index() const { return m_selected; }
    Gun* selected() const { return m_selected >= 0 ? gun(m_selected) : nullptr; }

    bool fire();
    bool reload();
    void set_aiming(bool aiming);
    void toggle_aiming();

    void on_first_frame() override;
    void on_frame() override;

private:
    bool step(int direction);
    void select_first_owned();
    void report_aim();
    int m_selected = -1;
    bool m_aim_reported = false; // the aiming state `onAim` last announced
};

} // namespace engine
