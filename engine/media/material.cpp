/*
 * Stores material property values by name and creates materials that MediaSystem owns. A material
 * remembers its shader's name, not a pointer, and looks the shader up again on request. Floats and
 * vectors are separate lists searched from the front; setters replace an existing entry, so
 * setting a name repeatedly does not grow the list.
 */
#include "engine/media/material.h"

#include "engine/core/reflection.h"
#include "engine/media/media_system.h"

namespace engine {

ENGINE_REGISTER(Shader, "Shader")
{
    r.field("name", &Shader::name);
    r.field("properties", &Shader::properties);
}

ENGINE_REGISTER(MaterialFloat, "MaterialFloat")
{
    r.field("name", &MaterialFloat::name);
    r.field("value", &MaterialFloat::value);
}

ENGINE_REGISTER(MaterialVector, "MaterialVector")
{
    r.field("name", &MaterialVector::name);
    r.field("value", &MaterialVector::value);
}

ENGINE_REGISTER(Material, "Material")
{
    // The content key is "shader", although the member holds a name.
    r.field("shader", &Material::shader_name);
    r.field("color", &Material::color);
    r.field("floats", &Material::floats);
    r.field("vectors", &Material::vectors);
}

Shader* Shader::find(std::string_view name) { return MediaSystem::get().find_shader(name); }

Material* Material::create(const Shader* shader)
{
    if (!shader)
        return nullptr;
    // No owner is passed on, so the caller gets a pointer it must not delete.
    return &MediaSystem::get().adopt_material(std::make_unique<Material>(*shader));
}

Material* Material::create(const Shader* shader, const Object& owner)
{
    if (!shader)
        return nullptr;
    // The owner is recorded by id, which lets MediaSystem notice later that the owner has gone
    // without touching its memory.
    return &MediaSystem::get().adopt_material(std::make_unique<Material>(*shader), owner.id());
}

void Material::set_float(std::string_view name, float value)
{
    for (auto& f : floats)
        if (f.name == name) {
            f.value = value;
            return;
        }
    floats.push_back({std::string(name), value});
}

float Material::get_float(std::string_view name, float fallback) const
{
    for (auto& f : floats)
        if (f.name == name)
            return f.value;
    return fallback;
}

void Material::set_vector(std::string_view name, glm::vec4 value)
{
    for (auto& v : vectors)
        if (v.name == name) {
            v.value = value;
            return;
        }
    vectors.push_back({std::string(name), value});
}

glm::vec4 Material::get_vector(std::string_view name, glm::vec4 fallback) const
{
    for (auto& v : vectors)
        if (v.name == name)
            return v.value;
    return fallback;
}

// Tells a property set to 0 from one that was not set, which the getters' default fallback cannot.
// A name in either list counts.
bool Material::has_property(std::string_view name) const
{
    for (auto& f : floats)
        if (f.name == name)
            return true;
    for (auto& v : vectors)
        if (v.name == name)
            return true;
    return false;
}

} // namespace engine
