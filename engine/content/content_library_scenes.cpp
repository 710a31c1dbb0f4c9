// Scenes: parsed (on any thread) into descriptions, built on the main thread.
#include "engine/content/content_library.h"

#include "engine/content/content_builder.h"
#include "engine/content/content_library_internal.h"
#include "engine/content/content_parser.h"
#include "engine/core/engine.h"

namespace engine {

// Splits scene loading in two: parse_scene turns a file into plain descriptions without creating
// objects, and build_scene later makes the objects from them on the main thread. A bad name or a
// file of the wrong shape is reported and gives null.
std::shared_ptr<const SceneData> ContentLibrary::parse_scene(const std::string& name)
{
    auto file = scene_file(name);
    if (!file) {
        report({"", "", "", "'" + name + "' is not a valid scene name"});
        return nullptr;
    }
    auto scene = std::make_shared<internal::ParsedScene>();
    scene->m_name = name;
    scene->m_file = relative(*file);
    std::set<std::string> loading;
    ContentParser parser(*this, scene->m_file, loading);
    Json j;
    if (!parser.read_file(*file, j))
        return nullptr;
    if (!j.is_object() || !j.contains("objects") || !j["objects"].is_array()) {
        report({scene->m_file, "", "objects", "a scene is {\"objects\": [root objects]}"});
        return nullptr;
    }
    for (auto& o : j["objects"])
        scene->m_roots.push_back(parser.parse_object(o, ""));
    return scene;
}

void ContentLibrary::build_scene(const SceneData& data)
{
    // Unchecked cast: the data must come from parse_scene.
    auto& scene = static_cast<const internal::ParsedScene&>(data);
    ContentBuilder builder(*this);
    std::vector<Ref<GameObject>> roots;
    for (auto& desc : scene.m_roots)
        roots.emplace_back(builder.create(desc, nullptr, scene.m_file));
    builder.apply_fields();
    // Activation waits until every root exists and has its fields, so no object starts in a
    // half-built scene. Roots that are gone by now are skipped.
    for (auto& root : roots)
        if (GameObject* r = root.get())
            Engine::current().activate_deferred(*r);
}

} // namespace engine
