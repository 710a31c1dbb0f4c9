// Sprites as data assets: a name resolves to a PNG under resources/Sprites/, decoded
// once and shared; missing and broken files are content problems that the content
// check reports against the image that names them.
#include "engine/ui/image.h"
#include "engine/ui/sprite.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

namespace {

TEST(Sprite, ANameIsAPngUnderSpritesLoadedOnceAndShared)
{
    auto game = test::Harness::boot({.content = "tests/fixtures/sprites"});
    engine::Sprite* pause = engine::Sprite::find("pause");
    ASSERT_NE(pause, nullptr);
    EXPECT_EQ(pause->width(), 128);
    EXPECT_EQ(pause->resource_path(), "Sprites/pause");
    EXPECT_EQ(engine::Sprite::find("pause"), pause);
    // The same asset through the general data-asset path.
    EXPECT_EQ(game.content()->load_asset("Sprites/pause", typeid(engine::Asset)), pause);
    EXPECT_EQ(game.error_count(), 0u);
}

TEST(Sprite, MissingOrBrokenFilesAreReportedAndGiveNothing)
{
    auto game = test::Harness::boot({.content = "tests/fixtures/sprites"});
    EXPECT_EQ(engine::Sprite::find("nowhere"), nullptr);
    EXPECT_TRUE(game.logged_error("no sprite 'nowhere' (resources/Sprites/nowhere.png does not exist)"));
    EXPECT_EQ(engine::Sprite::find("truncated"), nullptr);
    EXPECT_TRUE(game.logged_error("sprite 'truncated' (resources/Sprites/truncated.png): the PNG cannot be decoded"));
    EXPECT_EQ(engine::Sprite::find("text"), nullptr);
    EXPECT_TRUE(game.logged_error("resources/Sprites/text.png): not a PNG image"));
    EXPECT_EQ(engine::Sprite::find(""), nullptr);
}

TEST(Sprite, ContentCheckNamesTheImageOfEveryBadSprite)
{
    auto game = test::Harness::boot({.content = "tests/fixtures/sprites"});
    auto errors = game.content()->check();
    auto has = [&](const std::string& file, const std::string& object, const std::string& message) {
        for (auto& e : errors)
            if (e.file == file && e.object_path == object && e.field == "Image.sprite" && e.message.find(message) != std::string::npos)
                return true;
        return false;
    };
    const std::string scene = "scenes/Menu.json";
    EXPECT_TRUE(has(scene, "Canvas/Missing", "no sprite 'nowhere'"));
    EXPECT_TRUE(has(scene, "Canvas/Cut", "cannot be decoded"));
    EXPECT_TRUE(has(scene, "Canvas/Words", "not a PNG image"));
    EXPECT_TRUE(has(scene, "Canvas/Escape", "not a sprite name"));
    EXPECT_TRUE(has(scene, "Canvas/Card/Icon", "no sprite 'gone'"));
    EXPECT_TRUE(has("resources/Menus/Card.json", "Card/Icon", "no sprite 'gone'"));
    // Good sprites, images without one, and the PNG files themselves are no problem.
    EXPECT_EQ(errors.size(), 6u);
    for (auto& e : errors)
        EXPECT_EQ(e.field, "Image.sprite") << e.to_string();
}

TEST(Sprite, ImagesKeepTheirLookFieldsFromContent)
{
    auto game = test::Harness::boot({.content = "tests/fixtures/sprites"});
    game.load_scene("Menu");
    auto* image = game.find("Canvas/Pause")->get_component<engine::Image>();
    EXPECT_EQ(image->sprite(), "pause");
    EXPECT_FALSE(image->preserve_aspect());
    // Loading a scene never decodes its sprites (headless runs draw nothing).
    EXPECT_EQ(game.error_count(), 0u);
}

} // namespace
