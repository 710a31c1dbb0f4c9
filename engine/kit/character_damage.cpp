/*
 * Takes hits off a character's hit points and runs its death when they are used up. A hit is first
 * weighed by `hit_amount`, then subtracted; a wound goes on to the hit sound and `hurt_step`,
 * while the fatal hit sets `m_dead` and runs `death_step` followed by `kit_death_handling`. That
 * last step may also slow the game down and leave `end_slow_motion` waiting to restore the speed.
 */
#include "engine/kit/character_damage.h"

#include "engine/core/engine.h"
#include "engine/core/guard.h"
#include "engine/core/reflection.h"
#include "engine/media/audio.h"
#include "engine/physics/rigid_body.h"

#include <cmath>

namespace engine {

ENGINE_REGISTER(CharacterDamage, "CharacterDamage")
{
    r.field("hit_points", &CharacterDamage::hit_points);
    r.field("onDie", &CharacterDamage::onDie);
    r.field("hit_sound", &CharacterDamage::hit_sound);
    r.field("death_sound", &CharacterDamage::death_sound);
    r.field("slow_motion_chance", &CharacterDamage::slow_motion_chance);
    r.field("slow_motion_scale", &CharacterDamage::slow_motion_scale);
    r.field("slow_motion_seconds", &CharacterDamage::slow_motion_seconds);
    r.field("ragdoll", &CharacterDamage::ragdoll);
    r.method("ApplyDamage", &CharacterDamage::apply_damage);
}

void CharacterDamage::apply_damage(float amount)
{
    // Written as a negated comparison so that NaN is turned away along with zero and negative
    // amounts.
    if (m_dead || !(amount > 0.0f))
        return;
    amount = hit_amount(amount);
    if (!(amount > 0.0f))
        return;
    const bool was_alive = hit_points > 0.0f;
    hit_points -= amount;
    if (!was_alive)
        return;
    if (hit_points > 0.0f) {
        if (auto* source = get_component<AudioSource>(); source && hit_sound && source->is_active_and_enabled())
            source->play_one_shot(hit_sound.get());
        guarded(this, "hurt step", [&] { hurt_step(amount); });
        return;
    }
    // Marked first, so a hit that the death step itself causes finds it dead.
    m_dead = true;
    guarded(this, "death step", [&] { death_step(); });
    guarded(this, "death", [&] { kit_death_handling(); });
}

void CharacterDamage::death_step() { raise_on_die(); }

void CharacterDamage::raise_on_die() { onDie.invoke(); }

void CharacterDamage::kit_death_handling()
{
    if (auto* source = get_component<AudioSource>(); source && death_sound && source->is_active_and_enabled())
        source->play_one_shot(death_sound.get());
    if (ragdoll)
        for (RigidBody* body : game_object().get_components_in_children<RigidBody>(ChildSearch::IncludeInactive))
            body->set_kinematic(false);
    auto& engine = Engine::current();
    // The chance is tested first, so at 0 no random number is drawn. The component must be running
    // because the routine that restores the time scale is started on it.
    if (slow_motion_chance > 0.0f && engine.random().value() < slow_motion_chance && is_active_and_enabled()) {
        engine.time().set_scale(slow_motion_scale);
        // The deadline is on the unscaled clock: at a scale of 0.3, one second counted in game
        // time would last about 3.3 real seconds.
        start_routine(end_slow_motion(engine.time().unscaled_now() + slow_motion_seconds));
    }
}

Routine CharacterDamage::end_slow_motion(double real_time)
{
    co_await wait_until([real_time] { return Engine::current().time().unscaled_now() >= real_time; });
    // Only undo our own slow motion: a menu that stopped time since keeps it stopped.
    auto& time = Engine::current().time();
    if (std::fabs(time.scale() - slow_motion_scale) < 1e-6f)
        time.set_scale(1.0f);
}

} // namespace engine
