#pragma once
// Draws the 3D scene simply but recognisably: every solid collider on an active
// object as flat-shaded triangles, and a stand-in shape for each renderer without
// one, in the colour of its material (or one of its object's), over a ground plane,
// seen from the main camera (or a default view over the origin when there is
// none). Needs a current OpenGL 3.3 core context; create it after the context and
// destroy it before.

#include <glm/glm.hpp>

#include <cstdint>
#include <vector>

namespace engine {
class Engine;
}

namespace engine::render {

class SceneRenderer {
public:
    SceneRenderer();
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // False when the shaders failed to build (the reason is logged).
    bool ready() const { return m_program != 0; }
    // Clears the viewport to the camera's background and draws the scene.
    void draw(Engine& engine, int width, int height);
    // Triangles drawn last frame.
    size_t triangle_count() const { return m_triangles; }

private:
    struct Vertex {
        glm::vec3 position;
        glm::vec3 normal;
        glm::vec3 color;
    };
    void upload_and_draw(const std::vector<Vertex>& vertices);

    uint32_t m_program = 0;
    uint32_t m_vao = 0;
    uint32_t m_vbo = 0;
    int m_view_projection = -1;
    int m_light = -1;
    size_t m_capacity = 0;
    size_t m_triangles = 0;
    std::vector<Vertex> m_vertices;
};

} // namespace engine::render
