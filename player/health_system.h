#pragma once
// A self-contained health-and-mana panel (bars, globes, texts, regeneration, popup
// messages), driven only by the `Demo` panel and not by the player's hit points.
// Details: docs/game.md ("Component notes").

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
