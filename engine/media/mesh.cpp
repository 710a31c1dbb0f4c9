/*
 * Poses a model on the CPU and builds the four built-in shapes. `pose` turns a clip time into one
 * local matrix per node, by way of `key_span`, `sample` and `compose`, and then carries these into
 * model space; `joint_matrices` reads that result, so it runs second. The mesh itself is not
 * changed by posing: results go into the caller's vectors. A shape is made by appending vertices
 * and indices and then calling `finish_builtin`, which measures what is there. `find` tries these
 * shapes before it turns to the engine's content.
 */
#include "engine/media/mesh.h"

#include "engine/core/content_provider.h"
#include "engine/core/engine.h"
#include "engine/core/reflection.h"

#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

namespace engine {

// Listed for content (`hunt content types`); meshes come from model files, never
// from a data asset's fields.
ENGINE_REGISTER(Mesh, "Mesh") { }

// A linear search, so the first of two clips with the same name wins. The pointer goes into
// `clips` and dies if that vector is changed.
const MeshClip* Mesh::find_clip(std::string_view name) const
{
    for (auto& c : clips)
        if (c.name == name)
            return &c;
    return nullptr;
}

int Mesh::find_node(std::string_view name) const
{
    for (size_t i = 0; i < nodes.size(); ++i)
        if (nodes[i].name == name)
            return static_cast<int>(i);
    return -1;
}

// ---------------------------------------------------------------------------
// Posing

namespace {

// The key pair around `time` in a rising list and how far between them it is.
// Before the first key (or with one key) it is the first; after the last, the last.
struct KeySpan {
    // The defaults mean "the first key alone", which `key_span` returns as `{}`.
    size_t a = 0;
    size_t b = 0;
    float t = 0.0f;
};

KeySpan key_span(const std::vector<float>& times, float time)
{
    const size_t n = times.size();
    // Written as a negated `>` so that a NaN time also lands on the first key.
    if (n < 2 || !(time > times.front()))
        return {};
    // Must come before the search: at or past the last key `upper_bound` would give the end, and
    // `b` would index outside the list.
    if (time >= times.back())
        return {n - 1, n - 1, 0.0f};
    // `b` is the first key later than `time`. With times 0, 1, 3 and time 2, `b` is 2, `a` is 1
    // and `t` is (2 - 1) / 2 = 0.5.
    const size_t b = static_cast<size_t>(std::upper_bound(times.begin(), times.end(), time) - times.begin());
    const size_t a = b - 1;
    const float gap = times[b] - times[a];
    return {a, b, gap > 0.0f ? std::clamp((time - times[a]) / gap, 0.0f, 1.0f) : 0.0f};
}

glm::vec3 sample(const std::vector<float>& times, const std::vector<glm::vec3>& values, float time, glm::vec3 fallback)
{
    // Lists of unequal length are not sampled, since a key index found in `times` could lie
    // outside `values`; the caller's bind value stands in.
    if (values.empty() || values.size() != times.size())
        return fallback;
    KeySpan k = key_span(times, time);
    return glm::mix(values[k.a], values[k.b], k.t);
}

glm::quat sample(const std::vector<float>& times, const std::vector<glm::quat>& values, float time, glm::quat fallback)
{
    if (values.empty() || values.size() != times.size())
        return fallback;
    KeySpan k = key_span(times, time);
    // slerp takes the short way round (it flips the sign of a quaternion more than a
    // right angle away).
    return glm::normalize(glm::slerp(values[k.a], values[k.b], k.t));
}

// Translation * rotation * scale without the matrix products: scaling the rotation's columns
// applies scale first, and the last column is the translation. `r` must be of unit length, or it
// would add a scale of its own.
glm::mat4 compose(glm::vec3 t, glm::quat r, glm::vec3 s)
{
    glm::mat4 m = glm::mat4_cast(r);
    m[0] *= s.x;
    m[1] *= s.y;
    m[2] *= s.z;
    m[3] = glm::vec4(t, 1.0f);
    return m;
}

} // namespace

void Mesh::pose(const MeshClip* clip, float time, std::vector<glm::mat4>& node_model) const
{
    node_model.resize(nodes.size());
    // `clamp` would let a NaN through, so it is replaced first.
    if (std::isnan(time))
        time = 0.0f;
    // The inner `max` keeps the upper bound from falling below 0, which `clamp` does not allow.
    if (clip)
        time = std::clamp(time, 0.0f, std::max(clip->duration, 0.0f));
    // Bind transforms first, then the clip's channels over them; the matrices hold
    // local transforms until the parent pass below.
    for (size_t i = 0; i < nodes.size(); ++i)
        node_model[i] = compose(nodes[i].translation, nodes[i].rotation, nodes[i].scale);
    if (clip) {
        for (auto& ch : clip->channels) {
            if (ch.node < 0 || static_cast<size_t>(ch.node) >= nodes.size())
                continue;
            const MeshNode& n = nodes[static_cast<size_t>(ch.node)];
            // A channel rewrites its node's whole matrix, so a property without keys has to fall
            // back to the bind value here: a channel with rotations only keeps the node's own
            // translation and scale.
            node_model[static_cast<size_t>(ch.node)] = compose(sample(ch.translation_times, ch.translations, time, n.translation),
                                                               sample(ch.rotation_times, ch.rotations, time, n.rotation),
                                                               sample(ch.scale_times, ch.scales, time, n.scale));
        }
    }
    // Works in index order, so a parent is already in model space when its child is multiplied by
    // it. A root at height 1 with a child at local height 2 puts the child at 3. A parent index
    // not below `i` is ignored and the node treated as a root.
    for (size_t i = 0; i < nodes.size(); ++i) {
        const int p = nodes[i].parent;
        if (p >= 0 && static_cast<size_t>(p) < i)
            node_model[i] = node_model[static_cast<size_t>(p)] * node_model[i];
    }
}

// `joints` must not be the vector that `node_model` views, as it is resized and written while that
// is read.
void Mesh::joint_matrices(int skin, std::span<const glm::mat4> node_model, std::vector<glm::mat4>& joints) const
{
    if (skin < 0 || static_cast<size_t>(skin) >= skins.size()) {
        // Emptied, so that the matrices of an earlier skin do not linger in a reused vector.
        joints.clear();
        return;
    }
    const MeshSkin& s = skins[static_cast<size_t>(skin)];
    joints.resize(s.joints.size());
    for (size_t i = 0; i < s.joints.size(); ++i) {
        const int node = s.joints[i];
        const glm::mat4 posed = node >= 0 && static_cast<size_t>(node) < node_model.size() ? node_model[static_cast<size_t>(node)] : glm::mat4(1.0f);
        // The inverse bind matrix acts on the vertex first, taking it into the joint's space, and
        // the posed matrix brings it back. A joint bound at height 1 and posed at 1.5 lifts its
        // vertices by 0.5.
        joints[i] = i < s.inverse_bind.size() ? posed * s.inverse_bind[i] : posed;
    }
}

// ---------------------------------------------------------------------------
// Built-in shapes

namespace {

void add_vertex(Mesh& m, glm::vec3 p, glm::vec3 n, glm::vec2 uv)
{
    MeshVertex v;
    v.position = p;
    v.normal = n;
    v.uv = uv;
    m.vertices.push_back(v);
}

// Four corners in order round a face; two triangles facing along `n`.
void add_face(Mesh& m, glm::vec3 n, const std::array<glm::vec3, 4>& corners)
{
    // Taken before the corners are added. Each face has four vertices of its own, so its normal is
    // not shared with neighbouring faces.
    const auto base = static_cast<uint32_t>(m.vertices.size());
    const glm::vec2 uvs[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    for (int i = 0; i < 4; ++i)
        add_vertex(m, corners[size_t(i)], n, uvs[i]);
    // Wind so the face is front-facing seen from outside (counter-clockwise).
    const glm::vec3 e = glm::cross(corners[1] - corners[0], corners[2] - corners[0]);
    // The corners may run either way round. For the quad the cross product points along +Z but `n`
    // is -Z, so the dot product is negative and the second order is used.
    if (glm::dot(e, n) >= 0.0f)
        m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    else
        m.indices.insert(m.indices.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
}

// Call it last: the index count and the bounds are taken from what the mesh holds now. It adds one
// root node with the identity transform and one rigid part covering all indices.
void finish_builtin(Mesh& m, std::string_view name)
{
    m.set_origin(TypeRegistry::instance().find<Mesh>(), std::string(name));
    m.nodes.push_back({std::string(name), -1});
    m.parts.push_back({0, static_cast<uint32_t>(m.indices.size()), -1, 0, -1});
    // Starts inside out, so that the first vertex sets both ends.
    m.bounds.min = glm::vec3(std::numeric_limits<float>::max());
    m.bounds.max = glm::vec3(std::numeric_limits<float>::lowest());
    for (auto& v : m.vertices) {
        m.bounds.min = glm::min(m.bounds.min, v.position);
        m.bounds.max = glm::max(m.bounds.max, v.position);
    }
}

std::unique_ptr<Mesh> make_box()
{
    auto m = std::make_unique<Mesh>();
    const float h = 0.5f;
    for (int axis = 0; axis < 3; ++axis) {
        for (float sign : {1.0f, -1.0f}) {
            glm::vec3 n(0.0f);
            n[axis] = sign;
            glm::vec3 u(0.0f), v(0.0f);
            // The next two axes in cyclic order span the face: for X these are Y and Z. Both signs
            // use the same pair, and `add_face` turns the winding for the negative side.
            u[(axis + 1) % 3] = h;
            v[(axis + 2) % 3] = h;
            const glm::vec3 c = n * h;
            add_face(*m, n, {c - u - v, c + u - v, c + u + v, c - u + v});
        }
    }
    finish_builtin(*m, "Box");
    return m;
}

std::unique_ptr<Mesh> make_sphere()
{
    auto m = std::make_unique<Mesh>();
    const int rings = 12, segments = 24;
    for (int r = 0; r <= rings; ++r) {
        const float phi = glm::pi<float>() * float(r) / float(rings);
        // Runs to `segments` inclusive: the seam column is stored twice, with u = 0 and u = 1, so
        // the texture does not run backwards across the last segment.
        for (int s = 0; s <= segments; ++s) {
            const float theta = glm::two_pi<float>() * float(s) / float(segments);
            const glm::vec3 n(std::sin(phi) * std::cos(theta), std::cos(phi), std::sin(phi) * std::sin(theta));
            add_vertex(*m, n * 0.5f, n, {float(s) / float(segments), float(r) / float(rings)});
        }
    }
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            // `a` is on ring `r` and `b` straight below it, one row of 25 vertices on. For `r` =
            // 1, `s` = 2 they are 27 and 52.
            const auto a = static_cast<uint32_t>(r * (segments + 1) + s), b = a + static_cast<uint32_t>(segments + 1);
            m->indices.insert(m->indices.end(), {a, a + 1, b, a + 1, b + 1, b});
        }
    finish_builtin(*m, "Sphere");
    return m;
}

std::unique_ptr<Mesh> make_cylinder()
{
    auto m = std::make_unique<Mesh>();
    const int segments = 24;
    // `h` is half the height: the side runs from -1 to 1.
    const float r = 0.5f, h = 1.0f;
    for (int s = 0; s <= segments; ++s) {
        const float theta = glm::two_pi<float>() * float(s) / float(segments);
        const glm::vec3 n(std::cos(theta), 0.0f, std::sin(theta));
        add_vertex(*m, n * r + glm::vec3(0, -h, 0), n, {float(s) / float(segments), 1.0f});
        add_vertex(*m, n * r + glm::vec3(0, h, 0), n, {float(s) / float(segments), 0.0f});
    }
    for (int s = 0; s < segments; ++s) {
        // Side vertices lie in pairs, bottom then top, so `a` is a bottom vertex and `a + 2` the
        // next one round.
        const auto a = static_cast<uint32_t>(2 * s);
        m->indices.insert(m->indices.end(), {a, a + 1, a + 2, a + 1, a + 3, a + 2});
    }
    // The caps repeat the rim positions because their normals point along Y, not outward as on the
    // side.
    for (float sign : {1.0f, -1.0f}) {
        const auto centre = static_cast<uint32_t>(m->vertices.size());
        const glm::vec3 n(0.0f, sign, 0.0f);
        add_vertex(*m, n * h, n, {0.5f, 0.5f});
        for (int s = 0; s <= segments; ++s) {
            const float theta = glm::two_pi<float>() * float(s) / float(segments);
            const glm::vec3 d(std::cos(theta), 0.0f, std::sin(theta));
            add_vertex(*m, d * r + n * h, n, glm::vec2(0.5f) + glm::vec2(d.x, d.z) * 0.5f);
        }
        for (int s = 0; s < segments; ++s) {
            // The rim follows its centre vertex. It runs from +X towards +Z, clockwise seen from
            // above, so the top cap takes its rim vertices in reverse.
            const uint32_t a = centre + 1 + static_cast<uint32_t>(s);
            if (sign > 0)
                m->indices.insert(m->indices.end(), {centre, a + 1, a});
            else
                m->indices.insert(m->indices.end(), {centre, a, a + 1});
        }
    }
    finish_builtin(*m, "Cylinder");
    return m;
}

std::unique_ptr<Mesh> make_quad()
{
    auto m = std::make_unique<Mesh>();
    add_face(*m, {0, 0, -1}, {glm::vec3(-0.5f, -0.5f, 0), glm::vec3(0.5f, -0.5f, 0), glm::vec3(0.5f, 0.5f, 0), glm::vec3(-0.5f, 0.5f, 0)});
    finish_builtin(*m, "Quad");
    return m;
}

} // namespace

const Mesh* Mesh::builtin(std::string_view name)
{
    // The first call, whatever the name, builds all four; they are shared and last until the
    // program ends.
    static const std::unique_ptr<Mesh> box = make_box(), sphere = make_sphere(), cylinder = make_cylinder(), quad = make_quad();
    if (name == "Box")
        return box.get();
    if (name == "Sphere")
        return sphere.get();
    if (name == "Cylinder")
        return cylinder.get();
    if (name == "Quad")
        return quad.get();
    return nullptr;
}

// Built-in names win over content and work without an engine.
const Mesh* Mesh::find(std::string_view name)
{
    if (const Mesh* b = builtin(name))
        return b;
    Engine* engine = Engine::current_or_null();
    ContentProvider* content = engine ? engine->content() : nullptr;
    if (!content || name.empty())
        return nullptr;
    // The cast gives null when the asset is not a `Mesh`.
    return dynamic_cast<const Mesh*>(content->load_asset(name, std::type_index(typeid(Mesh))));
}

} // namespace engine
