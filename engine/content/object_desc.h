#pragma once
// The parsed form of scenes, templates and data assets: plain data, built on any
// thread, turned into live objects on the main thread by the builder.

#include "engine/core/content_provider.h"
#include "engine/core/field_value.h"
#include "engine/core/type_info.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// One field value as the builder writes it: decoded once, then written into every
// component built from the description.
struct DecodedField {
    const FieldInfo* field = nullptr;            // null: an unknown field (reported), skipped
    std::string_view key;                        // views the JSON member's name
    std::unique_ptr<const FieldValue> value;
};

// The field values of one component, as written and as decoded. The decoded form is
// made on the main thread the first time the description is built (parsing may run
// on a worker thread, decoding loads data assets) and reused by every later build.
struct FieldValues {
    Json json = Json::object(); // member name -> value, as written

    bool empty() const { return json.empty(); }

    // Main thread only (the builder). `decoded_for` is the component type the values
    // were decoded for; null while they are not decoded.
    mutable const TypeInfo* decoded_for = nullptr;
    mutable std::vector<DecodedField> decoded;
};

struct ComponentDesc {
    const TypeInfo* type = nullptr;
    bool enabled = true;
    FieldValues fields;
};

// Field values set on a component inside a template instance.
struct OverrideDesc {
    std::string path;                // object path inside the template, "" for its root
    const TypeInfo* type = nullptr;  // the component whose fields are set
    FieldValues fields;
};

struct ObjectDesc {
    std::string name = "GameObject";
    std::optional<std::string> tag;
    std::optional<int> layer;
    std::optional<bool> active;
    std::optional<glm::vec3> position;
    std::optional<glm::quat> rotation;
    std::optional<glm::vec3> scale;
    std::vector<ComponentDesc> components;
    std::vector<ObjectDesc> children;

    // A template instance: the template's objects, with the values above (those that
    // are set) and the overrides applied to its root.
    TemplateRef instance_of;
    std::vector<OverrideDesc> overrides;

    // Levels of objects this description builds, itself included: 1 for an object
    // without children; a template instance counts as a level above its template's
    // root. Bounded by ContentLibrary::max_object_depth, so building and walking the
    // result never recurses deeper than that.
    int height = 1;
};

} // namespace engine

namespace engine {

class Template {
public:
    std::string path; // resource path, "Menus/Gameover"
    std::string file; // relative to the content root
    ObjectDesc root;
};

} // namespace engine
