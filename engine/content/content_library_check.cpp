// Validation: `check` builds everything without running it and lists every problem,
// with the checks only a built object allows (sprites, models, animation clips).
#include "engine/content/content_library.h"

#include "engine/content/content_builder.h"
#include "engine/content/content_library_internal.h"
#include "engine/content/content_parser.h"
#include "engine/core/engine.h"
#include "engine/media/animation.h"
#include "engine/media/animator.h"
#include "engine/media/mesh.h"
#include "engine/media/renderer.h"
#include "engine/ui/image.h"
#include "engine/ui/sprite.h"

#include <algorithm>

namespace engine {

namespace {


// Checks content by building it for real, without activating it, and collecting what goes wrong.
// check() redirects error reports into a list, builds the scenes of the build list and then the
// templates and data assets under resources, and finally puts the old sink back. Each built root
// is passed to check_sprites and check_meshes, which walk its tree and compare the names held by
// components with the files and clips that exist, and is then destroyed. The small helpers here
// gather and print those names.
std::string clip_list(const std::vector<std::string>& names)
{
    if (names.empty())
        return "none";
    std::string out;
    for (auto& n : names)
        out += (out.empty() ? "" : ", ") + n;
    return out;
}

std::vector<std::string> clip_names(const Animation& a)
{
    std::vector<std::string> out;
    for (auto& c : a.clips)
        out.push_back(c.name);
    return out;
}

std::vector<std::string> state_names(const Animator& a)
{
    std::vector<std::string> out;
    for (auto& s : a.states)
        out.push_back(s.name);
    return out;
}

std::vector<std::string> clip_names(const Mesh& m)
{
    std::vector<std::string> out;
    for (auto& c : m.clips)
        out.push_back(c.name);
    return out;
}

bool has(const std::vector<std::string>& names, std::string_view name) { return std::find(names.begin(), names.end(), name) != names.end(); }

} // namespace

// Must run after the fields are applied, since it reads the sprite names from the built Image
// components. Sprites that load stay in m_assets.
void ContentLibrary::check_sprites(GameObject& root, const std::string& file)
{
    // A lambda cannot call itself by name, so it receives itself as the first argument.
    auto walk = [&](auto& self, GameObject& object) -> void {
        for (Image* image : object.get_components<Image>()) {
            if (image->sprite().empty())
                continue;
            const std::string path = Sprite::path_for(image->sprite());
            auto png = resource_file(path);
            // sprite_problem only returns text, which lets the report name the scene or template
            // file and the object that uses the sprite, not just the PNG.
            std::string problem = png ? sprite_problem(path, png->replace_extension(".png"))
                                      : "'" + image->sprite() + "' is not a sprite name (a relative path inside Sprites/)";
            if (!problem.empty())
                report({file, object.path(), "Image.sprite", std::move(problem)});
        }
        for (Transform* child : object.transform().children())
            self(self, child->game_object());
    };
    walk(walk, root);
}


// Compares three things on each object: the model's clips with the Animation that poses it, the
// Animation's chosen clip with its own list, and the clip names used by other components with
// whatever could play them.
void ContentLibrary::check_meshes(GameObject& root, const std::string& file)
{
    // The model of a renderer, loaded for the check; null for built-in shapes and
    // models that cannot be had (reported here against the renderer).
    auto model = [&](Renderer& renderer, bool report_problem) -> const Mesh* {
        if (renderer.mesh.empty() || Mesh::builtin(renderer.mesh))
            return nullptr;
        if (std::string problem = mesh_problem(renderer.mesh); !problem.empty()) {
            // Off for the second look at a renderer further down, so a bad model is reported at
            // its own object and not again by each object above it that uses clips.
            if (report_problem)
                report({file, renderer.game_object().path(), "Renderer.mesh", std::move(problem)});
            return nullptr;
        }
        // The entry exists once mesh_problem returns empty. The cast gives null if the path is
        // cached as another type of asset, and callers treat that as having no model.
        return dynamic_cast<const Mesh*>(m_assets.find(renderer.mesh)->second.get());
    };

    auto walk = [&](auto& self, GameObject& object) -> void {
        for (Renderer* renderer : object.get_components<Renderer>()) {
            const Mesh* mesh = model(*renderer, true);
            // A model without clips gives nothing to compare with.
            if (!mesh || mesh->clips.empty())
                continue;
            // Every clip of the Animation that poses this model must be in it.
            if (const Animation* animation = object.get_component_in_parent<Animation>()) {
                const auto names = clip_names(*mesh);
                for (auto& c : animation->clips)
                    if (!has(names, c.name))
                        report({file, animation->game_object().path(), "Animation.clips",
                                "clip '" + c.name + "' is not in the model '" + renderer->mesh + "' of " + object.path() + " (its clips: " +
                                    clip_list(names) + ")"});
            }
        }
        for (Animation* animation : object.get_components<Animation>())
            if (!animation->clip.empty() && !has(clip_names(*animation), animation->clip))
                report({file, object.path(), "Animation.clip",
                        "no clip '" + animation->clip + "' among the Animation's clips (" + clip_list(clip_names(*animation)) + ")"});

        // Collected from the object's components first, because the searches below are needed only
        // if some component uses a clip.
        std::vector<ClipUse> uses;
        for (Component* component : object.get_components<Component>())
            list_clip_uses(*component, uses);
        if (!uses.empty()) {
            // What anything animating the object can play, for clips that are only named.
            std::vector<std::string> playable;
            // Stays false if nothing that animates is found, and clips that are only named are
            // then not judged. An Animation with an empty list still sets it, so such a clip is
            // reported with "it has: none".
            bool animated = false;
            // An Animation is looked for upwards from the object, Animators and models downwards,
            // including inactive children.
            if (const Animation* a = object.get_component_in_parent<Animation>()) {
                animated = true;
                for (auto& n : clip_names(*a))
                    if (!has(playable, n))
                        playable.push_back(n);
            }
            for (const Animator* a : object.get_components_in_children<Animator>(ChildSearch::IncludeInactive)) {
                animated = true;
                for (auto& n : state_names(*a))
                    if (!has(playable, n))
                        playable.push_back(n);
            }
            for (Renderer* r : object.get_components_in_children<Renderer>(ChildSearch::IncludeInactive))
                if (const Mesh* m = model(*r, false); m && !m->clips.empty()) {
                    animated = true;
                    for (auto& n : clip_names(*m))
                        if (!has(playable, n))
                            playable.push_back(n);
                }
            // A use tied to an Animation or Animator is checked against that one alone; a bare
            // name may match anything in playable. With the clips Idle and Walk, a use of "Run" is
            // reported with "its clips: Idle, Walk".
            for (auto& use : uses) {
                if (use.clip.empty())
                    continue;
                if (use.animation && !has(clip_names(*use.animation), use.clip))
                    report({file, object.path(), use.field,
                            "no clip '" + use.clip + "' in the Animation of " + use.animation->game_object().path() + " (its clips: " +
                                clip_list(clip_names(*use.animation)) + ")"});
                if (use.animator && !has(state_names(*use.animator), use.clip))
                    report({file, object.path(), use.field,
                            "no state '" + use.clip + "' in the Animator of " + use.animator->game_object().path() + " (its states: " +
                                clip_list(state_names(*use.animator)) + ")"});
                if (!use.animation && !use.animator && animated && !has(playable, use.clip))
                    report({file, object.path(), use.field,
                            "no clip or state '" + use.clip + "' that the object can play (it has: " + clip_list(playable) + ")"});
            }
        }
        for (Transform* child : object.transform().children())
            self(self, child->game_object());
    };
    walk(walk, root);
}

// Replaces shared state for the length of the run, so until the end the reports of other users of
// the library land in this list too.
std::vector<ContentError> ContentLibrary::check()
{
    std::vector<ContentError> errors;
    ErrorSink previous;
    std::set<std::string> previously_reported; // the check lists every problem, logged before or not
    {
        // Held only for the swap: load_template_locked takes the same mutex while the content is
        // built.
        std::lock_guard lock(m_mutex);
        previous = m_sink;
        // Refers to the local list, so the old sink must be back before this function returns.
        m_sink = [&errors](const ContentError& e) { errors.push_back(e); };
        // Swapping with an empty set lets problems that were already logged be reported again.
        previously_reported.swap(m_reported);
        for (auto& [path, templ] : m_templates)
            ContentBuilder::forget_decoded(templ->root);
    }
    Engine& engine = Engine::current();
    auto build_and_remove = [&](const ObjectDesc& desc, const std::string& file) {
        ContentBuilder builder(*this);
        GameObject* root = builder.create(desc, nullptr, file);
        // The fields must be in place before the checks, which read sprite, mesh and clip names
        // from the components.
        builder.apply_fields();
        if (root) {
            check_sprites(*root, file);
            check_meshes(*root, file);
            engine.destroy_immediate(*root);
        }
    };

    for (auto& name : m_build_list) {
        auto data = parse_scene(name);
        if (!data)
            continue;
        auto& scene = static_cast<const internal::ParsedScene&>(*data);
        ContentBuilder builder(*this);
        // All roots are created before any field is applied, so that fields can refer to objects
        // under another root. The Refs are asked again later, and a root that is gone by then is
        // skipped.
        std::vector<Ref<GameObject>> roots;
        for (auto& desc : scene.m_roots)
            roots.emplace_back(builder.create(desc, nullptr, scene.m_file));
        builder.apply_fields();
        for (auto& r : roots)
            if (GameObject* o = r.get()) {
                check_sprites(*o, scene.m_file);
                check_meshes(*o, scene.m_file);
                engine.destroy_immediate(*o);
            }
    }

    std::error_code ec;
    auto resources = m_root / "resources";
    std::vector<std::filesystem::path> files;
    // Without a resources folder the file list stays empty, which is not an error.
    if (std::filesystem::is_directory(resources, ec))
        for (auto& entry : std::filesystem::recursive_directory_iterator(resources, ec))
            if (entry.is_regular_file() && entry.path().extension() == ".json")
                files.push_back(entry.path());
    // Directory order is unspecified; sorting keeps the order of the reports the same between
    // runs.
    std::sort(files.begin(), files.end());
    for (auto& file : files) {
        // is_regular_file follows links, so a linked .json file can be in the list.
        if (!inside_content(file)) {
            report({relative(file), "", "", "leads outside the content folder (a symbolic link?) and is not read"});
            continue;
        }
        // Turns the file back into the path content would use: resources/Enemies/bat.json becomes
        // "Enemies/bat".
        std::string path = file.lexically_relative(resources).replace_extension().generic_string();
        std::set<std::string> none;
        ContentParser parser(*this, relative(file), none);
        // Read here only to tell a data asset from a template; the loaders take the path and use
        // their own caches.
        Json j;
        if (!parser.read_file(file, j))
            continue;
        if (j.is_object() && j.contains("asset")) {
            // Asking for the base type accepts any kind of data asset.
            load_asset(path, std::type_index(typeid(Asset)));
        } else if (TemplateRef t = load_template(path)) {
            build_and_remove(t->root, t->file);
        }
    }

    std::lock_guard lock(m_mutex);
    m_sink = previous;
    // Brings back the earlier set, so what this run reported does not count as already logged.
    m_reported.swap(previously_reported);
    return errors;
}

} // namespace engine
