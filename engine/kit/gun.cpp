/*
 * Fires guns, lands their shots and runs a rack that holds several of them. `Gun::fire` spends a
 * cartridge, aims along the camera and then either resolves the shot at once with a raycast or
 * launches a `Projectile` that carries the shot's data. An instant shot goes through `land` to
 * `deliver`, which offers the damage message to the struck object and its parents. Reloading is a
 * game-time deadline that `on_frame` checks. `WeaponRack` keeps one child gun active and passes
 * input to it; switching a gun off abandons its reload and zoom.
 */
#include "engine/kit/gun.h"

#include "engine/kit/projectile.h"
#include "engine/kit/touch_input.h"
#include "engine/kit/wind.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/instance_list.h"
#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/media/audio.h"
#include "engine/media/camera.h"
#include "engine/physics/collider.h"

#include <algorithm>
#include <cmath>

namespace engine {

ENGINE_REGISTER(Gun, "Gun")
{
    r.field("owned", &Gun::owned);
    r.field("damage", &Gun::damage);
    r.field("range", &Gun::range);
    r.field("magazine_size", &Gun::magazine_size);
    r.field("ammo_in_magazine", &Gun::ammo_in_magazine);
    r.field("spare_ammo", &Gun::spare_ammo);
    r.field("fire_interval", &Gun::fire_interval);
    r.field("reload_seconds", &Gun::reload_seconds);
    r.field("zoom_field_of_view", &Gun::zoom_field_of_view);
    r.field("muzzle_speed", &Gun::muzzle_speed);
    r.field("zero_distance", &Gun::zero_distance);
    r.field("wind_drift", &Gun::wind_drift);
    r.field("max_flight_seconds", &Gun::max_flight_seconds);
    r.field("hit_layers", &Gun::hit_layers);
    r.field("damage_message", &Gun::damage_message);
    r.field("fire_sound", &Gun::fire_sound);
    r.field("empty_sound", &Gun::empty_sound);
    r.field("reload_sound", &Gun::reload_sound);
    r.method("fire", &Gun::fire);
    r.method("reload", &Gun::reload);
    r.method("set_aiming", &Gun::set_aiming);
    r.method("add_spare_ammo", &Gun::add_spare_ammo);
}

Gun::Gun() { InstanceList<Gun>::add(*this); }

const std::vector<Gun*>& Gun::all() { return InstanceList<Gun>::live(); }

ENGINE_REGISTER(WeaponRack, "WeaponRack")
{
    r.field("camera", &WeaponRack::camera);
    r.method("select", &WeaponRack::select);
    r.method("select_next", &WeaponRack::select_next);
    r.method("select_previous", &WeaponRack::select_previous);
    r.method("fire", &WeaponRack::fire);
    r.method("reload", &WeaponRack::reload);
    r.method("set_aiming", &WeaponRack::set_aiming);
    r.method("toggle_aiming", &WeaponRack::toggle_aiming);
    r.field("fire_button", &WeaponRack::fire_button);
    r.field("aim_button", &WeaponRack::aim_button);
    r.field("reload_button", &WeaponRack::reload_button);
    r.field("onAim", &WeaponRack::onAim);
}

// ---------------------------------------------------------------------------
// Gun

Camera* Gun::aiming_camera() const
{
    if (auto* rack = game_object().get_component_in_parent<WeaponRack>())
        if (Camera* c = rack->camera.get())
            return c;
    return Camera::main();
}

void Gun::play(const Ref<AudioClip>& clip)
{
    if (!clip)
        return;
    if (auto* source = game_object().get_component_in_parent<AudioSource>(); source && source->is_active_and_enabled())
        source->play_one_shot(clip.get());
}

bool Gun::fire()
{
    if (!owned || !is_active_and_enabled() || is_reloading())
        return false;
    const double now = Engine::current().time().now();
    if (now < m_next_shot_at)
        return false;
    if (ammo_in_magazine <= 0) {
        play(empty_sound);
        reload();
        return false;
    }
    --ammo_in_magazine;
    m_next_shot_at = now + fire_interval;
    play(fire_sound);

    m_last_shot = Shot{};
    m_last_shot.fired = true;
    m_last_shot.weapon = game_object().name();
    ++m_shots_fired;
    // The line of fire is the camera's, so the shot goes where the player looks; the gun's own
    // transform serves when there is no camera.
    const Transform* from = &transform();
    if (Camera* c = aiming_camera())
        from = &c->transform();
    m_last_shot.start = from->position();
    m_last_shot.direction = from->forward();

    const Ballistics flight = ballistics();
    if (!flight.instant()) {
        GameObject& round = Engine::current().create_object("Round");
        round.transform().set_position(m_last_shot.start);
        auto& p = round.add_component<Projectile>();
        p.ballistics = flight;
        p.velocity = flight.launch_velocity(m_last_shot.direction);
        // A round always ends: a range or flight time that is not a positive number
        // falls back to the defaults.
        p.max_distance = range > 0.0f && std::isfinite(range) ? range : 1000.0f;
        p.max_seconds = max_flight_seconds > 0.0f && std::isfinite(max_flight_seconds) ? max_flight_seconds : 4.0f;
        p.hit_layers = hit_layers;
        p.damage_message = damage_message;
        p.damage = damage;
        p.gun = this;
        // The round takes its own copy, so later shots that overwrite `m_last_shot` while it flies
        // leave this one's data alone.
        p.shot = m_last_shot;
        p.shot.path = {m_last_shot.start};
    } else {
        Shot shot = m_last_shot;
        RaycastHit hit;
        const bool struck = Physics::raycast(shot.start, shot.direction, range, hit, hit_layers) && hit.collider;
        shot.point = struck ? hit.point : shot.start + shot.direction * range;
        shot.distance = struck ? hit.distance : range;
        shot.path = {shot.start, shot.point};
        shot.hit = struck;
        land(std::move(shot), struck ? &hit : nullptr);
    }
    // Reloads after the last cartridge without waiting for a dry pull. The result is ignored: the
    // shot counts as fired even with no spare ammunition left.
    if (ammo_in_magazine == 0)
        reload();
    return true;
}

namespace {
const Gun::Shot* s_delivering = nullptr;
} // namespace

const Gun::Shot* Gun::shot_being_delivered() { return s_delivering; }

namespace {
// Content figures that are not numbers count as 0 (no flight, no zero, no drift).
float finite_or_zero(float v) { return std::isfinite(v) ? v : 0.0f; }
} // namespace

Ballistics Gun::ballistics() const
{
    Ballistics b;
    b.muzzle_speed = finite_or_zero(muzzle_speed);
    b.zero_distance = finite_or_zero(zero_distance);
    b.wind_drift = finite_or_zero(wind_drift);
    b.wind = Wind::current_velocity();
    return b;
}

void Gun::land(Shot shot, const RaycastHit* hit)
{
    // Stored before delivery, because `deliver` fills in `struck` and `target` through a reference
    // to this member. A miss, passed with a null `hit`, counts as landed too.
    m_last_shot = std::move(shot);
    ++m_shots_landed;
    if (hit)
        deliver(m_last_shot, *hit, damage_message, damage);
}

void Gun::deliver(Shot& shot, const RaycastHit& hit, const std::string& message, float damage)
{
    // Published for the receivers while they run; cleared on the way out whatever
    // they do, so a later message sent by other code never sees a stale shot.
    struct Publish {
        // Remembers the outer shot, so a receiver that causes another delivery gets its own shot
        // back when the inner one ends.
        const Shot* previous;
        explicit Publish(const Shot* shot) : previous(s_delivering) { s_delivering = shot; }
        ~Publish() { s_delivering = previous; }
    } publish(&shot);
    shot.struck = hit.collider;
    // The hit object first, then up its parents until some component takes it.
    for (Transform* t = &hit.collider->transform(); t; t = t->parent()) {
        GameObject& o = t->game_object();
        // A collider on a head without a receiver passes the message up to the body. The first
        // object that takes it ends the climb, so a parent further up does not get the same damage
        // again.
        if (o.send_message(message, damage) > 0) {
            shot.target = &o;
            return;
        }
    }
}

bool Gun::reload()
{
    if (is_reloading() || spare_ammo <= 0 || ammo_in_magazine >= magazine_size || !is_active_and_enabled())
        return false;
    // Cartridges move in `finish_reload`, so a reload abandoned before the deadline costs none.
    m_reload_done_at = Engine::current().time().now() + reload_seconds;
    play(reload_sound);
    return true;
}

void Gun::finish_reload()
{
    m_reload_done_at = -1.0;
    // Moves what fits and what is there: with a magazine of 5 holding 2, a stock of 10 gives 3 and
    // a stock of 1 gives 1. The inner `max` keeps the upper bound from falling below the lower,
    // which `clamp` requires.
    const int moved = std::clamp(magazine_size - ammo_in_magazine, 0, std::max(spare_ammo, 0));
    ammo_in_magazine += moved;
    spare_ammo -= moved;
}

void Gun::on_frame()
{
    if (is_reloading() && Engine::current().time().now() >= m_reload_done_at)
        finish_reload();
}

void Gun::set_aiming(bool aiming)
{
    if (aiming == m_aiming)
        return;
    Camera* c = aiming_camera();
    if (aiming) {
        // Checked for raising the gun but not for lowering it, since `on_disable` must be able to
        // undo the zoom of a gun being switched off.
        if (!owned || !is_active_and_enabled())
            return;
        if (c) {
            // Saved just before zooming; the early return for an unchanged state keeps a repeated
            // call from saving the zoomed value as the normal one.
            m_saved_fov = c->field_of_view;
            c->set_field_of_view(zoom_field_of_view);
        }
    } else if (c) {
        c->set_field_of_view(m_saved_fov);
    }
    m_aiming = aiming;
}

void Gun::on_disable()
{
    // Put away: an unfinished reload is abandoned and the zoom is undone.
    m_reload_done_at = -1.0;
    set_aiming(false);
}

// ---------------------------------------------------------------------------
// WeaponRack

int WeaponRack::gun_count() const { return static_cast<int>(transform().child_count()); }

Gun* WeaponRack::gun(int index) const
{
    if (index < 0)
        return nullptr;
    Transform* child = transform().child(static_cast<size_t>(index));
    return child ? child->game_object().get_component<Gun>() : nullptr;
}

bool WeaponRack::select(int index)
{
    Gun* g = gun(index);
    if (!g || !g->owned)
        return false;
    // The others go off first, so the zoom of the gun being put away is undone before the chosen
    // one becomes active.
    for (int i = 0; i < gun_count(); ++i)
        if (i != index)
            if (Gun* other = gun(i))
                other->game_object().set_active(false);
    g->game_object().set_active(true);
    m_selected = index;
    return true;
}

bool WeaponRack::step(int direction)
{
    const int n = gun_count();
    for (int k = 1; k < n; ++k) {
        // Adding `n` keeps the index from going negative: with 4 children, index 0 and direction
        // -1, the first try is (0 - 1 + 4) % 4 = 3. Children without a gun, or with one that is
        // not owned, are passed over.
        const int i = ((m_selected < 0 ? 0 : m_selected) + direction * k % n + n) % n;
        if (select(i))
            return true;
    }
    // With nothing selected the loop started beside index 0 without trying it, so it is tried
    // last. With a selection, finding no other owned gun gives false.
    return m_selected < 0 && select(0);
}

bool WeaponRack::select_next() { return step(1); }
bool WeaponRack::select_previous() { return step(-1); }

bool WeaponRack::fire()
{
    Gun* g = selected();
    return g && g->fire();
}

bool WeaponRack::reload()
{
    Gun* g = selected();
    return g && g->reload();
}

void WeaponRack::set_aiming(bool aiming)
{
    if (Gun* g = selected())
        g->set_aiming(aiming);
}

void WeaponRack::toggle_aiming()
{
    if (Gun* g = selected())
        g->set_aiming(!g->is_aiming());
}

void WeaponRack::select_first_owned()
{
    if (Gun* g = selected(); g && g->owned)
        return;
    for (int i = 0; i < gun_count(); ++i)
        if (select(i))
            return;
}

void WeaponRack::on_first_frame() { select_first_owned(); }

void WeaponRack::on_frame()
{
    // Repeated each frame, so a gun gained later is picked up without a call to `select`, and a
    // selected gun that is no longer owned is replaced.
    select_first_owned();
    // An empty button name turns off the mouse button as well as the touch button.
    if (!fire_button.empty() && (TouchInput::button_down(fire_button) || TouchInput::key_down(Key::Mouse0)))
        fire();
    if (!reload_button.empty() && TouchInput::button_down(reload_button))
        reload();
    if (!aim_button.empty() && (TouchInput::button_down(aim_button) || TouchInput::key_down(Key::Mouse1)))
        toggle_aiming();
    report_aim();
}

void WeaponRack::report_aim()
{
    // Compares with the last reported state instead of relying on `set_aiming` calls, so a zoom
    // undone by switching guns is noticed too, and `onAim` is raised on changes alone.
    const Gun* g = selected();
    const bool aiming = g && g->is_aiming();
    if (aiming == m_aim_reported)
        return;
    m_aim_reported = aiming;
    onAim.invoke(aiming);
}

} // namespace engine
