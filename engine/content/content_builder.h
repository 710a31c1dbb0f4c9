#pragma once
// Turns parsed content into live objects (main thread). Building is two passes:
// create every object and component of the unit (inactive), then write the field
// values, so references may point at objects defined later in the same file. Field
// values are decoded the first time a description is built and kept with it, so a
// template's later instances only write them and resolve their object references. The
// caller activates the roots once everything is in place, which runs the
// components' "created" moments with their fields already set.

#include "engine/content/content_error.h"
#include "engine/content/object_desc.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class ContentLibrary;
class GameObject;
class Component;
class Transform;

class ContentBuilder {
public:
    explicit ContentBuilder(ContentLibrary& library) : m_library(library)
    {
        // Enough for a template of a few dozen objects without growing on the way.
        m_pending.reserve(initial_room);
        m_paths.reserve(initial_room);
    }

    // Creates the objects of `desc` (and of the templates it instances) under
    // `parent`, inactive. `file` names the file `desc` came from.
    GameObject* create(const ObjectDesc& desc, Transform* parent, const std::string& file);
    // Reads every field value collected by `create`. Call once all objects exist.
    void apply_fields();
    // Drops the decoded field values of `desc` and what it contains, so that the next
    // build decodes (and reports) them again: `check` lists every problem.
    static void forget_decoded(const ObjectDesc& desc);
    // The path of a build node within its file ("Herd/Legs"), for reports.
    std::string path_text(int32_t node) const;

private:
    static constexpr size_t initial_room = 32;

    // The objects a reference in one file can name: that file's roots.
    // Both view what is built (its file name and descriptions outlive the build), so
    // an instance's scope copies no text.
    struct Scope {
        const std::string* file;
        std::vector<std::pair<std::string_view, GameObject*>> roots;
    };
    // An object's path within its file, kept as a link to its parent's, so that the
    // text is only made when a problem is reported.
    struct PathNode {
        int32_t parent;        // -1: a root of its file
        std::string_view name; // views the description, which outlives the build
    };
    struct PendingFields {
        Component* component;
        const FieldValues* fields; // decoded on first use
        Scope* scope;          // owned by m_scopes
        int32_t path;          // into m_paths
    };

    GameObject* create_in(const ObjectDesc& desc, Transform* parent, Scope& scope, int32_t parent_path, bool scope_root);
    void apply_instance_values(const ObjectDesc& desc, GameObject& root, Scope& scope, int32_t path);
    int32_t add_path(int32_t parent, std::string_view name);
    // Decodes the field values of a description for components of `type`, reporting
    // what is wrong with them (once: later builds reuse the decoded values).
    void decode(const PendingFields& pending, const TypeInfo& type);

    ContentLibrary& m_library;
    std::vector<PendingFields> m_pending;
    std::vector<PathNode> m_paths;
    std::vector<std::unique_ptr<Scope>> m_scopes;
    Scope* m_top = nullptr;
};

} // namespace engine
