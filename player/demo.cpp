/*
 * Six handlers each make one call with a fixed 10 on the current HealthSystem, found through a
 * shared helper. They are registered by name so that content can bind buttons to them, and no
 * state is kept here.
 */
#include "player/demo.h"

#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "player/health_system.h"
#include "state/game_log.h"

ENGINE_REGISTER(Demo, "Demo")
{
    r.method("Button1", &Demo::Button1);
    r.method("Button2", &Demo::Button2);
    r.method("Button3", &Demo::Button3);
    r.method("Button4", &Demo::Button4);
    r.method("Button5", &Demo::Button5);
    r.method("Button6", &Demo::Button6);
}

namespace {

HealthSystem* panel(const engine::Object& who, const char* button)
{
    // Looked up at every press instead of being stored, so a panel created later is found too.
    // Callers must test the result for null.
    HealthSystem* health = HealthSystem::Instance.get();
    if (!health)
        GameLog::error(who, std::string(button) + ": no HealthSystem in the scene");
    return health;
}

} // namespace

void Demo::Button1()
{
    if (auto* h = panel(*this, "Button1"))
        h->TakeDamage(10.0f);
}

void Demo::Button2()
{
    if (auto* h = panel(*this, "Button2"))
        h->HealDamage(10.0f);
}

void Demo::Button3()
{
    if (auto* h = panel(*this, "Button3"))
        h->UseMana(10.0f);
}

void Demo::Button4()
{
    if (auto* h = panel(*this, "Button4"))
        h->RestoreMana(10.0f);
}

void Demo::Button5()
{
    // A percentage, not points: a maximum of 100 becomes 110.
    if (auto* h = panel(*this, "Button5"))
        h->SetMaxHealth(10.0f);
}

void Demo::Button6()
{
    if (auto* h = panel(*this, "Button6"))
        h->SetMaxMana(10.0f);
}
