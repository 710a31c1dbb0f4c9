// What a shot shows: the model's kick and return, the flash, the puff that tells an
// animal from the ground, the hit mark, and the model hidden behind the scope.
#include "engine/core/engine.h"
#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "engine/kit/gun.h"
#include "engine/kit/shot_feedback.h"
#include "engine/media/camera.h"
#include "engine/media/mesh.h"
#include "engine/media/renderer.h"
#include "engine/physics/collider.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

namespace {

using engine::Gun;
using engine::ShotFeedback;

// Takes the gun's damage, as an animal does.
class Hurtable final : public engine::Behaviour {
public:
    // Does nothing with the damage: having the method is what makes a shot leave blood and the hit
    // mark instead of dust.
    void ApplyDamage(float) { }
};
// The class has no damage base class, so the registered name is how the method can be found.
ENGINE_REGISTER(Hurtable, "Test.Hurtable") { r.method("ApplyDamage", &Hurtable::ApplyDamage); }

class ShotFeedbackTest : public ::testing::Test {
protected:
    // The content folder holds the effect templates loaded in SetUp. A frame lasts 0.05 s, so a
    // few steps fall within one kick. The members below are built through this one and must stay
    // after it.
    test::Harness game = test::Harness::boot({.content = "tests/fixtures/kit", .frame_time = 0.05});
    engine::GameObject& eye = game.engine().create_object("Eye");
    engine::GameObject& rack_object = game.engine().create_object("Rack", &eye.transform());
    engine::WeaponRack& rack = rack_object.add_component<engine::WeaponRack>();
    engine::GameObject& gun_object = game.engine().create_object("Rifle", &rack_object.transform());
    Gun& gun = gun_object.add_component<Gun>();
    engine::GameObject& model = game.engine().create_object("Model", &gun_object.transform());
    ShotFeedback& feedback = rack_object.add_component<ShotFeedback>();
    engine::GameObject& mark = game.engine().create_object("HitMark");
    // Where the model sits under the gun. The tests compare with it exactly once a kick is over.
    const glm::vec3 rest{0.25f, -0.2f, 0.5f};

    void SetUp() override
    {
        eye.add_component<engine::Camera>();
        eye.set_tag("MainCamera");
        gun.owned = true;
        gun.fire_interval = 0.0f;
        // Set before the first frame, so the feedback has this pose to work from when it first
        // runs.
        model.transform().set_local_position(rest);
        model.add_component<engine::Renderer>().mesh = "Sphere";
        feedback.muzzle_flash = engine::load_template("Effects/Flash");
        feedback.ground_puff = engine::load_template("Effects/Dust");
        feedback.hit_puff = engine::load_template("Effects/Blood");
        feedback.hit_mark = &mark;
        // Off from the start, so a mark found active was switched on by a shot.
        mark.set_active(false);
        game.step();
    }

    engine::GameObject& box_at(float distance, const std::string& name)
    {
        auto& o = game.engine().create_object(name);
        o.transform().set_position({0.0f, 0.0f, distance});
        // A cube 2 m wide around its centre: a box at 10 m is hit on its near face, at 9 m.
        o.add_component<engine::BoxCollider>().size = glm::vec3(2.0f);
        return o;
    }

    // Counts live effects by object name. An effect made from "Effects/Flash" is called "Flash",
    // and each comparison adds 1 or 0.
    int count(const char* name)
    {
        int n = 0;
        for (engine::Fade* f : game.engine().find_all<engine::Fade>())
            n += f->game_object().name() == name;
        return n;
    }
};

TEST_F(ShotFeedbackTest, ModelKicksBackAndUpThenReturnsToRest)
{
    EXPECT_TRUE(rack.fire());
    game.step();
    const glm::vec3 kicked = model.transform().local_position();
    EXPECT_LT(kicked.z, rest.z - 0.03f) << "back towards the shooter";
    EXPECT_GT(kicked.y, rest.y) << "and up";
    EXPECT_GT(model.transform().forward().y, 0.03f) << "muzzle climbs";
    EXPECT_GT(feedback.recoil_of(0), 0.5f);

    game.step(2);
    const float later = feedback.recoil_of(0);
    EXPECT_LT(later, 0.9f);
    EXPECT_GT(later, 0.0f);

    // The 0.1 s on top gives two more frames, so the end does not hang on rounding.
    game.run_for(feedback.recoil_seconds + 0.1);
    EXPECT_EQ(feedback.recoil_of(0), 0.0f);
    // Exact on purpose: the model must be put back at rest itself, as a small remainder could add
    // up from shot to shot.
    EXPECT_EQ(model.transform().local_position(), rest);
    EXPECT_NEAR(model.transform().forward().y, 0.0f, 1e-6f);
}

TEST_F(ShotFeedbackTest, PausedGameHoldsTheKick)
{
    EXPECT_TRUE(rack.fire());
    game.step();
    const glm::vec3 kicked = model.transform().local_position();
    game.engine().time().set_scale(0.0f);
    // Frames go on, 20 of them or one second's worth, but game time stands still, so the kick may
    // not fade.
    game.step(20);
    EXPECT_EQ(model.transform().local_position(), kicked);
    game.engine().time().set_scale(1.0f);
    game.run_for(1.0);
    EXPECT_EQ(model.transform().local_position(), rest);
}

TEST_F(ShotFeedbackTest, WhatEachShotLeavesBehind)
{
    struct Case {
        const char* what;
        bool target;      // a collider ahead
        bool hurtable;    // that takes the damage
        int dust, blood;
        bool mark;
    };
    // The flash is due in all three cases. Dust and blood exclude each other, and the mark goes
    // with blood alone.
    const Case cases[] = {
        {"miss", false, false, 0, 0, false},
        {"ground or rock", true, false, 1, 0, false},
        {"animal", true, true, 0, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::GameObject* target = c.target ? &box_at(10.0f, "Target") : nullptr;
        if (target && c.hurtable)
            target->add_component<Hurtable>();
        // Gives the new target a frame in the world before the shot looks for it.
        game.step();
        EXPECT_TRUE(rack.fire());
        game.step();
        EXPECT_EQ(count("Flash"), 1);
        EXPECT_EQ(count("Dust"), c.dust);
        EXPECT_EQ(count("Blood"), c.blood);
        EXPECT_EQ(mark.active_self(), c.mark);
        for (engine::Fade* f : game.engine().find_all<engine::Fade>()) {
            // The flash sits at the muzzle, so only the puffs are held to the hit point.
            if (f->game_object().name() != "Flash") {
                EXPECT_NEAR(f->transform().position().z, 9.0f, 1e-3f) << "at the hit point";
            }
        }

        // Longer than the effects and the mark last, so the next case also starts with none on
        // show.
        game.run_for(1.0);
        EXPECT_TRUE(game.engine().find_all<engine::Fade>().empty()) << "effects remove themselves";
        EXPECT_FALSE(mark.active_self()) << "the mark goes again";
        if (target)
            engine::destroy(*target);
        // Lets the old target go before the next one is placed at the same 10 m.
        game.step();
    }
}

TEST_F(ShotFeedbackTest, FarPuffsAreMadeLargerSoTheyStillShow)
{
    // Both puffs are read one frame after their shot, at the same age, so growth over time cancels
    // out and the distance alone makes the difference.
    auto scale_of_puff_at = [&](float distance) {
        auto& target = box_at(distance, "Rock");
        game.step();
        EXPECT_TRUE(rack.fire());
        game.step();
        // Stays 0 if no dust is found, so the check that the near scale is above 0 also proves
        // there was a puff.
        float scale = 0.0f;
        for (engine::Fade* f : game.engine().find_all<engine::Fade>())
            if (f->game_object().name() == "Dust")
                scale = f->transform().local_scale().x;
        // The box at 5 m would otherwise stop the shot meant for the one at 120 m. The second that
        // follows clears the puff, so the next search finds only its own.
        engine::destroy(target);
        game.run_for(1.0);
        return scale;
    };
    const float near = scale_of_puff_at(5.0f), far = scale_of_puff_at(120.0f);
    EXPECT_GT(near, 0.0f);
    EXPECT_GT(far, near * 2.5f);
}

TEST_F(ShotFeedbackTest, FlashShowsAtTheMuzzleAndMovesWithTheView)
{
    // Ten times longer in z than across: a flash that took on this scale would come out stretched.
    model.transform().set_local_scale({0.1f, 0.1f, 1.0f}); // a model scaled to size
    auto& muzzle = game.engine().create_object("Muzzle", &model.transform());
    muzzle.transform().set_local_position({0.0f, 0.5f, 0.9f});
    eye.transform().set_position({3.0f, 1.6f, 0.0f});
    game.step();
    // Read before the shot, because the kick moves the model and the muzzle with it.
    const glm::vec3 at = muzzle.transform().position();
    EXPECT_TRUE(rack.fire());
    game.step();
    auto fades = game.engine().find_all<engine::Fade>();
    ASSERT_EQ(fades.size(), 1u);
    // Under the gun and not under the model, the flash follows the view yet takes on neither the
    // model's scale nor its kick.
    EXPECT_EQ(fades[0]->transform().parent(), &gun_object.transform());
    EXPECT_LT(glm::distance(fades[0]->transform().position(), at), 1e-4f);
    const glm::vec3 scale = fades[0]->transform().lossy_scale();
    EXPECT_FLOAT_EQ(scale.x, scale.z) << "not stretched by the model";
    EXPECT_FLOAT_EQ(scale.y, scale.z);
}

// The shipped rifles carry their muzzle as a node of the model file.
TEST(ShotFeedbackModels, FlashShowsAtTheMuzzleNodeOfTheModelFile)
{
    auto game = test::Harness::boot({.content = "content"});
    auto& rack_object = game.engine().create_object("Rack");
    auto& rack = rack_object.add_component<engine::WeaponRack>();
    auto& gun_object = game.engine().create_object("Scout", &rack_object.transform());
    auto& gun = gun_object.add_component<Gun>();
    gun.owned = true;
    auto& model = game.engine().create_object("Model", &gun_object.transform());
    model.transform().set_local_position({0.2f, -0.2f, 0.5f});
    auto& renderer = model.add_component<engine::Renderer>();
    renderer.mesh = "Models/Weapons/Scout";
    auto& feedback = rack_object.add_component<ShotFeedback>();
    feedback.muzzle_flash = engine::load_template("Effects/MuzzleFlash");
    game.step();

    // The expected place is worked out from the mesh itself: the node's position in the model,
    // carried into the world by the model's transform.
    const engine::Mesh& mesh = renderer.resolved_mesh();
    const int node = mesh.find_node("Muzzle");
    // Must hold before the node is used as an index below.
    ASSERT_GE(node, 0) << "the model file has its Muzzle node";
    std::vector<glm::mat4> nodes;
    // No clip is passed, so the nodes come in the pose the file gives them. The last column of a
    // node's matrix, [3], is its position.
    mesh.pose(nullptr, 0.0f, nodes);
    const glm::vec3 expected = model.transform().transform_point(glm::vec3(nodes[static_cast<size_t>(node)][3]));
    // The model stands 0.5 m ahead, so the muzzle must lie more than 0.3 m beyond the model's own
    // origin.
    EXPECT_GT(expected.z, 0.8f) << "the barrel's end, well ahead of the grip";

    EXPECT_TRUE(rack.fire());
    game.step();
    auto fades = game.engine().find_all<engine::Fade>();
    ASSERT_EQ(fades.size(), 1u);
    EXPECT_LT(glm::distance(fades[0]->transform().position(), expected), 1e-4f);
}

TEST_F(ShotFeedbackTest, ScopeUpHidesTheModelAndItsFlash)
{
    auto* renderer = model.get_component<engine::Renderer>();
    rack.set_aiming(true);
    // The feedback reacts to the scope in its frame, so a step is needed after each change of aim.
    game.step();
    // Only the renderer is switched off; the gun can still fire, as the next shot shows.
    EXPECT_FALSE(renderer->enabled());
    EXPECT_TRUE(rack.fire());
    game.step();
    EXPECT_EQ(count("Flash"), 0);
    rack.set_aiming(false);
    game.step();
    EXPECT_TRUE(renderer->enabled());
}

TEST_F(ShotFeedbackTest, FadeGrowsThenShrinksAway)
{
    // The handle turns false once the object is gone, which is how the end of the puff is seen
    // below.
    auto puff = engine::instantiate("Effects/Dust");
    ASSERT_TRUE(puff);
    game.step();
    game.run_for(0.2);
    EXPECT_GT(puff->transform().local_scale().x, 1.5f);
    // The checks fall at ages of about 0.25 s, 0.5 s and 0.7 s: grown, shrinking and gone.
    game.run_for(0.25);
    ASSERT_TRUE(puff);
    EXPECT_LT(puff->transform().local_scale().x, 1.5f) << "shrinking in its last part";
    game.run_for(0.2);
    EXPECT_FALSE(puff);
}

} // namespace
