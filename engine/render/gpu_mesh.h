#pragma once
// Meshes on the GPU: each engine::Mesh is uploaded once (vertices, indices, one
// texture per textured material) the first time it is drawn and kept until the
// cache goes or the mesh is forgotten. The vertex array also reads the frame's
// instance buffer (model matrix, colour, joint base per instance), re-pointed for
// each batch by `bind`.

#include "engine/render/gl_util.h"

#include <memory>
#include <unordered_map>
#include <vector>

namespace engine {
class Mesh;
}

namespace engine::render {

struct GpuMesh {
    GLuint vao = 0;
    GLuint vertices = 0;
    GLuint indices = 0;
    // One per material of the mesh; id 0 where the material has no texture.
    std::vector<GlTexture> textures;
    ~GpuMesh();
};

class GpuMeshCache {
public:
    GpuMeshCache();
    ~GpuMeshCache();
    GpuMeshCache(const GpuMeshCache&) = delete;
    GpuMeshCache& operator=(const GpuMeshCache&) = delete;

    // The mesh on the GPU, uploaded now if it is new. Never null.
    GpuMesh& get(const Mesh& mesh);
    // Drops the upload of a mesh that changed or went (the pointer is not read).
    void forget(const Mesh* mesh);

    // Fills the shared instance buffer for this frame (grows, never shrinks).
    void upload_instances(const void* data, size_t bytes);
    // Binds the mesh's vertex array with the instance attributes starting at
    // instance `first` of the buffer last uploaded.
    void bind(GpuMesh& mesh, size_t first);

    size_t uploaded_meshes() const { return m_meshes.size(); }

private:
    std::unordered_map<const Mesh*, std::unique_ptr<GpuMesh>> m_meshes;
    GLuint m_instance_buffer = 0;
    size_t m_instance_capacity = 0;
};

} // namespace engine::render
