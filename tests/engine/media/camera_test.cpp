// Cameras, camera effects with materials, shaders by name and render settings.
#include "engine/core/engine.h"
#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "engine/media/camera.h"
#include "engine/media/material.h"
#include "engine/media/media_system.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

namespace {

using engine::Camera;
using engine::Material;
using engine::RenderSettings;
using engine::Shader;

// Sets a material property after each render, as a screen effect would.
class Tint final : public engine::CameraEffect {
public:
    // Null until on_first_frame() has run. on_render_image() uses it without a check, so it relies
    // on that order.
    Material* mat = nullptr;
    int renders = 0;
    // Stays true only while each render so far got two null images; one real image clears it for
    // good. It is also true with no renders at all, so the test checks the count as well.
    bool null_images = true;
    void on_first_frame() override { mat = Material::create(Shader::find("Test/Tint")); }
    void on_render_image(engine::RenderImage* source, engine::RenderImage* destination) override
    {
        ++renders;
        null_images = null_images && !source && !destination;
        // Writes the running count, so after three frames the property must read 3. A lower value
        // would mean a render was missed.
        mat->set_float("time", static_cast<float>(renders));
        engine::Graphics::blit(source, destination, mat);
    }
};
ENGINE_REGISTER(Tint, "Test.Tint") { r.base<engine::CameraEffect>(); }

// Boots with the media fixtures as content, where the shaders, materials and scenes that the tests
// name are looked up.
class CameraTest : public ::testing::Test {
protected:
    test::Harness game = test::Harness::boot({.content = "tests/fixtures/media"});
};

TEST_F(CameraTest, MainCameraIsTheEnabledOneTaggedMainCamera)
{
    EXPECT_EQ(Camera::main(), nullptr);
    // Enabled but untagged, and made before the others. It must not be chosen, even while it is
    // the only enabled camera.
    auto& other = game.engine().create_object("Overlay").add_component<Camera>();
    auto& o = game.engine().create_object("Eye");
    o.set_tag("MainCamera");
    auto& cam = o.add_component<Camera>();
    EXPECT_EQ(Camera::main(), &cam);
    cam.set_enabled(false);
    EXPECT_EQ(Camera::main(), nullptr);
    // Enabled again before the object is switched off, so each of the two ways to lose the main
    // camera is tested alone.
    cam.set_enabled(true);
    o.set_active(false);
    EXPECT_EQ(Camera::main(), nullptr);
    (void)other;

    // Of several tagged ones, the lowest depth, then the first made.
    o.set_active(true);
    auto& later = game.engine().create_object("Later");
    later.set_tag("MainCamera");
    auto& second = later.add_component<Camera>();
    // Both depths are still at their default, so the tie goes to the camera made first.
    EXPECT_EQ(Camera::main(), &cam);
    second.depth = -1.0f;
    EXPECT_EQ(Camera::main(), &second);
    // Depths are now 0 for the second and 1 for the first: the lower depth wins over the earlier
    // creation.
    second.depth = 0.0f;
    cam.depth = 1.0f;
    EXPECT_EQ(Camera::main(), &second);
}

TEST_F(CameraTest, FieldOfViewRefusesNonsense)
{
    auto& cam = game.engine().create_object("Eye").add_component<Camera>();
    cam.set_field_of_view(20.0f);
    EXPECT_FLOAT_EQ(cam.field_of_view, 20.0f);
    // Zero and negative angles are ignored, so the field keeps its 20 degrees.
    cam.set_field_of_view(0.0f);
    cam.set_field_of_view(-5.0f);
    EXPECT_FLOAT_EQ(cam.field_of_view, 20.0f);
    // Too wide an angle is not ignored but cut down to 179 degrees.
    cam.set_field_of_view(500.0f);
    EXPECT_FLOAT_EQ(cam.field_of_view, 179.0f);
}

TEST_F(CameraTest, EffectsRunAfterEveryHeadlessFrameWithNullImagesWhileEnabled)
{
    auto& o = game.engine().create_object("Eye");
    o.add_component<Camera>();
    auto& tint = o.add_component<Tint>();
    // The count is shared by whatever blits, so the test compares the growth and not the total.
    const auto blits = engine::Graphics::blit_count();
    game.step(3);
    EXPECT_EQ(tint.renders, 3);
    EXPECT_TRUE(tint.null_images);
    ASSERT_NE(tint.mat, nullptr);
    EXPECT_FLOAT_EQ(tint.mat->get_float("time"), 3.0f);
    EXPECT_EQ(engine::Graphics::blit_count(), blits + 3);
    EXPECT_EQ(engine::Graphics::last_blit_material(), tint.mat);
    tint.set_enabled(false);
    // Frames go on after the effect is switched off, but its render count must stay at 3.
    game.step(2);
    EXPECT_EQ(tint.renders, 3);
}

TEST_F(CameraTest, ShadersAreFoundByNameBuiltInOrFromContent)
{
    EXPECT_NE(Shader::find("Standard"), nullptr);
    Shader* night = Shader::find("Image Effects/Night Vision");
    ASSERT_NE(night, nullptr);
    EXPECT_EQ(night->name, "Image Effects/Night Vision");
    EXPECT_EQ(Shader::find("Image Effects/Night Vision"), night) << "loaded once";
    // The errors are announced before the lookups that log them. A shader name is looked up below
    // Shaders/, so '../escape' arrives as 'Shaders/../escape' and is refused.
    game.expect_error("no data asset 'Shaders/Nope/Missing'");
    game.expect_error("resource path 'Shaders/../escape' is not allowed");
    EXPECT_EQ(Shader::find("Nope/Missing"), nullptr);
    // Taken after the first miss. An equal count after the second lookup shows that the miss is
    // remembered.
    const size_t errors = game.error_count();
    EXPECT_GE(errors, 1u) << "a missing shader is a content error";
    EXPECT_EQ(Shader::find("Nope/Missing"), nullptr);
    EXPECT_EQ(game.error_count(), errors) << "reported once";
    EXPECT_EQ(Shader::find("../escape"), nullptr);
    // A null shader gives a null material, so the result of a failed find() can be passed straight
    // on.
    EXPECT_EQ(Material::create(nullptr), nullptr);
}

TEST_F(CameraTest, MaterialKeepsFloatAndVectorProperties)
{
    Material* m = Material::create(Shader::find("Image Effects/Night Vision"));
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->shader(), Shader::find("Image Effects/Night Vision"));
    EXPECT_FALSE(m->has_property("lum"));
    // The second argument is returned for a property that has not been set.
    EXPECT_FLOAT_EQ(m->get_float("noiseFactor", -1.0f), -1.0f);
    m->set_vector("lum", glm::vec4(0.5f));
    m->set_float("noiseFactor", 0.005f);
    // Setting a name again replaces its value, so floats keeps one entry. The vector set above is
    // not counted there.
    m->set_float("noiseFactor", 0.01f);
    EXPECT_EQ(m->get_vector("lum"), glm::vec4(0.5f));
    EXPECT_FLOAT_EQ(m->get_float("noiseFactor"), 0.01f);
    EXPECT_EQ(m->floats.size(), 1u);
}

TEST_F(CameraTest, RenderSettingsBelongToTheSceneAndContentMaterialsLoad)
{
    // The scene is loaded before the settings are written, since they belong to the scene that is
    // running at that moment.
    game.load_scene("Night");
    auto* sky = engine::load_asset<Material>("Materials/NightSky");
    ASSERT_NE(sky, nullptr);
    EXPECT_EQ(sky->shader_name, "Skybox/Procedural");
    EXPECT_FLOAT_EQ(sky->get_float("_Exposure"), 0.3f);
    RenderSettings::set_skybox(sky);
    RenderSettings::set_ambient_light({0.074f, 0.073f, 0.073f, 1.0f});
    EXPECT_EQ(RenderSettings::skybox(), sky);
    EXPECT_FLOAT_EQ(RenderSettings::ambient_light().r, 0.074f);

    ASSERT_TRUE(game.engine().scenes().load_scene("Day"));
    // The new scene is in place after this frame. Neither the skybox nor the 0.074 ambient red may
    // carry over.
    game.step();
    EXPECT_EQ(RenderSettings::skybox(), nullptr);
    EXPECT_NE(RenderSettings::ambient_light().r, 0.074f);
}

// Records what each blit read and wrote, by texture.
class Recorder final : public engine::GraphicsBackend {
public:
    std::vector<std::pair<uint32_t, uint32_t>> blits;
    void blit(const engine::RenderImage* source, engine::RenderImage* destination, const Material*) override
    {
        // Reads both images without a null check, so this backend only suits blits with real
        // images. The test calls the effect chain directly and steps no frame.
        blits.emplace_back(source->texture, destination->texture);
    }
};

// Draws or not, as told.
class Pass final : public engine::CameraEffect {
public:
    // Lets an enabled effect run without a blit, which the chain must tell apart from one that has
    // drawn.
    bool draws = true;
    void on_render_image(engine::RenderImage* source, engine::RenderImage* destination) override
    {
        if (draws)
            engine::Graphics::blit(source, destination);
    }
};
ENGINE_REGISTER(Pass, "Test.Pass") { r.base<engine::CameraEffect>(); }

TEST_F(CameraTest, ChainedEffectsEachReadThePreviousResult)
{
    Recorder recorder;
    // The recorder lives on this test's stack and is only lent to the graphics, which is why the
    // backend is reset at the end.
    engine::Graphics::set_backend(&recorder);
    auto& o = game.engine().create_object("Eye");
    auto& cam = o.add_component<Camera>();
    auto& a = o.add_component<Pass>();
    // Sits between the two drawing effects, as does the switched-off one, so a chain that swapped
    // images for them would show wrong pairs.
    auto& idle = o.add_component<Pass>();
    idle.draws = false;
    auto& off = o.add_component<Pass>();
    off.set_enabled(false);
    auto& b = o.add_component<Pass>();
    (void)a;
    (void)b;
    // The last number of each image is its texture, 1 and 2, which is what the recorder stores.
    engine::RenderImage first{4, 4, 1}, second{4, 4, 2};

    // Two that draw: 1 -> 2, then 2 -> 1; the picture ends in the first image. The
    // one that draws nothing and the switched-off one change nothing.
    EXPECT_EQ(cam.run_effects_chained(first, second), &first);
    ASSERT_EQ(recorder.blits.size(), 2u);
    EXPECT_EQ(recorder.blits[0], std::make_pair(1u, 2u));
    EXPECT_EQ(recorder.blits[1], std::make_pair(2u, 1u));

    // One that draws: the picture is in the second.
    recorder.blits.clear();
    // With only the first effect drawing there is a single blit, 1 -> 2, so the result is the
    // second image.
    b.set_enabled(false);
    EXPECT_EQ(cam.run_effects_chained(first, second), &second);
    // Nothing draws now: the input image comes back untouched, and the blit count stays at the one
    // made since clear().
    a.set_enabled(false);
    EXPECT_EQ(cam.run_effects_chained(first, second), &first);
    EXPECT_EQ(recorder.blits.size(), 1u);
    // Must come before the recorder goes out of scope, or the graphics would keep a dangling
    // pointer.
    engine::Graphics::set_backend(nullptr);
}

} // namespace
