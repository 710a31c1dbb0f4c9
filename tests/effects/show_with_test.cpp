// A display model shows with its menu card and hides with it.
#include "effects/show_with.h"
#include "engine/core/engine.h"
#include "engine/media/renderer.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

TEST(ShowWith, RenderersFollowTheSourcesActiveState)
{
    auto game = test::Harness::boot();
    auto& card = game.engine().create_object("Card");
    auto& model = game.engine().create_object("Model");
    // The second renderer sits on a child object, so the test also covers parts below the model
    // and not just the object that holds ShowWith.
    auto& part = game.engine().create_object("Barrel", &model.transform());
    auto& own = model.add_component<engine::Renderer>();
    auto& child = part.add_component<engine::Renderer>();
    auto& show = model.add_component<ShowWith>();
    game.step();
    EXPECT_FALSE(own.enabled()) << "no source: hidden";
    EXPECT_FALSE(child.enabled());

    show.source = &card;
    game.step();
    EXPECT_TRUE(own.enabled());
    EXPECT_TRUE(child.enabled());

    card.set_active(false); // another weapon selected
    game.step();
    EXPECT_FALSE(own.enabled());
    EXPECT_FALSE(child.enabled());

    // Made active again before it is destroyed, so an inactive card can't be the reason the model
    // is hidden two frames later; the lost source is the one reason left.
    card.set_active(true);
    game.engine().destroy(card);
    game.step(2);
    EXPECT_FALSE(own.enabled()) << "a destroyed source hides it";
}
