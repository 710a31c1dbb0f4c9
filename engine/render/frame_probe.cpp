/*
 * Works out where each object with a `CharacterDamage` appears in the main camera's picture and
 * reports it as JSON, without reading any pixels. `main_camera_view_projection` supplies the
 * matrix and the eye, `drawn_parts` the world points and colours, and `frame_probe_json` projects
 * the points to a pixel rectangle and casts a ray to see whether something stands in front.
 * `write_frame_probe` saves that text to a file. The shapes and the order of choices follow the
 * draw list only roughly, so a change to what is drawn there may need one here.
 */
#include "engine/render/frame_probe.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/kit/character_damage.h"
#include "engine/media/camera.h"
#include "engine/media/material.h"
#include "engine/media/mesh.h"
#include "engine/media/renderer.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"

#include <glm/gtc/matrix_transform.hpp>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>

namespace engine::render {

namespace {

// The object itself counts as being under `root`, as does a descendant at any depth.
bool under(const GameObject& object, const GameObject& root)
{
    for (const Transform* t = &object.transform(); t; t = t->parent())
        if (&t->game_object() == &root)
            return true;
    return false;
}

// Looks at this object alone, not at its children.
bool has_solid_collider(const GameObject& object)
{
    for (Collider* c : object.get_components<Collider>())
        if (c->enabled() && !c->is_trigger)
            return true;
    return false;
}

// Adds the eight corners of a local box in world space; the low bits of i choose between the ends,
// so i = 3 gives (hi.x, hi.y, lo.z). A rotated box stays tight, since its corners are transformed
// one by one.
void add_box(const glm::mat4& m, glm::vec3 lo, glm::vec3 hi, std::vector<glm::vec3>& points)
{
    for (int i = 0; i < 8; ++i)
        points.push_back(glm::vec3(m * glm::vec4(i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z, 1.0f)));
}

// What is drawn of `root`, as world points that bound it, and the base colours it is
// drawn in. Its renderers draw their meshes (the bind pose's bounds; a unit box
// stands in for a mesh that cannot be had); an object with no renderer on anywhere
// shows its solid colliders instead, as the window draws it.
void drawn_parts(const GameObject& root, std::vector<glm::vec3>& points, std::vector<glm::vec3>& colours)
{
    // Keeps the order of first appearance and drops exact repeats. The handful of colours makes a
    // linear search enough.
    auto add_colour = [&](glm::vec3 c) {
        if (std::find(colours.begin(), colours.end(), c) == colours.end())
            colours.push_back(c);
    };
    bool any_renderer = false;
    for (Renderer* r : root.get_components_in_children<Renderer>()) {
        if (!r->enabled())
            continue;
        // Set even when the renderer adds no points, as happens when its mesh has no usable bounds
        // but its object has a solid collider.
        any_renderer = true;
        const Mesh* mesh = r->mesh.empty() ? nullptr : Mesh::find(r->mesh);
        const glm::mat4 m = r->transform().local_to_world();
        if (mesh && mesh->bounds.min.x <= mesh->bounds.max.x)
            add_box(m, mesh->bounds.min, mesh->bounds.max, points);
        else if (!has_solid_collider(r->game_object()))
            add_box(m, glm::vec3(-0.5f), glm::vec3(0.5f), points);
        // A renderer's own material colours its mesh; without one, the model's.
        if (r->material)
            add_colour({r->material->color.r, r->material->color.g, r->material->color.b});
        else if (mesh)
            for (const MeshMaterial& material : mesh->materials)
                add_colour(glm::vec3(material.base_color));
    }
    // With a renderer on but no points gathered, the work goes on to the colliders, which then
    // give the bounds.
    if (any_renderer && !points.empty())
        return;
    std::vector<glm::vec3> surface;
    std::vector<int> indices;
    for (Collider* c : root.get_components_in_children<Collider>()) {
        if (!c->enabled() || c->is_trigger || dynamic_cast<TerrainCollider*>(c))
            continue;
        // Places the sphere and capsule boxes below. Other colliders do not use it, since their
        // triangles already come in world space.
        const glm::mat4 m = glm::translate(c->transform().local_to_world(), c->center);
        if (auto* sphere = dynamic_cast<SphereCollider*>(c)) {
            add_box(m, glm::vec3(-sphere->radius), glm::vec3(sphere->radius), points);
        } else if (auto* capsule = dynamic_cast<CapsuleCollider*>(c)) {
            glm::vec3 half(capsule->radius);
            // Half the height along the capsule's axis, but no less than the radius: radius 0.5
            // and height 2 give 1, while a height of 0.6 gives 0.5.
            half[std::clamp(capsule->direction, 0, 2)] = std::max(capsule->height * 0.5f, capsule->radius);
            add_box(m, -half, half, points);
        } else {
            // `append_triangles` adds to the vectors, so without clearing them the points of
            // earlier colliders would be copied again.
            surface.clear();
            indices.clear();
            c->append_triangles(surface, indices);
            points.insert(points.end(), surface.begin(), surface.end());
        }
    }
}

// Where a ray from the camera meets the animal first: its first solid collider's
// middle, else a little above its feet.
glm::vec3 middle_of(const GameObject& animal)
{
    for (Collider* c : animal.get_components_in_children<Collider>())
        if (!c->is_trigger && c->enabled())
            return c->transform().position() + c->transform().rotation() * c->center;
    return animal.transform().position() + glm::vec3(0.0f, 0.8f, 0.0f);
}

} // namespace

// Takes the pose from the main camera, else from the object tagged MainCamera, else from a fixed
// view above and behind the origin. Only a real camera supplies the field of view and clip
// distances; the other two cases use the defaults. `eye_out` may be null.
glm::mat4 main_camera_view_projection(Engine& engine, float aspect, glm::vec3* eye_out)
{
    glm::vec3 eye{0.0f, 12.0f, -25.0f}, forward = glm::normalize(glm::vec3(0.0f, -0.4f, 1.0f)), up{0.0f, 1.0f, 0.0f};
    float fov = 60.0f, near_clip = 0.3f, far_clip = 1000.0f;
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
    }
    // `lookAt` normalises the direction, and a zero vector would fill the matrix with NaN.
    if (glm::length(forward) < 1e-6f)
        forward = {0.0f, 0.0f, 1.0f};
    // With up parallel to forward the view has no sideways axis. Looking straight up, forward (0,
    // 1, 0), the z axis takes over as up; for flatter directions y does.
    if (glm::length(glm::cross(forward, up)) < 1e-6f)
        up = std::abs(forward.y) > 0.9f ? glm::vec3(0.0f, 0.0f, 1.0f) : glm::vec3(0.0f, 1.0f, 0.0f);
    if (eye_out)
        *eye_out = eye;
    // The mirror in x turns the right-handed look-at into the game's left-handed world.
    const glm::mat4 view = glm::scale(glm::mat4(1.0f), {-1.0f, 1.0f, 1.0f}) * glm::lookAt(eye, eye + forward, up);
    // The limits keep the projection finite whatever the camera holds: a near distance of 0
    // becomes 0.01, and a near of 0.3 with a far of 0.2 gets a far of 1.3.
    const glm::mat4 projection = glm::perspective(glm::radians(glm::clamp(fov, 1.0f, 179.0f)), aspect, std::max(near_clip, 0.01f),
                                                  std::max(far_clip, near_clip + 1.0f));
    return projection * view;
}

// Builds the report for a picture of the given size. Animals that have nothing to draw, reach
// behind the eye or cover less than a pixel in either direction are left out.
std::string frame_probe_json(Engine& engine, int width, int height)
{
    // Avoids a division by zero in the aspect ratio; the report then shows the raised size.
    width = std::max(width, 1);
    height = std::max(height, 1);
    glm::vec3 eye{0.0f};
    const glm::mat4 view_projection = main_camera_view_projection(engine, static_cast<float>(width) / static_cast<float>(height), &eye);
    nlohmann::json animals = nlohmann::json::array();
    std::vector<glm::vec3> points;
    for (CharacterDamage* animal : engine.find_all<CharacterDamage>()) {
        const GameObject& object = animal->game_object();
        points.clear();
        std::vector<glm::vec3> drawn_colours;
        drawn_parts(object, points, drawn_colours);
        if (points.empty())
            continue;
        glm::vec2 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
        bool behind = false;
        for (const glm::vec3& p : points) {
            const glm::vec4 clip = view_projection * glm::vec4(p, 1.0f);
            // A point at or behind the eye has no usable screen position, so the whole animal is
            // skipped instead of getting a wrong rectangle.
            if (clip.w <= 1e-4f) {
                behind = true;
                break;
            }
            // Normalised device coordinates to pixels, y from the top.
            const glm::vec2 pixel((clip.x / clip.w * 0.5f + 0.5f) * width, (0.5f - clip.y / clip.w * 0.5f) * height);
            // In a 1280 by 720 picture, device coordinates (0.5, 0.5) land on pixel (960, 180).
            lo = glm::min(lo, pixel);
            hi = glm::max(hi, pixel);
        }
        if (behind)
            continue;
        // Clamping both corners also collapses a rectangle that lies off the screen: 1300 to 1400
        // in a picture 1280 wide becomes 1280 to 1280, and the size test drops it.
        lo = glm::clamp(lo, glm::vec2(0.0f), glm::vec2(width, height));
        hi = glm::clamp(hi, glm::vec2(0.0f), glm::vec2(width, height));
        if (hi.x - lo.x < 1.0f || hi.y - lo.y < 1.0f)
            continue;

        const glm::vec3 to = middle_of(object) - eye;
        const float distance = glm::length(to);
        // Stays true when the ray hits nothing or the eye is already at the animal's middle.
        bool visible = true;
        // The ray reaches one unit past the middle. The animal counts as visible when the first
        // hit is part of it or lies no nearer than the middle: at distance 20, a tree at 12 hides
        // it and a slope at 20.5 does not.
        RaycastHit hit;
        // Layer 2 holds the player's own colliders, which the guns leave out too.
        if (distance > 1e-3f && Physics::raycast(eye, to, distance + 1.0f, hit, all_layers & ~(1u << 2)) && hit.collider)
            visible = under(hit.collider->game_object(), object) || hit.distance >= distance;

        nlohmann::json colours = nlohmann::json::array();
        // Rounded in double precision to three decimals, so that a float such as 0.8 is written as
        // 0.8 and not with its binary tail.
        for (glm::vec3 c : drawn_colours)
            colours.push_back({std::round(c.r * 1000.0) / 1000.0, std::round(c.g * 1000.0) / 1000.0, std::round(c.b * 1000.0) / 1000.0});
        // The rectangle is rounded outwards to whole pixels, so it still encloses the bounds: 10.7
        // to 20.2 becomes 10 to 21.
        animals.push_back({{"name", object.name()},
                           {"rect", {static_cast<int>(std::floor(lo.x)), static_cast<int>(std::floor(lo.y)),
                                     static_cast<int>(std::ceil(hi.x)), static_cast<int>(std::ceil(hi.y))}},
                           {"distance", std::round(distance * 10.0) / 10.0},
                           {"visible", visible},
                           {"dead", animal->is_dead()},
                           {"colors", std::move(colours)}});
    }
    nlohmann::json doc = {{"width", width}, {"height", height}, {"animals", std::move(animals)}};
    return doc.dump(1);
}

// Creates the parent folders if needed and replaces an existing file. Returns false, with a logged
// error, when the text could not be written.
bool write_frame_probe(Engine& engine, int width, int height, const std::filesystem::path& file)
{
    // The error code keeps `create_directories` from throwing; if the folder is missing
    // afterwards, opening the file fails and the check below reports it.
    std::error_code ec;
    if (file.has_parent_path())
        std::filesystem::create_directories(file.parent_path(), ec);
    std::ofstream out(file);
    out << frame_probe_json(engine, width, height) << "\n";
    // Closed before the check because buffered text may reach the disk only now, and a failed
    // flush sets the stream's error state.
    out.close();
    if (!out) {
        Log::error("desktop: cannot write the frame probe " + file.string());
        return false;
    }
    Log::info("desktop: frame probe written to " + file.string());
    return true;
}

} // namespace engine::render
