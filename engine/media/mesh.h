#pragma once
// A model: triangles, materials, a node hierarchy, skins and animation clips, read
// from a glTF 2.0 file (.glb or .gltf) and kept on the CPU for the front end to
// upload. Loaded once per resource path and shared until the engine shuts down.
//
// Naming. `Renderer.mesh` is "Box", "Sphere", "Cylinder" or "Quad" (built in, see
// `Mesh::builtin`) or a model path relative to the resource folder without its
// extension: "Models/Animals/Stag" is resources/Models/Animals/Stag.glb (or .gltf).
//
// Layout. Y up, metres, the model's front along +Z, the origin on the ground
// between the feet. Coordinates are taken from the file as they are and read in
// the game's own axes (+X right, +Y up, +Z forward): nothing is mirrored on load.
// Triangles wind counter-clockwise seen from their front, as glTF has them, and
// the built-in shapes wind the same way. Every part hangs on a node; a rigid part is drawn with its
// node's model matrix, a skinned part with its skin's joint matrices (its node's
// own transform is ignored, as glTF asks).
//
// Posing, once per frame and object:
//
//     MeshPlayback play = mesh_playback(renderer);       // clip and time to show
//     mesh.pose(play.clip, play.time, node_model);         // model space, per node
//     mesh.joint_matrices(part.skin, node_model, joints);  // per skinned part
//
// Neither call allocates once the output vectors have grown to size.
//
// Errors. A file that is missing, not glTF, or damaged is reported with its path
// and the reason; the object draws as a box. Nothing in a file can make the loader
// read outside its buffers or the resource folder.

#include "engine/core/asset.h"
#include "engine/media/image_file.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Renderer;

struct MeshVertex {
    // Model units (metres) in the space of the part's node (rigid parts) or the
    // skin's bind space (skinned parts).
    glm::vec3 position{0.0f};
    // Unit length.
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
    // Texture coordinates, (0, 0) at the image's top left as glTF has it.
    glm::vec2 uv{0.0f};
    // Indices into the part's skin's `joints`; all 0 on rigid parts.
    glm::u16vec4 joints{0};
    // Sum to 1 on skinned parts (the four strongest influences); all 0 on rigid parts.
    glm::vec4 weights{0.0f};
};

struct MeshMaterial {
    std::string name;
    // Linear RGBA, multiplied with the texture when there is one.
    glm::vec4 base_color{1.0f};
    float metallic = 0.0f;
    float roughness = 1.0f;
    // Where the base-colour image came from: a path relative to the resource
    // folder ("Models/Animals/stag_coat.png"), "embedded" for an image inside the
    // file, empty for none.
    std::string texture_source;
    // The decoded base-colour image; empty (width 0) when there is none or it could
    // not be read (reported, and the base colour alone is drawn).
    ImageFile texture;

    bool has_texture() const { return texture.width > 0 && !texture.rgba.empty(); }
};

struct MeshPart {
    // A range of `Mesh::indices`; the indices themselves are absolute vertex numbers.
    uint32_t first_index = 0;
    uint32_t index_count = 0;
    // Index into `Mesh::materials`; -1 for the front end's default material.
    int material = -1;
    // The node it hangs on (index into `Mesh::nodes`), always valid.
    int node = 0;
    // Index into `Mesh::skins`; -1 for a rigid part.
    int skin = -1;
};

struct MeshNode {
    std::string name;
    // Index of the parent node, always below this node's own index; -1 for a root.
    int parent = -1;
    // The bind (rest) transform relative to the parent.
    glm::vec3 translation{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 scale{1.0f};
};

struct MeshSkin {
    // Node indices of the joints; a vertex's `joints` index this list.
    std::vector<int> joints;
    // One per joint: model space to the joint's bind space.
    std::vector<glm::mat4> inverse_bind;
};

// Keys of one node's animation. Each list of times rises strictly and pairs with
// its list of values; an empty list leaves that property at its bind value.
struct MeshChannel {
    int node = 0;
    std::vector<float> translation_times;
    std::vector<glm::vec3> translations;
    std::vector<float> rotation_times;
    std::vector<glm::quat> rotations;
    std::vector<float> scale_times;
    std::vector<glm::vec3> scales;
};

struct MeshClip {
    // As content names it: "Idle", "Walk", "Run", "Death", "Attack", "Fly".
    std::string name;
    // Seconds; 0 for a single pose.
    float duration = 0.0f;
    std::vector<MeshChannel> channels;
};

struct MeshBounds {
    // Model space, bind pose; min > max for a mesh without vertices.
    glm::vec3 min{0.0f};
    glm::vec3 max{0.0f};
};

// What a renderer's object shows: the clip and the time into it (already wrapped
// for looping clips and held at the end for the others).
struct MeshPlayback {
    // Null for the bind pose. Points into the mesh, which outlives the renderer.
    const MeshClip* clip = nullptr;
    // Seconds into `clip`, within [0, clip->duration].
    float time = 0.0f;
};

class Mesh final : public Asset {
public:
    std::vector<MeshVertex> vertices;
    std::vector<uint32_t> indices;
    std::vector<MeshPart> parts;
    std::vector<MeshMaterial> materials;
    // Parents come before their children.
    std::vector<MeshNode> nodes;
    std::vector<MeshSkin> skins;
    std::vector<MeshClip> clips;
    MeshBounds bounds;

    // The clip of that name; null when there is none.
    const MeshClip* find_clip(std::string_view name) const;
    // The first node of that name ("Muzzle"); -1 when there is none.
    int find_node(std::string_view name) const;

    // Model matrices of every node for `clip` at `time` seconds (clamped to the
    // clip; looping is the caller's), the bind pose for a null clip. Translation
    // and scale interpolate linearly, rotation spherically.
    void pose(const MeshClip* clip, float time, std::vector<glm::mat4>& node_model) const;
    // The joint matrices of a skin for node matrices from `pose`: model-space bind
    // positions to posed model space, one per joint.
    void joint_matrices(int skin, std::span<const glm::mat4> node_model, std::vector<glm::mat4>& joints) const;

    // Reads a glTF file into this mesh, replacing what it held. On failure the mesh
    // is left empty and the reason is returned ("not a glTF file", ...); empty on
    // success. `resource_root` is the folder texture paths are relative to, and no
    // texture outside it is read.
    std::string load_file(const std::filesystem::path& file, const std::filesystem::path& resource_root);

    // Problems that did not stop loading ("material 'Coat': texture 'coat.png':
    // cannot be read"), for the content library to report; empty for none.
    const std::vector<std::string>& warnings() const { return m_warnings; }

    // "Box" (a unit cube about the origin), "Sphere" (diameter 1), "Cylinder"
    // (diameter 1, height 2, about the origin, along Y), "Quad" (1 x 1 in the XY
    // plane facing -Z); null for any other name.
    static const Mesh* builtin(std::string_view name);
    // The model files a mesh name may be, in the order they are tried.
    static constexpr std::string_view extensions[] = {".glb", ".gltf"};
    // The running engine's model of that name (built in or from the content
    // library); null (reported once by the content library) when it cannot be had.
    static const Mesh* find(std::string_view name);

private:
    std::string read(const std::filesystem::path& file, const std::filesystem::path& resource_root);
    // Back to an empty mesh, as before a load.
    void clear();

    std::vector<std::string> m_warnings;
};

// The clip and time a renderer's mesh shows: the nearest Animator (on the object or
// a parent) when the mesh has a clip named as its current state, else the nearest
// Animation's playing clip, or the clip it played last (a finished "Death" holds its
// last pose), else the bind pose. The content's clip length maps onto the mesh
// clip's duration, so a clip that is longer or shorter in the file still starts and
// ends with the content's.
MeshPlayback mesh_playback(const Renderer& renderer, const Mesh& mesh);

} // namespace engine
