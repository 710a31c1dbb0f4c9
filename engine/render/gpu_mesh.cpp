/*
 * Copies meshes into OpenGL buffers on first use and sets up instanced drawing from one instance
 * buffer shared by all of them. In a frame the instances are uploaded first; then, batch by batch,
 * `get` finds or makes the mesh's buffers and `bind` aims its vertex array at the batch's
 * instances, after which the caller issues the draw.
 */
#include "engine/render/gpu_mesh.h"

#include "engine/media/mesh.h"
#include "engine/render/draw_list.h"

#include <cstddef>

namespace engine::render {

namespace {

// Attribute locations shared with the scene shaders.
enum : GLuint {
    a_position = 0,
    a_normal = 1,
    a_uv = 2,
    a_joints = 3,
    a_weights = 4,
    a_model = 5, // 5..8
    a_color = 9,
    a_extra = 10,
};

// OpenGL takes the byte offset into the bound buffer in the form of a pointer.
void* offset(size_t bytes) { return reinterpret_cast<void*>(bytes); }

} // namespace

GpuMesh::~GpuMesh()
{
    if (vertices)
        glDeleteBuffers(1, &vertices);
    if (indices)
        glDeleteBuffers(1, &indices);
    if (vao)
        glDeleteVertexArrays(1, &vao);
}

GpuMeshCache::GpuMeshCache() { glGenBuffers(1, &m_instance_buffer); }

GpuMeshCache::~GpuMeshCache()
{
    m_meshes.clear();
    if (m_instance_buffer)
        glDeleteBuffers(1, &m_instance_buffer);
}

GpuMesh& GpuMeshCache::get(const Mesh& mesh)
{
    // Keyed by address, so a mesh that changes or dies must be forgotten before its address is
    // used again. The unique_ptr keeps the returned reference good when the map grows.
    auto& slot = m_meshes[&mesh];
    if (slot)
        return *slot;
    slot = std::make_unique<GpuMesh>();
    GpuMesh& g = *slot;
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vertices);
    glGenBuffers(1, &g.indices);
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vertices);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.vertices.size() * sizeof(MeshVertex)), mesh.vertices.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(a_position);
    glVertexAttribPointer(a_position, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), offset(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(a_normal);
    glVertexAttribPointer(a_normal, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), offset(offsetof(MeshVertex, normal)));
    glEnableVertexAttribArray(a_uv);
    glVertexAttribPointer(a_uv, 2, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), offset(offsetof(MeshVertex, uv)));
    glEnableVertexAttribArray(a_joints);
    // The integer variant hands the joint indices to the shader as integers; the plain call would
    // convert them to floats.
    glVertexAttribIPointer(a_joints, 4, GL_UNSIGNED_SHORT, sizeof(MeshVertex), offset(offsetof(MeshVertex, joints)));
    glEnableVertexAttribArray(a_weights);
    glVertexAttribPointer(a_weights, 4, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), offset(offsetof(MeshVertex, weights)));
    // The vertex array records this binding, so it has to be made while `g.vao` is bound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.indices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(uint32_t)), mesh.indices.data(),
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, m_instance_buffer);
    // A matrix attribute takes four locations, one per column. Divisor 1 steps them once per
    // instance instead of once per vertex; `bind` sets their pointers.
    for (GLuint i = 0; i < 4; ++i) {
        glEnableVertexAttribArray(a_model + i);
        glVertexAttribDivisor(a_model + i, 1);
    }
    glEnableVertexAttribArray(a_color);
    glVertexAttribDivisor(a_color, 1);
    glEnableVertexAttribArray(a_extra);
    glVertexAttribDivisor(a_extra, 1);
    glBindVertexArray(0);

    g.textures.resize(mesh.materials.size());
    for (size_t i = 0; i < mesh.materials.size(); ++i) {
        const MeshMaterial& m = mesh.materials[i];
        // Too little pixel data leaves id 0 instead of reading past the end: a 4 x 4 image needs
        // 64 bytes.
        if (m.has_texture() && m.texture.rgba.size() >= static_cast<size_t>(m.texture.width) * m.texture.height * 4)
            g.textures[i].upload_rgba(m.texture.width, m.texture.height, m.texture.rgba.data());
    }
    return g;
}

void GpuMeshCache::forget(const Mesh* mesh) { m_meshes.erase(mesh); }

void GpuMeshCache::upload_instances(const void* data, size_t bytes)
{
    glBindBuffer(GL_ARRAY_BUFFER, m_instance_buffer);
    // Growing by half again saves reallocations: 1000 bytes reserve 1500, so a later 1400 fits.
    if (bytes > m_instance_capacity) {
        m_instance_capacity = bytes + bytes / 2;
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_instance_capacity), nullptr, GL_STREAM_DRAW);
    }
    if (bytes)
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), data);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void GpuMeshCache::bind(GpuMesh& mesh, size_t first)
{
    glBindVertexArray(mesh.vao);
    glBindBuffer(GL_ARRAY_BUFFER, m_instance_buffer);
    // The start is built into the attribute pointers, so instance 0 of the draw reads entry
    // `first`. The vertex array stays bound for the caller's draw.
    const size_t base = first * sizeof(Instance);
    for (GLuint i = 0; i < 4; ++i)
        glVertexAttribPointer(a_model + i, 4, GL_FLOAT, GL_FALSE, sizeof(Instance), offset(base + offsetof(Instance, model) + i * sizeof(glm::vec4)));
    glVertexAttribPointer(a_color, 4, GL_FLOAT, GL_FALSE, sizeof(Instance), offset(base + offsetof(Instance, color)));
    glVertexAttribPointer(a_extra, 4, GL_FLOAT, GL_FALSE, sizeof(Instance), offset(base + offsetof(Instance, extra)));
}

} // namespace engine::render
