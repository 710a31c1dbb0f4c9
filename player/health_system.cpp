/*
 * Keeps a health and a mana value with their maxima and draws each as a bar, a globe and a shared
 * text. Every operation follows one pattern: change the numbers, then call UpdateGraphics, which
 * redraws everything from the current values. Regeneration does the same from on_frame on a
 * countdown, and damage also starts a routine that shows messages through PopupText. Code that
 * writes the fields directly has to call UpdateGraphics itself, or the gauges stay old until the
 * next redraw.
 */
#include "player/health_system.h"

#include "effects/popup_text.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "state/game_log.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

engine::Ref<HealthSystem> HealthSystem::Instance;
ENGINE_REGISTER(HealthSystem, "HealthSystem")
{
    r.field("currentHealthBar", &HealthSystem::currentHealthBar);
    r.field("currentHealthGlobe", &HealthSystem::currentHealthGlobe);
    r.field("healthText", &HealthSystem::healthText);
    r.field("hitPoint", &HealthSystem::hitPoint);
    r.field("maxHitPoint", &HealthSystem::maxHitPoint);
    r.field("currentManaBar", &HealthSystem::currentManaBar);
    r.field("currentManaGlobe", &HealthSystem::currentManaGlobe);
    r.field("manaText", &HealthSystem::manaText);
    r.field("manaPoint", &HealthSystem::manaPoint);
    r.field("maxManaPoint", &HealthSystem::maxManaPoint);
    r.field("Regenerate", &HealthSystem::Regenerate);
    r.field("regen", &HealthSystem::regen);
    r.field("timeleft", &HealthSystem::timeleft);
    r.field("regenUpdateInterval", &HealthSystem::regenUpdateInterval);
    r.field("GodMode", &HealthSystem::GodMode);
    r.static_field("Instance", HealthSystem::Instance);
}

namespace {

// A value taken down by `amount`: below 1 counts as nothing left.
float take(float value, float amount)
{
    // Taking 10 from 30 leaves 20; taking 10 from 10.5 leaves 0.5, which becomes 0.
    const float left = value - amount;
    return left < 1.0f ? 0.0f : left;
}

// A maximum raised by `percent` per cent, the raise truncated towards zero to a
// whole number; never below 0.
float raised(float maximum, float percent)
{
    // 10 per cent of 105 is 10.5, truncated to 10, giving 115. A maximum of 5 stays 5, since its
    // raise of 0.5 truncates to 0.
    return std::max(0.0f, maximum + std::trunc(maximum * percent / 100.0f));
}

// The filled fraction a gauge shows; an empty gauge for a maximum of 0.
float fraction(float current, float maximum) { return maximum > 0.0f ? current / maximum : 0.0f; }

// A value rounded to a whole number, as the gauge texts show it.
std::string whole(float value)
{
    // The largest float prints as 39 digits here, plus a sign, so 64 bytes are enough.
    char buffer[64];
    // std::round takes halves away from zero, so 2.5 shows as 3; the format alone would normally
    // round it to the even 2.
    std::snprintf(buffer, sizeof buffer, "%.0f", std::round(value));
    return buffer;
}

void show_values(const engine::Ref<engine::Text>& text, float current, float maximum)
{
    if (engine::Text* t = text.get())
        t->set_text(whole(current) + "/" + whole(maximum));
}

void shift_bar(const engine::Ref<engine::Image>& image, float current, float maximum)
{
    if (engine::Image* i = image.get()) {
        const float w = engine::RectTransform::local_rect(i->game_object()).width;
        // The image slides instead of shrinking: full is at x = 0, empty a whole width to the
        // left. With 25 of 100 and a width of 200, x is 0.25 * 200 - 200 = -150.
        i->transform().set_local_position({fraction(current, maximum) * w - w, 0.0f, 0.0f});
    }
}

void shift_globe(const engine::Ref<engine::Image>& image, float current, float maximum)
{
    if (engine::Image* i = image.get()) {
        const float h = engine::RectTransform::local_rect(i->game_object()).height;
        // The same slide downwards: at half of the maximum and a height of 80, y is -40.
        i->transform().set_local_position({0.0f, fraction(current, maximum) * h - h, 0.0f});
    }
}

void popup(const engine::Object& who, const char* text)
{
    if (PopupText* p = PopupText::Instance.get())
        p->Popup(text, 1.0f, 1.0f);
    else
        GameLog::warning(who, std::string("no PopupText in the scene to show \"") + text + "\"");
}

} // namespace

void HealthSystem::on_create() { Instance = this; }

void HealthSystem::on_first_frame()
{
    // Names are collected so that a single message lists all the unset gauges. The panel still
    // runs, because the drawing helpers skip empty references.
    std::string missing;
    auto check = [&](bool set, const char* name) {
        if (!set)
            missing += missing.empty() ? name : std::string(", ") + name;
    };
    check(static_cast<bool>(currentHealthBar), "currentHealthBar");
    check(static_cast<bool>(currentHealthGlobe), "currentHealthGlobe");
    check(static_cast<bool>(healthText), "healthText");
    check(static_cast<bool>(currentManaBar), "currentManaBar");
    check(static_cast<bool>(currentManaGlobe), "currentManaGlobe");
    check(static_cast<bool>(manaText), "manaText");
    if (!missing.empty())
        GameLog::error(*this, "not set: " + missing + "; those gauges are not drawn");
    UpdateGraphics();
    // Replaces any value content gave `timeleft`, so the first tick is a full interval away.
    timeleft = regenUpdateInterval;
}

void HealthSystem::on_frame()
{
    if (Regenerate)
        Regen();
}

void HealthSystem::TakeDamage(float Damage)
{
    hitPoint = take(hitPoint, Damage);
    UpdateGraphics();
    // Started after the subtraction, because the routine reads `hitPoint` to decide whether the
    // player died.
    start_routine(PlayerHurts());
}

void HealthSystem::HealDamage(float Heal)
{
    // The cap applies to the sum: 95 + 10 with a maximum of 100 gives 100. A value above a lowered
    // maximum also comes down to it.
    hitPoint = std::min(hitPoint + Heal, maxHitPoint);
    UpdateGraphics();
}

void HealthSystem::UseMana(float Mana)
{
    manaPoint = take(manaPoint, Mana);
    UpdateGraphics();
}

void HealthSystem::RestoreMana(float Mana)
{
    manaPoint = std::min(manaPoint + Mana, maxManaPoint);
    UpdateGraphics();
}

void HealthSystem::SetMaxHealth(float max)
{
    // Current health is left alone, so raising the maximum from 100 to 110 makes a full gauge drop
    // to about 91 per cent.
    maxHitPoint = raised(maxHitPoint, max);
    UpdateGraphics();
}

void HealthSystem::SetMaxMana(float max)
{
    maxManaPoint = raised(maxManaPoint, max);
    UpdateGraphics();
}

// The bar and globe methods of a pair both write the shared text, so each can also be called alone
// and leave it current.
void HealthSystem::UpdateGraphics()
{
    UpdateHealthBar();
    UpdateHealthGlobe();
    UpdateManaBar();
    UpdateManaGlobe();
}

void HealthSystem::Regen()
{
    timeleft -= engine::Time::delta();
    if (timeleft > 0.0f)
        return;
    if (GodMode) {
        hitPoint = maxHitPoint;
        manaPoint = maxManaPoint;
    } else {
        hitPoint = std::min(hitPoint + regen, maxHitPoint);
        manaPoint = std::min(manaPoint + regen, maxManaPoint);
    }
    UpdateGraphics();
    // Restarts from the full interval without carrying over the overshoot, so a long frame gives
    // one tick, not several.
    timeleft = regenUpdateInterval;
}

void HealthSystem::UpdateHealthBar()
{
    shift_bar(currentHealthBar, hitPoint, maxHitPoint);
    show_values(healthText, hitPoint, maxHitPoint);
}

void HealthSystem::UpdateHealthGlobe()
{
    shift_globe(currentHealthGlobe, hitPoint, maxHitPoint);
    show_values(healthText, hitPoint, maxHitPoint);
}

void HealthSystem::UpdateManaBar()
{
    shift_bar(currentManaBar, manaPoint, maxManaPoint);
    show_values(manaText, manaPoint, maxManaPoint);
}

void HealthSystem::UpdateManaGlobe()
{
    shift_globe(currentManaGlobe, manaPoint, maxManaPoint);
    show_values(manaText, manaPoint, maxManaPoint);
}

engine::Routine HealthSystem::PlayerHurts()
{
    popup(*this, "Ouch!");
    // Damage turns any remainder below 1 into exactly 0, so after a hit this test means no health
    // is left.
    if (hitPoint < 1.0f)
        co_await PlayerDied();
    else
        co_await engine::next_frame();
}

engine::Routine HealthSystem::PlayerDied()
{
    popup(*this, "You have died!");
    co_await engine::next_frame();
}
