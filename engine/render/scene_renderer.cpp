#include "engine/render/scene_renderer.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/media/camera.h"
#include "engine/media/material.h"
#include "engine/media/renderer.h"
#include "engine/physics/collider.h"

#include <epoxy/gl.h>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <functional>
#include <string>

namespace engine::render {

namespace {

const char* const vertex_source = R"(#version 330 core
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec3 a_color;
uniform mat4 u_view_projection;
out vec3 v_normal;
out vec3 v_color;
out float v_depth;
void main() {
    gl_Position = u_view_projection * vec4(a_position, 1.0);
    v_normal = a_normal;
    v_color = a_color;
    v_depth = gl_Position.w;
}
)";

// Two-sided light, so the winding of a shape's triangles does not matter; a little
// distance haze separates near from far.
const char* const fragment_source = R"(#version 330 core
in vec3 v_normal;
in vec3 v_color;
in float v_depth;
uniform vec3 u_light;
uniform vec3 u_haze;
out vec4 o_color;
void main() {
    float light = 0.35 + 0.65 * abs(dot(normalize(v_normal), u_light));
    float haze = clamp(v_depth / 400.0, 0.0, 0.6);
    o_color = vec4(mix(v_color * light, u_haze, haze), 1.0);
}
)";

GLuint compile(GLenum kind, const char* source)
{
    GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        Log::error(std::string("desktop: shader does not compile: ") + log);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

// A steady colour per object name, from a palette that reads well under the light.
glm::vec3 color_for(const std::string& name)
{
    static const glm::vec3 palette[] = {{0.80f, 0.55f, 0.30f}, {0.55f, 0.40f, 0.25f}, {0.85f, 0.80f, 0.70f},
                                        {0.45f, 0.55f, 0.70f}, {0.70f, 0.35f, 0.30f}, {0.60f, 0.60f, 0.55f},
                                        {0.35f, 0.50f, 0.35f}, {0.75f, 0.65f, 0.40f}};
    return palette[std::hash<std::string>{}(name) % (sizeof palette / sizeof palette[0])];
}

// A unit sphere as triangles, for the shapes whose colliders have no surface of
// their own to show (spheres, capsules).
const std::vector<glm::vec3>& unit_sphere()
{
    static const std::vector<glm::vec3> triangles = [] {
        std::vector<glm::vec3> out;
        const int rings = 12, segments = 18;
        auto point = [&](int ring, int segment) {
            const float theta = glm::pi<float>() * static_cast<float>(ring) / rings;
            const float phi = glm::two_pi<float>() * static_cast<float>(segment) / segments;
            return glm::vec3(std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi));
        };
        for (int r = 0; r < rings; ++r)
            for (int g = 0; g < segments; ++g) {
                glm::vec3 a = point(r, g), b = point(r + 1, g), c = point(r + 1, g + 1), d = point(r, g + 1);
                out.insert(out.end(), {a, b, c, a, c, d});
            }
        return out;
    }();
    return triangles;
}

// A unit cube centred on the origin, as triangles.
const std::vector<glm::vec3>& unit_box()
{
    static const std::vector<glm::vec3> triangles = [] {
        std::vector<glm::vec3> out;
        for (int axis = 0; axis < 3; ++axis)
            for (float side : {-0.5f, 0.5f}) {
                glm::vec3 corner[4];
                for (int k = 0; k < 4; ++k) {
                    glm::vec3 p;
                    p[axis] = side;
                    p[(axis + 1) % 3] = (k == 1 || k == 2) ? 0.5f : -0.5f;
                    p[(axis + 2) % 3] = (k >= 2) ? 0.5f : -0.5f;
                    corner[k] = p;
                }
                out.insert(out.end(), {corner[0], corner[1], corner[2], corner[0], corner[2], corner[3]});
            }
        return out;
    }();
    return triangles;
}

} // namespace

SceneRenderer::SceneRenderer()
{
    GLuint vs = compile(GL_VERTEX_SHADER, vertex_source);
    GLuint fs = compile(GL_FRAGMENT_SHADER, fragment_source);
    if (!vs || !fs) {
        if (vs)
            glDeleteShader(vs);
        if (fs)
            glDeleteShader(fs);
        return;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        Log::error("desktop: scene shaders do not link");
        glDeleteProgram(program);
        return;
    }
    m_program = program;
    m_view_projection = glGetUniformLocation(program, "u_view_projection");
    m_light = glGetUniformLocation(program, "u_light");

    glGenVertexArrays(1, &m_vao);
    glGenBuffers(1, &m_vbo);
    glBindVertexArray(m_vao);
    glBindBuffer(GL_ARRAY_BUFFER, m_vbo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, color)));
    glBindVertexArray(0);
}

SceneRenderer::~SceneRenderer()
{
    if (m_vbo)
        glDeleteBuffers(1, &m_vbo);
    if (m_vao)
        glDeleteVertexArrays(1, &m_vao);
    if (m_program)
        glDeleteProgram(m_program);
}

void SceneRenderer::draw(Engine& engine, int width, int height)
{
    glm::vec3 eye{0.0f, 12.0f, -25.0f}, forward = glm::normalize(glm::vec3(0.0f, -0.4f, 1.0f)), up{0.0f, 1.0f, 0.0f};
    float fov = 60.0f, near_clip = 0.3f, far_clip = 1000.0f;
    Color background{0.55f, 0.70f, 0.85f, 1.0f};
    Camera* camera = Camera::main();
    const Transform* view_from = camera ? &camera->transform() : nullptr;
    if (!view_from)
        if (GameObject* tagged = engine.find_with_tag("MainCamera"))
            view_from = &tagged->transform();
    if (view_from) {
        eye = view_from->position();
        forward = view_from->forward();
        up = view_from->up();
    }
    if (camera) {
        fov = camera->field_of_view;
        near_clip = camera->near_clip;
        far_clip = camera->far_clip;
        background = camera->background;
    }

    glViewport(0, 0, width, height);
    glClearColor(background.r, background.g, background.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (!ready() || width <= 0 || height <= 0)
        return;

    m_vertices.clear();
    auto add_triangle = [&](glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 color) {
        glm::vec3 n = glm::cross(b - a, c - a);
        const float length = glm::length(n);
        if (!(length > 1e-12f) || !std::isfinite(length))
            return;
        n /= length;
        m_vertices.push_back({a, n, color});
        m_vertices.push_back({b, n, color});
        m_vertices.push_back({c, n, color});
    };

    // Ground: a checkered plane a little below 0 so that flat terrain at 0 wins.
    const int tiles = 40;
    const float tile = 10.0f, y = -0.02f;
    for (int i = 0; i < tiles; ++i)
        for (int j = 0; j < tiles; ++j) {
            const float x0 = (i - tiles / 2) * tile, z0 = (j - tiles / 2) * tile;
            const glm::vec3 color = (i + j) % 2 ? glm::vec3(0.42f, 0.50f, 0.30f) : glm::vec3(0.38f, 0.46f, 0.27f);
            glm::vec3 p00{x0, y, z0}, p10{x0 + tile, y, z0}, p01{x0, y, z0 + tile}, p11{x0 + tile, y, z0 + tile};
            add_triangle(p00, p01, p11, color);
            add_triangle(p00, p11, p10, color);
        }

    // An object with renderers shows while one of them is on (a switched-off
    // renderer hides it); without any, its solid colliders show it.
    auto visible = [](const GameObject& object, bool& has_renderer) {
        has_renderer = false;
        for (Renderer* r : object.get_components<Renderer>()) {
            has_renderer = true;
            if (r->enabled())
                return true;
        }
        return !has_renderer;
    };
    auto tint = [](const GameObject& object) {
        for (Renderer* r : object.get_components<Renderer>())
            if (r->enabled() && r->material)
                return glm::vec3(r->material->color.r, r->material->color.g, r->material->color.b);
        return color_for(object.name());
    };
    auto add_mesh = [&](const glm::mat4& m, const std::vector<glm::vec3>& triangles, glm::vec3 color) {
        for (size_t i = 0; i + 2 < triangles.size(); i += 3)
            add_triangle(glm::vec3(m * glm::vec4(triangles[i], 1.0f)), glm::vec3(m * glm::vec4(triangles[i + 1], 1.0f)),
                         glm::vec3(m * glm::vec4(triangles[i + 2], 1.0f)), color);
    };

    std::vector<glm::vec3> points;
    std::vector<int> indices;
    for (Collider* collider : engine.find_all<Collider>()) {
        bool has_renderer = false;
        if (!collider->enabled() || collider->is_trigger || !visible(collider->game_object(), has_renderer))
            continue;
        const glm::vec3 base_color = tint(collider->game_object());
        glm::vec3 radii{0.0f};
        if (auto* sphere = dynamic_cast<SphereCollider*>(collider)) {
            radii = glm::vec3(std::abs(sphere->radius));
        } else if (auto* capsule = dynamic_cast<CapsuleCollider*>(collider)) {
            radii = glm::vec3(std::abs(capsule->radius));
            radii[std::clamp(capsule->direction, 0, 2)] = std::max(std::abs(capsule->height) * 0.5f, radii.x);
        }
        if (radii != glm::vec3(0.0f)) {
            add_mesh(glm::scale(glm::translate(collider->transform().local_to_world(), collider->center), radii), unit_sphere(), base_color);
            continue;
        }
        points.clear();
        indices.clear();
        collider->append_triangles(points, indices);
        const glm::vec3 color = dynamic_cast<TerrainCollider*>(collider) ? glm::vec3(0.45f, 0.52f, 0.32f) : base_color;
        for (size_t i = 0; i + 2 < indices.size(); i += 3) {
            const int a = indices[i], b = indices[i + 1], c = indices[i + 2];
            const int n = static_cast<int>(points.size());
            if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n)
                continue;
            add_triangle(points[a], points[b], points[c], color);
        }
    }
    // Renderers on objects without a solid collider: their meshes are named, not
    // loaded, so a stand-in of the object's size shows where they are (a sphere
    // for round names, a unit box otherwise).
    for (Renderer* renderer : engine.find_all<Renderer>()) {
        GameObject& object = renderer->game_object();
        if (!renderer->enabled() || renderer != object.get_component<Renderer>())
            continue;
        bool solid = false;
        for (Collider* c : object.get_components<Collider>())
            solid = solid || (c->enabled() && !c->is_trigger);
        if (solid)
            continue;
        const glm::mat4 m = object.transform().local_to_world();
        const bool round = renderer->mesh.find("Sphere") != std::string::npos || renderer->mesh.find("sphere") != std::string::npos;
        add_mesh(round ? glm::scale(m, glm::vec3(0.5f)) : m, round ? unit_sphere() : unit_box(), tint(object));
    }

    const float aspect = static_cast<float>(width) / static_cast<float>(height);
    if (glm::length(forward) < 1e-6f)
        forward = {0.0f, 0.0f, 1.0f};
    if (glm::length(glm::cross(forward, up)) < 1e-6f)
        up = std::abs(forward.y) > 0.9f ? glm::vec3(0.0f, 0.0f, 1.0f) : glm::vec3(0.0f, 1.0f, 0.0f);
    // The game's world is left-handed (forward +Z, right +X, up +Y); the mirror in
    // x turns the right-handed look-at view into it.
    const glm::mat4 view = glm::scale(glm::mat4(1.0f), {-1.0f, 1.0f, 1.0f}) * glm::lookAt(eye, eye + forward, up);
    const glm::mat4 projection = glm::perspective(glm::radians(glm::clamp(fov, 1.0f, 179.0f)), aspect,
                                                  std::max(near_clip, 0.01f), std::max(far_clip, near_clip + 1.0f));
    const glm::mat4 view_projection = projection * view;

    glEnable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glUseProgram(m_program);
    glUniformMatrix4fv(m_view_projection, 1, GL_FALSE, glm::value_ptr(view_projection));
    const glm::vec3 light = glm::normalize(glm::vec3(0.4f, 1.0f, 0.3f));
    glUniform3fv(m_light, 1, glm::value_ptr(light));
    glUniform3f(glGetUniformLocation(m_program, "u_haze"), background.r, background.g, background.b);
    upload_and_draw(m_vertices);
    glUseProgram(0);
    glDisable(GL_DEPTH_TEST);
}

void SceneRenderer::upload_and_draw(const std::vector<Vertex>& vertices)
{
    m_triangles = vertices.size() / 3;
    if (vertices.empty())
        return;
    glBindVertexArray(m_vao);
    glBindBuffer(GL_ARRAY_BUFFER, m_vbo);
    const size_t bytes = vertices.size() * sizeof(Vertex);
    if (bytes > m_capacity) {
        m_capacity = bytes * 2;
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_capacity), nullptr, GL_DYNAMIC_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), vertices.data());
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices.size()));
    glBindVertexArray(0);
}

} // namespace engine::render
