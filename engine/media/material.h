#pragma once
// Shaders and materials. A shader is known by its name ("Image Effects/Night
// Vision"); the engine has a few built in, code may add more, and content supplies
// the rest as data assets under "Shaders/" followed by the name:
//   resources/Shaders/Image Effects/Night Vision.json
//     {"asset": "Shader", "fields": {"name": "Image Effects/Night Vision",
//                                    "properties": ["lum", "noiseFactor", "time"]}}
// A material is a shader plus the values of its float and vector properties. Content
// materials are data assets too:
//   {"asset": "Material", "fields": {"shader": "Skybox/Night", "color": [0, 0, 0.1],
//    "floats": [{"name": "_Exposure", "value": 0.3}]}}

#include "engine/core/asset.h"
#include "engine/core/color.h"

#include <glm/glm.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Shader final : public Asset {
public:
    std::string name;
    // The properties the shader reads (informative: materials accept any name).
    std::vector<std::string> properties;

    // The shader of that name; null when there is none (content shaders that fail
    // to load are reported by the content loader).
    static Shader* find(std::string_view name);
};

struct MaterialFloat {
    std::string name;
    float value = 0.0f;
};

struct MaterialVector {
    std::string name;
    glm::vec4 value{0.0f};
};

class Material final : public Asset {
public:
    // Content fields: the shader by name, the main colour and property values.
    std::string shader_name;
    Color color;
    std::vector<MaterialFloat> floats;
    std::vector<MaterialVector> vectors;

    Material() = default;
    explicit Material(const Shader& shader) : shader_name(shader.name) { }

    // A new material of `shader`, kept by the engine until it stops. Null for a
    // null shader.
    static Material* create(const Shader* shader);
    // The same, kept only as long as `owner` lives (a component that makes its own
    // material): freed by the engine after the owner is destroyed, so the owner must
    // not hand the pointer to anything that outlives it.
    static Material* create(const Shader* shader, const Object& owner);

    // The shader, looked up by name; null when it is unknown.
    Shader* shader() const { return Shader::find(shader_name); }

    void set_float(std::string_view name, float value);
    // The property's value, or `fallback` when it was never set.
    float get_float(std::string_view name, float fallback = 0.0f) const;
    void set_vector(std::string_view name, glm::vec4 value);
    glm::vec4 get_vector(std::string_view name, glm::vec4 fallback = glm::vec4(0.0f)) const;
    bool has_property(std::string_view name) const;
};

} // namespace engine
