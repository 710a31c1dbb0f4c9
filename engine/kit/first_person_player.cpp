/*
 * Runs a first-person player: each frame it regenerates hit points, then moves and turns the
 * object from the touch axes, then calls the derived class's hook. Damage arrives separately
 * through `apply_damage`, which stamps the hit time that `regenerate` waits on and starts the
 * death routine on the fall below 1 hit point. Death is read from `hit_points` and not stored as a
 * flag, so raising them again brings movement and regeneration back.
 */
#include "engine/kit/first_person_player.h"

#include "engine/core/engine.h"
#include "engine/core/guard.h"
#include "engine/core/instance_list.h"
#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/kit/touch_input.h"
#include "engine/media/audio.h"
#include "engine/media/camera.h"
#include "engine/physics/physics.h"

#include <algorithm>
#include <cmath>

namespace engine {

ENGINE_REGISTER(FirstPersonPlayer, "FirstPersonPlayer")
{
    r.field("hit_points", &FirstPersonPlayer::hit_points);
    r.field("max_hit_points", &FirstPersonPlayer::max_hit_points);
    r.field("regeneration_rate", &FirstPersonPlayer::regeneration_rate);
    r.field("regeneration_delay", &FirstPersonPlayer::regeneration_delay);
    r.field("walk_speed", &FirstPersonPlayer::walk_speed);
    r.field("look_sensitivity", &FirstPersonPlayer::look_sensitivity);
    r.field("max_pitch", &FirstPersonPlayer::max_pitch);
    r.field("can_move", &FirstPersonPlayer::can_move);
    r.field("keep_on_ground", &FirstPersonPlayer::keep_on_ground);
    r.field("step_height", &FirstPersonPlayer::step_height);
    r.field("max_drop", &FirstPersonPlayer::max_drop);
    r.field("view", &FirstPersonPlayer::view);
    r.field("pause_button", &FirstPersonPlayer::pause_button);
    r.field("hurt_sound", &FirstPersonPlayer::hurt_sound);
    r.field("death_sound", &FirstPersonPlayer::death_sound);
    r.field("footstep_sounds", &FirstPersonPlayer::footstep_sounds);
    r.field("stride", &FirstPersonPlayer::stride);
    r.field("onDeath", &FirstPersonPlayer::onDeath);
    r.method("add_hit_points", &FirstPersonPlayer::add_hit_points);
}

FirstPersonPlayer::FirstPersonPlayer() { InstanceList<FirstPersonPlayer>::add(*this); }

const std::vector<FirstPersonPlayer*>& FirstPersonPlayer::all() { return InstanceList<FirstPersonPlayer>::live(); }

void FirstPersonPlayer::apply_damage(float amount, Transform* attacker, bool melee)
{
    // NaN would stick in `hit_points`, and as comparisons with it are false, the player could not
    // die after that.
    if (std::isnan(amount))
        return;
    const bool was_alive = !is_dead();
    hit_points -= amount;
    m_last_attacker = attacker;
    m_last_hit_time = Engine::current().time().now();
    // Goes on only when this hit made the fall: from 100, a hit of 99.5 leaves 0.5, which counts
    // as dead, and a further hit stops here.
    if (!was_alive || !is_dead()) {
        if (was_alive && amount > 0.0f)
            if (auto* source = get_component<AudioSource>(); source && hurt_sound && source->is_active_and_enabled())
                source->play_one_shot(hurt_sound.get());
        return;
    }
    ++m_deaths;
    onDeath.invoke();
    // A routine needs a running component; a player switched off still dies.
    Routine routine;
    if (!guarded(this, "death routine", [&] { routine = death_routine(); }))
        return;
    if (is_active_and_enabled())
        start_routine(std::move(routine));
    else
        Log::warning(describe() + ": died while switched off; the death routine did not run");
}

Routine FirstPersonPlayer::death_routine()
{
    play_death_effects();
    co_return;
}

void FirstPersonPlayer::play_death_effects()
{
    if (auto* source = get_component<AudioSource>(); source && death_sound && source->is_active_and_enabled())
        source->play_one_shot(death_sound.get());
}

bool FirstPersonPlayer::pause_pressed() const { return TouchInput::button_down(pause_button); }

void FirstPersonPlayer::on_first_frame()
{
    if (!view)
        if (auto* camera = game_object().get_component_in_children<Camera>())
            if (&camera->game_object() != &game_object())
                view = &camera->transform();
    if (keep_on_ground)
        stand_on_ground();
    on_player_first_frame();
}

void FirstPersonPlayer::on_frame()
{
    const float dt = Engine::current().time().delta();
    regenerate(dt);
    if (can_move && !is_dead())
        move_and_look(dt);
    on_player_frame();
}

void FirstPersonPlayer::regenerate(float dt)
{
    // Points above the maximum, as `add_hit_points` can leave them, are kept; the `min` below
    // would otherwise cut them down.
    if (is_dead() || regeneration_rate <= 0.0f || hit_points >= max_hit_points)
        return;
    if (Engine::current().time().now() - m_last_hit_time < regeneration_delay)
        return;
    hit_points = std::min(max_hit_points, hit_points + regeneration_rate * dt);
}

void FirstPersonPlayer::move_and_look(float dt)
{
    Transform& t = transform();
    const float h = TouchInput::axis("Horizontal");
    const float v = TouchInput::axis("Vertical");
    if (h != 0.0f || v != 0.0f) {
        // Flattened and brought back to length 1, so a tilted object still walks at full speed. A
        // nearly vertical axis has no level part, and normalising it would divide by about zero.
        glm::vec3 forward = t.forward();
        forward.y = 0.0f;
        glm::vec3 right = t.right();
        right.y = 0.0f;
        if (glm::length(forward) > 1e-6f)
            forward = glm::normalize(forward);
        if (glm::length(right) > 1e-6f)
            right = glm::normalize(right);
        glm::vec3 move = forward * v + right * h;
        // Full input on both axes gives a length of about 1.41 and is cut to 1, while a
        // half-pushed stick keeps its slower pace.
        if (glm::length(move) > 1.0f)
            move = glm::normalize(move);
        t.set_position(t.position() + move * walk_speed * dt);
        step_sound(glm::length(move) * walk_speed * dt);
        if (keep_on_ground)
            stand_on_ground();
    }
    const float yaw = TouchInput::axis("Mouse X") * look_sensitivity;
    if (yaw != 0.0f)
        t.rotate_around_axis({0.0f, 1.0f, 0.0f}, yaw, Space::World);
    const float pitch = TouchInput::axis("Mouse Y") * look_sensitivity;
    if (pitch != 0.0f)
        if (Transform* view_t = view.get()) {
            // Looking up (positive axis) turns the view's forward upwards, which is a
            // negative turn about its right axis.
            m_pitch = std::clamp(m_pitch - pitch, -max_pitch, max_pitch);
            glm::vec3 e = view_t->local_euler_angles();
            // The tilt comes from `m_pitch` instead of being read back from the view, where an
            // angle may wrap around and escape the clamp. The view's other two angles stay.
            view_t->set_local_euler_angles({m_pitch, e.y, e.z});
        }
}

void FirstPersonPlayer::stand_on_ground()
{
    Transform& t = transform();
    const float up = std::isfinite(step_height) ? std::max(step_height, 0.0f) : 0.0f;
    const float down = std::isfinite(max_drop) ? std::max(max_drop, 0.0f) : 0.0f;
    // The ray starts inside the player's own collider, which it does not hit.
    RaycastHit hit;
    // With the default figures the ray starts 0.6 above the object's position and reaches 4 below
    // it, so a step 0.3 high is found and climbed. A miss leaves the height alone.
    if (Physics::raycast(t.position() + glm::vec3(0.0f, up, 0.0f), {0.0f, -1.0f, 0.0f}, up + down, hit))
        t.set_position({t.position().x, hit.point.y, t.position().z});
}

void FirstPersonPlayer::step_sound(float metres)
{
    if (footstep_sounds.empty() || !(stride > 0.0f) || !std::isfinite(metres))
        return;
    m_walked += metres;
    if (m_walked < stride)
        return;
    // Keeps the remainder so the rhythm does not drift: 1.7 walked at a stride of 1.6 leaves 0.1.
    // A long frame covering several strides still gives one sound.
    m_walked = std::fmod(m_walked, stride);
    auto* source = get_component<AudioSource>();
    if (!source || !source->is_active_and_enabled())
        return;
    // Tries each entry at most once, so a list of empty entries ends. With A, empty, B the sounds
    // run A, B, A, as the counter moves past the gap.
    for (size_t tried = 0; tried < footstep_sounds.size(); ++tried) {
        AudioClip* clip = footstep_sounds[m_next_step++ % footstep_sounds.size()].get();
        if (clip) {
            source->play_one_shot(clip);
            return;
        }
    }
}

} // namespace engine
