#pragma once
// What draws an object: a mesh with a material. Switching a renderer off hides its
// object without stopping its behaviours.
//
// Content:
//   {"type": "Renderer", "mesh": "Models/Animals/Stag", "material": {"asset": "Materials/Stag"}}
//
// `mesh` is a built-in shape ("Box", "Sphere", "Cylinder", "Quad") or a model path
// relative to the resource folder without its extension (see engine/media/mesh.h).
// Headless runs never load models: the name stays a plain string there, and only
// the desktop front end and `hunt content check` read the files.

#include "engine/core/component.h"
#include "engine/core/ref.h"

#include <string>

namespace engine {

class Material;
class Mesh;
struct MeshPlayback;

class Renderer final : public Component {
public:
    // The model; may be empty (drawn as a box).
    std::string mesh;
    // May be empty: the front end draws the object in its default material.
    Ref<Material> material;
    bool cast_shadows = true;

    // Registers with the media service, so that the front end finds what to draw.
    void on_create() override;

    // The model this renderer draws: its named mesh, or the built-in box when the
    // name is empty or the model cannot be loaded (the content library reports that
    // once). Looked up again only when `mesh` changes; never null.
    const Mesh& resolved_mesh() const;

private:
    mutable std::string m_resolved_name;
    mutable const Mesh* m_resolved = nullptr;
};

// The clip and time the renderer's resolved mesh shows (see `mesh_playback` in
// engine/media/mesh.h).
MeshPlayback mesh_playback(const Renderer& renderer);

} // namespace engine
