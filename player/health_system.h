#pragma once
// A self-contained health-and-mana panel: two values with their maximums, each shown
// as a bar, a globe and a "current/maximum" text, with regeneration and short popup
// messages through `PopupText::Instance`. Only its demonstration panel (`Demo`)
// drives it; it is not connected to the player's hit points.
//
// Values: `TakeDamage` / `UseMana` take the amount off, and a result below 1 becomes
// exactly 0; `HealDamage` / `RestoreMana` / regeneration never go above the maximum.
// `SetMaxHealth(p)` / `SetMaxMana(p)` raise the maximum by p per cent, truncated to a
// whole number (p may be negative); the current value is kept. A maximum never goes
// below 0, so the current values can never be pushed below 0 by regeneration.
//
// Regeneration: while `Regenerate` is set, every `regenUpdateInterval` seconds of
// game time health and mana grow by `regen` (with `GodMode`, to their maximum).
//
// Gauges: each gauge image is shifted inside its mask by the filled fraction of its
// own size: a bar along x (full at 0, empty at -width), a globe along y (full at 0,
// empty at -height). A maximum of 0 shows an empty gauge. Unset gauge references
// are a content error, logged once on the first frame; the others still work.
//
// Content: {"type": "HealthSystem", "currentHealthBar": "@Panel/HealthMask/Bar#Image",
//           "healthText": "@Panel/HealthText#Text", ..., "regen": 0.1}

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"

#include <string>

namespace engine {
class Image;
class Text;
} // namespace engine

class HealthSystem final : public engine::Behaviour {
public:
    // The panel created last.
    static engine::Ref<HealthSystem> Instance;

    engine::Ref<engine::Image> currentHealthBar;
    engine::Ref<engine::Image> currentHealthGlobe;
    engine::Ref<engine::Text> healthText;
    float hitPoint = 100.0f;
    float maxHitPoint = 100.0f;

    engine::Ref<engine::Image> currentManaBar;
    engine::Ref<engine::Image> currentManaGlobe;
    engine::Ref<engine::Text> manaText;
    float manaPoint = 100.0f;
    float maxManaPoint = 100.0f;

    bool Regenerate = true;
    float regen = 0.1f;               // added to health and mana at each tick
    float timeleft = 0.0f;            // seconds until the next tick
    float regenUpdateInterval = 1.0f; // seconds between ticks
    bool GodMode = false;             // each tick fills both to their maximum

    void on_create() override;
    void on_first_frame() override;
    void on_frame() override;

    void TakeDamage(float Damage);
    void HealDamage(float Heal);
    void UseMana(float Mana);
    void RestoreMana(float Mana);
    void SetMaxHealth(float max);
    void SetMaxMana(float max);

    void UpdateGraphics();
    void Regen();
    void UpdateHealthBar();
    void UpdateHealthGlobe();
    void UpdateManaBar();
    void UpdateManaGlobe();

    // "Ouch!", and "You have died!" (through `PlayerDied`) when health is below 1.
    engine::Routine PlayerHurts();
    engine::Routine PlayerDied();
};
