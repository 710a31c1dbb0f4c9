#pragma once
// What the core needs from the content layer (engine/content): the build list,
// parsed scenes, templates and data assets. The core never parses files itself.

#include "engine/core/ref.h"
#include "engine/core/type_info.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

namespace engine {

class GameObject;
class Transform;
class Asset;

// A scene in its parsed form; built into live objects on the main thread.
class SceneData {
public:
    virtual ~SceneData() = default;
    virtual const std::string& name() const = 0;
};

struct InstantiateOptions {
    Transform* parent = nullptr;
    std::optional<glm::vec3> position; // world position; the template's own when empty
    std::optional<glm::quat> rotation; // world rotation; the template's own when empty
};

class ContentProvider {
public:
    virtual ~ContentProvider() = default;

    // Scene names in build-index order.
    virtual const std::vector<std::string>& build_list() const = 0;
    // Parses a scene; safe to call on a worker thread. Null after logging on error.
    virtual std::shared_ptr<const SceneData> parse_scene(const std::string& name) = 0;
    // Builds and activates a parsed scene's objects (main thread).
    virtual void build_scene(const SceneData& scene) = 0;

    // A template by resource path ("Menus/Gameover"), parsed once and cached. Null
    // after logging when there is none.
    virtual TemplateRef load_template(std::string_view path) = 0;
    // Fresh objects from a template, created and activated. Empty on failure.
    virtual Ref<GameObject> instantiate(const TemplateRef& templ, const InstantiateOptions& options) = 0;

    // A data asset by resource path, loaded once and shared. Null after logging when
    // there is none or it is not of `type`.
    virtual Asset* load_asset(std::string_view path, std::type_index type) = 0;
};

} // namespace engine
