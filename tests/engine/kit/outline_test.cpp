// The outline effect's material lives as long as the effect: a mission loaded again
// and again keeps none of the old ones.
#include "engine/core/engine.h"
#include "engine/kit/outline.h"
#include "engine/media/camera.h"
#include "engine/media/media_system.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

namespace {

// Repeats the whole life of an effect five times. One round could hide a leak that adds up, so the
// count must be one higher while the effect lives and back to the first value after each round.
TEST(OutlineMaterial, IsFreedWithItsEffect)
{
    auto game = test::Harness::boot();
    auto& media = engine::MediaSystem::get();
    const size_t before = media.material_count();
    for (int round = 0; round < 5; ++round) {
        auto& cam = game.engine().create_object("Main Camera");
        cam.set_tag("MainCamera");
        cam.add_component<engine::Camera>();
        auto& effect = cam.add_component<engine::OutlineEffect>();
        game.engine().create_object("Stag").add_component<engine::Outline>();
        game.step();
        // The effect must really have drawn, or the material counts below would say nothing about
        // its material.
        ASSERT_EQ(effect.drawn_count(), 1u);
        EXPECT_EQ(media.material_count(), before + 1);
        EXPECT_NE(engine::Graphics::last_blit_material(), nullptr);
        game.engine().destroy(cam);
        game.engine().destroy(*game.find("Stag"));
        game.step();
        EXPECT_EQ(media.material_count(), before) << "round " << round;
    }
    // The last blit material is kept outside the effect, so it has to be cleared when that
    // material is freed.
    EXPECT_EQ(engine::Graphics::last_blit_material(), nullptr) << "no pointer to a freed material is kept";
}

// Loads two missions in turn, four times over, and compares each load with the first load of the
// same mission, since the two may need different numbers of materials.
TEST(OutlineMaterial, MissionsLoadedAgainAndAgainKeepNoMaterials)
{
    auto game = test::Harness::boot({.content = "content", .values = {{"device.memory_mb", "4096"}}});
    auto& media = engine::MediaSystem::get();
    std::vector<size_t> counts;
    for (int round = 0; round < 4; ++round)
        for (const char* mission : {"Desert Hunting", "Free Hunting"}) {
            game.load_scene(mission);
            // Runs a few frames before counting, so that materials made while drawing are counted
            // too.
            game.step(3);
            counts.push_back(media.material_count());
        }
    // Even entries belong to one mission and odd ones to the other: i % 2 picks the first load of
    // the same one. Entries 0 and 1 are those first loads, so the loop starts at 2.
    for (size_t i = 2; i < counts.size(); ++i)
        EXPECT_EQ(counts[i], counts[i % 2]) << "load " << i;
}

} // namespace
