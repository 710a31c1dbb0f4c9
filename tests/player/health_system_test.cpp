// The health-and-mana panel: damage, healing and maximums with their limits, the
// popups of a hit and of a fatal hit, regeneration ticks, the gauges and texts, and
// the demonstration buttons.
#include "effects/popup_text.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "player/health_system.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

// Each test boots its own harness, loads the panel scene and steps one frame, so that the panel
// has set the static Instance before the fixture reads it. The tests write the public fields, call
// the damage, healing and maximum methods or click the buttons, then read back the fields, the
// labels and the local positions of the gauge images. Where gauges are checked against values set
// by hand, UpdateGraphics is called first. Game time is moved on explicitly, which lets popups and
// regeneration ticks be checked at chosen moments.
struct PanelScene {
    test::Harness game = test::Harness::boot({.content = "tests/fixtures/player_health"});
    HealthSystem* health = nullptr;

    PanelScene()
    {
        game.load_scene("HealthPanel");
        game.step();
        health = HealthSystem::Instance.get();
    }

    std::string text(const std::string& path) { return game.find(path)->get_component<engine::Text>()->text(); }
    glm::vec3 at(const std::string& path) { return game.find(path)->transform().local_position(); }
    std::string popup() { return text("Canvas/Popup"); }
};

TEST(HealthSystem, DamageAndHealingKeepTheirLimits)
{
    PanelScene s;
    ASSERT_NE(s.health, nullptr);
    // With regeneration off, only the calls below change the points while the loop lets two
    // seconds of game time pass.
    s.health->Regenerate = false;
    struct Case {
        float health;
        float damage;
        float left;
        const char* popup;
    };
    // A remainder below 1 counts as death and is stored as 0: 10.5 - 10 leaves 0.5, so the result
    // is 0, while 11 - 10 leaves exactly 1 and the player lives. A hit at 0 stays at 0 and shows
    // the death text again.
    for (const Case& c : {Case{10.5f, 10.0f, 0.0f, "You have died!"}, Case{11.0f, 10.0f, 1.0f, "Ouch!"},
                          Case{100.0f, 10.0f, 90.0f, "Ouch!"}, Case{0.0f, 10.0f, 0.0f, "You have died!"}}) {
        SCOPED_TRACE(c.health);
        s.health->hitPoint = c.health;
        s.health->TakeDamage(c.damage);
        EXPECT_FLOAT_EQ(s.health->hitPoint, c.left);
        // The popup is read after half a second, and the next case hits again without checking
        // that the last popup has finished, so each hit must show its own text.
        s.game.run_for(0.5);
        EXPECT_EQ(s.popup(), c.popup);
    }

    s.health->hitPoint = 95.0f;
    s.health->HealDamage(10.0f);
    EXPECT_FLOAT_EQ(s.health->hitPoint, 100.0f);
    // Mana follows the same rule as health: 10.5 - 10 leaves 0.5, which becomes 0, and 95 + 10
    // stops at the maximum of 100.
    s.health->manaPoint = 10.5f;
    s.health->UseMana(10.0f);
    EXPECT_FLOAT_EQ(s.health->manaPoint, 0.0f);
    s.health->manaPoint = 95.0f;
    s.health->RestoreMana(10.0f);
    EXPECT_FLOAT_EQ(s.health->manaPoint, 100.0f);
    // Mana has no popup; the last one ran its course.
    s.game.run_for(3.0);
    EXPECT_FALSE(PopupText::Instance->CoroutineRun);
}

TEST(HealthSystem, MaximumsRiseByTruncatedPercentages)
{
    PanelScene s;
    struct Case {
        float maximum;
        float percent;
        float result;
    };
    // The percentage is of the current maximum, and the change is cut toward zero before it is
    // added. 10% of 105 is 10.5, so 10 is added; -10% gives -10, hence 95 and not 94. Half a
    // percent of 100 adds nothing, and -250% stops at 0.
    for (const Case& c : {Case{105.0f, 10.0f, 115.0f}, Case{105.0f, -10.0f, 95.0f}, Case{100.0f, -10.5f, 90.0f},
                          Case{100.0f, 0.5f, 100.0f}, Case{100.0f, -250.0f, 0.0f}}) {
        SCOPED_TRACE(testing::Message() << c.maximum << " " << c.percent);
        s.health->maxHitPoint = c.maximum;
        // Reset in each case to show that a new maximum leaves the current points alone, even when
        // the maximum drops to 0 below them.
        s.health->hitPoint = 50.0f;
        s.health->SetMaxHealth(c.percent);
        EXPECT_FLOAT_EQ(s.health->maxHitPoint, c.result);
        EXPECT_FLOAT_EQ(s.health->hitPoint, 50.0f);
        s.health->maxManaPoint = c.maximum;
        s.health->SetMaxMana(c.percent);
        EXPECT_FLOAT_EQ(s.health->maxManaPoint, c.result);
    }
    // A maximum of 0 shows empty gauges (not a division by zero), and regeneration
    // brings nothing below 0.
    s.health->maxHitPoint = 0.0f;
    s.health->UpdateGraphics();
    // An empty gauge is shifted by its full size: 200 to the left for the bar, 80 down for the
    // globe.
    EXPECT_FLOAT_EQ(s.at("Canvas/Panel/HealthMask/Bar").x, -200.0f);
    EXPECT_FLOAT_EQ(s.at("Canvas/Panel/HealthGlobeMask/Globe").y, -80.0f);
    s.health->Regen();
    // Long enough for a scheduled tick as well as the direct Regen call above.
    s.game.run_for(1.1);
    EXPECT_GE(s.health->hitPoint, 0.0f);
}

TEST(HealthSystem, GaugesShowTheFilledFraction)
{
    PanelScene s;
    // Drawn full on the first frame.
    EXPECT_EQ(s.text("Canvas/Panel/HealthText"), "100/100");
    EXPECT_EQ(s.text("Canvas/Panel/ManaText"), "100/100");
    EXPECT_FLOAT_EQ(s.at("Canvas/Panel/HealthMask/Bar").x, 0.0f);

    // Chosen to tell the label from the gauge: the text rounds 56.6 to 57, while the gauges use
    // the exact fraction 0.566, giving a bar shift of -86.8 and a globe shift of -34.72.
    s.health->hitPoint = 56.6f;
    s.health->manaPoint = 25.0f;
    s.health->maxManaPoint = 100.0f;
    s.health->UpdateGraphics();
    EXPECT_EQ(s.text("Canvas/Panel/HealthText"), "57/100");
    EXPECT_EQ(s.text("Canvas/Panel/ManaText"), "25/100");
    const glm::vec3 bar = s.at("Canvas/Panel/HealthMask/Bar");
    EXPECT_NEAR(bar.x, 0.566f * 200.0f - 200.0f, 1e-3f);
    EXPECT_FLOAT_EQ(bar.y, 0.0f);
    const glm::vec3 globe = s.at("Canvas/Panel/HealthGlobeMask/Globe");
    EXPECT_FLOAT_EQ(globe.x, 0.0f);
    EXPECT_NEAR(globe.y, 0.566f * 80.0f - 80.0f, 1e-3f);
    // At a quarter full these match a bar 160 wide (0.25 * 160 - 160) and a globe 60 high (0.25 *
    // 60 - 60), so the mana gauges have sizes of their own.
    EXPECT_FLOAT_EQ(s.at("Canvas/Panel/ManaMask/Bar").x, -120.0f);
    EXPECT_FLOAT_EQ(s.at("Canvas/Panel/ManaGlobeMask/Globe").y, -45.0f);
}

TEST(HealthSystem, RegeneratesOncePerInterval)
{
    PanelScene s;
    s.health->hitPoint = 50.0f;
    s.health->manaPoint = 20.0f;
    // Just short of the one-second interval, so nothing has been added yet; the next 0.2 s crosses
    // it and brings a single 0.1.
    s.game.run_for(0.9);
    EXPECT_FLOAT_EQ(s.health->hitPoint, 50.0f);
    s.game.run_for(0.2);
    EXPECT_FLOAT_EQ(s.health->hitPoint, 50.1f);
    EXPECT_FLOAT_EQ(s.health->manaPoint, 20.1f);
    EXPECT_EQ(s.text("Canvas/Panel/HealthText"), "50/100");
    s.game.run_for(1.0);
    EXPECT_FLOAT_EQ(s.health->hitPoint, 50.2f);

    // Never beyond the maximum; nothing at all when switched off.
    s.health->hitPoint = 99.95f;
    // 99.95 + 0.1 would be 100.05, so this tick has to be capped.
    s.game.run_for(1.0);
    EXPECT_FLOAT_EQ(s.health->hitPoint, 100.0f);
    s.health->Regenerate = false;
    s.health->hitPoint = 40.0f;
    s.game.run_for(2.0);
    EXPECT_FLOAT_EQ(s.health->hitPoint, 40.0f);

    // God mode: full again at the next tick whatever was taken.
    s.health->Regenerate = true;
    s.health->GodMode = true;
    // Both amounts exceed what is left, 40 health and about 20 mana, so the full values below can
    // only come from the tick.
    s.health->TakeDamage(90.0f);
    s.health->UseMana(95.0f);
    s.game.run_for(1.1);
    EXPECT_FLOAT_EQ(s.health->hitPoint, 100.0f);
    EXPECT_FLOAT_EQ(s.health->manaPoint, 100.0f);
    EXPECT_EQ(s.text("Canvas/Panel/HealthText"), "100/100");
}

TEST(HealthSystem, DemoButtonsDriveThePanel)
{
    PanelScene s;
    s.health->Regenerate = false;
    // Buttons 1 to 4 take and give back 10 points, first of health and then of mana, so each pair
    // ends at 100 again. Buttons 5 and 6 raise the maximums from 100 to 110.
    ASSERT_TRUE(s.game.click("Canvas/Panel/Button1"));
    EXPECT_FLOAT_EQ(s.health->hitPoint, 90.0f);
    EXPECT_EQ(s.text("Canvas/Panel/HealthText"), "90/100");
    s.game.step();
    EXPECT_EQ(s.popup(), "Ouch!");
    ASSERT_TRUE(s.game.click("Canvas/Panel/Button2"));
    EXPECT_FLOAT_EQ(s.health->hitPoint, 100.0f);
    ASSERT_TRUE(s.game.click("Canvas/Panel/Button3"));
    EXPECT_FLOAT_EQ(s.health->manaPoint, 90.0f);
    ASSERT_TRUE(s.game.click("Canvas/Panel/Button4"));
    EXPECT_FLOAT_EQ(s.health->manaPoint, 100.0f);
    ASSERT_TRUE(s.game.click("Canvas/Panel/Button5"));
    EXPECT_FLOAT_EQ(s.health->maxHitPoint, 110.0f);
    // Only the maximum rose; the current points stay at 100.
    EXPECT_EQ(s.text("Canvas/Panel/HealthText"), "100/110");
    ASSERT_TRUE(s.game.click("Canvas/Panel/Button6"));
    EXPECT_FLOAT_EQ(s.health->maxManaPoint, 110.0f);

    // Without a panel a press is logged and changes nothing.
    engine::destroy(*s.game.find("Canvas/Panel")->get_component<HealthSystem>());
    // Only the component is destroyed, so the buttons are still there to click; the step gives the
    // removal a frame to take effect.
    s.game.step();
    ASSERT_TRUE(s.game.click("Canvas/Panel/Button1"));
    EXPECT_TRUE(s.game.logged_error("no HealthSystem"));
}

} // namespace
