// The names code uses for scenes, build indexes, menu templates and tags against the
// shipped content: a rename on either side fails here rather than at a player's click.
#include "engine/content/content_library.h"
#include "engine/json/json.h"
#include "state/content_names.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace {

// The game's own content folder rather than a fixture, since the point is to catch names that
// differ from what ships.
std::filesystem::path shipped() { return test::source_root() / "content"; }

// Every "tag" value of every object in every scene and template.
void collect_tags(const engine::json::Value& value, std::set<std::string>& tags)
{
    if (value.is_object())
        if (auto tag = value.find("tag"); tag != value.end() && tag->is_string())
            tags.insert(tag->get<std::string>());
    // Goes down whether or not this value carried a tag, so nested objects are reached too; a
    // "tag" that is not a string is passed over.
    for (const engine::json::Value* member : engine::json::members(value))
        collect_tags(*member, tags);
}

std::set<std::string> tags_in_content()
{
    std::set<std::string> tags;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(shipped())) {
        if (entry.path().extension() != ".json")
            continue;
        std::ifstream file(entry.path());
        std::stringstream text;
        text << file.rdbuf();
        auto doc = engine::json::parse(text.str());
        // A file that does not parse fails the test but does not stop the walk, so the tags of the
        // remaining files are still gathered.
        EXPECT_TRUE(doc) << entry.path() << ": " << doc.error;
        if (doc)
            collect_tags(*doc.value, tags);
    }
    return tags;
}

} // namespace

TEST(ContentNames, MatchTheShippedContent)
{
    engine::ContentLibrary library(shipped());
    const auto& build = library.build_list();

    for (const SceneName& scene : Scenes::all) {
        // Both bounds are asserted before the index is used: -1 cast to size_t would become a huge
        // number and read far outside the list.
        ASSERT_GE(scene.build_index, 0) << scene.name;
        ASSERT_LT(static_cast<size_t>(scene.build_index), build.size()) << scene.name;
        EXPECT_EQ(build[static_cast<size_t>(scene.build_index)], scene.name) << "build index " << scene.build_index;
        // has_value() comes first because the path is dereferenced right after it.
        EXPECT_TRUE(library.scene_file(scene.name).has_value() && std::filesystem::exists(*library.scene_file(scene.name)))
            << scene.name;
    }

    for (const char* menu : MenuTemplates::all) {
        const auto file = library.resource_file(MenuTemplates::path(menu));
        EXPECT_TRUE(file && std::filesystem::exists(*file)) << MenuTemplates::path(menu);
    }

    const std::set<std::string> used = tags_in_content();
    for (const char* tag : Tags::all) {
        // Two separate conditions: the library may know a tag that no object carries, and a lookup
        // by that tag would then find nothing.
        EXPECT_TRUE(library.is_known_tag(tag)) << tag;
        EXPECT_TRUE(used.count(tag)) << "no object in content is tagged " << tag;
    }
}
