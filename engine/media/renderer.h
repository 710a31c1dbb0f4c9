#pragma once
// What draws an object: a mesh (by name, resolved by the desktop front end) with a
// material. Switching a renderer off hides its object without stopping its
// behaviours.
//
// Content:
//   {"type": "Renderer", "mesh": "Models/Stag", "material": {"asset": "Materials/Stag"}}

#include "engine/core/component.h"
#include "engine/core/ref.h"

#include <string>

namespace engine {

class Material;

class Renderer final : public Component {
public:
    // The model, relative to the content folder; may be empty.
    std::string mesh;
    // May be empty: the front end draws the object in its default material.
    Ref<Material> material;
    bool cast_shadows = true;
};

} // namespace engine
