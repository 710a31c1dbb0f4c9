// Content of a mode the mission controller has no container for: activated when the
// scene is created in that mode, left alone in the others.
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "mission/mode_content.h"
#include "state/constants.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

TEST(ModeContent, ActivatesItsObjectsOnlyInItsMode)
{
    struct Case {
        GamePlayMode mode;
        bool active;
    };
    // One matching mode and two others, so that both outcomes are covered.
    const Case cases[] = {{GamePlayMode::FreeHunting, true}, {GamePlayMode::Story, false}, {GamePlayMode::Zombie, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        auto game = test::Harness::boot();
        // The empty entry is reported only when the list is gone through, which happens only in
        // the matching mode. Entries count from 0, so the null in the middle is entry 1.
        if (c.active)
            game.expect_error("entry 1 of 'Objects' is not set");
        Constants::CurrentSelectedMode = c.mode;
        auto& hunt = game.engine().create_object("FreeHunt");
        auto& birds = game.engine().create_object("Birds");
        hunt.set_active(false);
        birds.set_active(false);
        // Deferred activation leaves time to fill in Mode and Objects before the component wakes.
        // Activated at once, it would act on its default fields.
        auto& gate_object = game.engine().create_object("Modes", nullptr, engine::Activation::Deferred);
        auto& gate = gate_object.add_component<ModeContent>();
        gate.Mode = GamePlayMode::FreeHunting;
        // The null stands between two real objects, so that the birds show whether the entries
        // after it are still reached.
        gate.Objects = {&hunt, nullptr, &birds};
        game.engine().activate_deferred(gate_object);

        EXPECT_EQ(hunt.active_self(), c.active) << "at once, before any first frame";
        EXPECT_EQ(birds.active_self(), c.active) << "an empty entry does not stop the others";
        EXPECT_EQ(game.logged_error("entry 1 of 'Objects' is not set"), c.active);
        EXPECT_EQ(Constants::CurrentSelectedMode, c.mode);
    }
}
