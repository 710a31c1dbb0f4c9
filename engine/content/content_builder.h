#pragma once
// Turns parsed content into live objects (main thread). Building is two passes:
// create every object and component of the unit (inactive), then read the field
// values, so references may point at objects defined later in the same file. The
// caller activates the roots once everything is in place, which runs the
// components' "created" moments with their fields already set.

#include "engine/content/content_error.h"
#include "engine/content/object_desc.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {

class ContentLibrary;
class GameObject;
class Component;
class Transform;

class ContentBuilder {
public:
    explicit ContentBuilder(ContentLibrary& library) : m_library(library) { }

    // Creates the objects of `desc` (and of the templates it instances) under
    // `parent`, inactive. `file` names the file `desc` came from.
    GameObject* create(const ObjectDesc& desc, Transform* parent, const std::string& file);
    // Reads every field value collected by `create`. Call once all objects exist.
    void apply_fields();

private:
    // The objects a reference in one file can name: that file's roots.
    struct Scope {
        std::string file;
        std::vector<std::pair<std::string, GameObject*>> roots;
    };
    struct PendingFields {
        Component* component;
        const Json* fields;
        std::shared_ptr<Scope> scope;
        std::string object_path;
    };

    GameObject* create_in(const ObjectDesc& desc, Transform* parent, const std::shared_ptr<Scope>& scope,
                          const std::string& parent_path, bool scope_root);
    void apply_instance_values(const ObjectDesc& desc, GameObject& root, const std::shared_ptr<Scope>& scope,
                               const std::string& path);

    ContentLibrary& m_library;
    std::vector<PendingFields> m_pending;
    std::shared_ptr<Scope> m_top;
};

} // namespace engine
