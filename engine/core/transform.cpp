#include "engine/core/transform.h"

#include "engine/core/game_object.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

#include <algorithm>
#include <cmath>

namespace engine {

glm::quat quat_from_euler_degrees(glm::vec3 degrees)
{
    glm::vec3 r = glm::radians(degrees);
    glm::quat qx = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
    glm::quat qy = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
    glm::quat qz = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
    return qy * qx * qz;
}

glm::vec3 euler_degrees_from_quat(glm::quat q)
{
    // Inverse of qy * qx * qz: read the rotation matrix of that product.
    glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    // m[col][row]; for R = Ry Rx Rz: R[2][1] (row 1, col 2) = -sin(x).
    float sx = -m[2][1];
    sx = std::clamp(sx, -1.0f, 1.0f);
    float x = std::asin(sx);
    float y, z;
    if (std::abs(sx) < 0.99999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: fold the whole turn into Y.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    }
    glm::vec3 d = glm::degrees(glm::vec3(x, y, z));
    for (int i = 0; i < 3; ++i)
        if (d[i] < 0.0f)
            d[i] += 360.0f;
    return d;
}

namespace {
// Scene objects belong to one thread (see the header), so a plain counter will do.
uint64_t g_pose_counter = 0;
} // namespace

uint64_t internal::next_pose_stamp() { return ++g_pose_counter; }

void Transform::mark_pose_dirty()
{
    m_pose_dirty = true;
    m_matrix_dirty = true;
    m_pose_stamp = internal::next_pose_stamp();
    // A dirty child's subtree is dirty already and keeps the stamps it took then.
    for (Transform* child : m_children)
        if (!child->m_pose_dirty)
            child->mark_pose_dirty();
}

glm::mat4 Transform::local_matrix() const
{
    // Translation * rotation * scale, written out: the rotation's columns times the
    // scale, the position as the last column. The products of the full matrices give
    // the same numbers, with a multiplication by each zero of them besides.
    glm::mat4 m = glm::mat4_cast(m_rotation);
    m[0] *= m_scale.x;
    m[1] *= m_scale.y;
    m[2] *= m_scale.z;
    m[3] = glm::vec4(m_position, 1.0f);
    return m;
}

void Transform::update_pose() const
{
    // Each value the way walking the parent chain on every read made it.
    if (m_parent) {
        m_parent->clean_matrix();
        m_world_position = glm::vec3(m_parent->m_world * glm::vec4(m_position, 1.0f));
        m_world_rotation = m_parent->m_world_rotation * m_rotation;
        m_world_scale = m_parent->m_world_scale * m_scale;
    } else {
        m_world_position = m_position;
        m_world_rotation = m_rotation;
        m_world_scale = m_scale;
    }
    m_pose_dirty = false;
}

void Transform::update_matrix() const
{
    // The pose first: a clean matrix under a dirty pose would let a later change stop
    // marking at this transform and leave the matrix stale.
    clean_pose();
    if (m_parent) {
        m_parent->clean_matrix();
        m_world = m_parent->m_world * local_matrix();
    } else {
        m_world = local_matrix();
    }
    m_matrix_dirty = false;
}

glm::vec3 Transform::local_euler_angles() const { return euler_degrees_from_quat(m_rotation); }
void Transform::set_local_euler_angles(glm::vec3 degrees)
{
    m_rotation = quat_from_euler_degrees(degrees);
    pose_changed();
}

glm::mat4 Transform::local_to_world() const
{
    clean_matrix();
    return m_world;
}

glm::mat4 Transform::world_to_local() const { return glm::inverse(local_to_world()); }

glm::vec3 Transform::position() const
{
    if (!m_parent)
        return m_position;
    clean_pose();
    return m_world_position;
}

void Transform::set_position(glm::vec3 world)
{
    m_position = m_parent ? glm::vec3(m_parent->world_to_local() * glm::vec4(world, 1.0f)) : world;
    pose_changed();
}

glm::quat Transform::rotation() const
{
    if (!m_parent)
        return m_rotation;
    clean_pose();
    return m_world_rotation;
}

void Transform::set_rotation(glm::quat world)
{
    world = glm::normalize(world);
    m_rotation = m_parent ? glm::normalize(glm::inverse(m_parent->rotation()) * world) : world;
    pose_changed();
}

glm::vec3 Transform::euler_angles() const { return euler_degrees_from_quat(rotation()); }
void Transform::set_euler_angles(glm::vec3 degrees) { set_rotation(quat_from_euler_degrees(degrees)); }

glm::vec3 Transform::lossy_scale() const
{
    if (!m_parent)
        return m_scale;
    clean_pose();
    return m_world_scale;
}

glm::vec3 Transform::transform_point(glm::vec3 local) const
{
    clean_matrix();
    return glm::vec3(m_world * glm::vec4(local, 1.0f));
}
glm::vec3 Transform::inverse_transform_point(glm::vec3 world) const { return glm::vec3(world_to_local() * glm::vec4(world, 1.0f)); }
glm::vec3 Transform::transform_direction(glm::vec3 local) const { return rotation() * local; }

glm::vec3 Transform::forward() const { return rotation() * glm::vec3(0, 0, 1); }
glm::vec3 Transform::right() const { return rotation() * glm::vec3(1, 0, 0); }
glm::vec3 Transform::up() const { return rotation() * glm::vec3(0, 1, 0); }

void Transform::look_at(glm::vec3 target, glm::vec3 up)
{
    glm::vec3 dir = target - position();
    if (glm::length(dir) < 1e-6f)
        return;
    dir = glm::normalize(dir);
    // glm::quatLookAt looks down -Z; our forward is +Z, so look away from the target.
    if (std::abs(glm::dot(dir, glm::normalize(up))) > 0.9999f)
        up = std::abs(dir.z) < 0.9f ? glm::vec3(0, 0, 1) : glm::vec3(1, 0, 0);
    set_rotation(glm::quatLookAt(-dir, up));
}

void Transform::rotate(glm::vec3 euler_degrees, Space space)
{
    glm::quat q = quat_from_euler_degrees(euler_degrees);
    if (space == Space::Self) {
        m_rotation = glm::normalize(m_rotation * q);
        pose_changed();
    } else {
        set_rotation(q * rotation());
    }
}

void Transform::rotate_around_axis(glm::vec3 axis, float degrees, Space space)
{
    if (glm::length(axis) < 1e-6f)
        return;
    glm::quat q = glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
    if (space == Space::Self) {
        m_rotation = glm::normalize(m_rotation * q);
        pose_changed();
    } else {
        set_rotation(q * rotation());
    }
}

void Transform::translate(glm::vec3 offset, Space space)
{
    if (space == Space::Self)
        set_position(position() + rotation() * offset);
    else
        set_position(position() + offset);
}

void Transform::set_parent(Transform* parent, ParentMode mode)
{
    if (parent == m_parent)
        return;
    // Refuse cycles: a transform cannot become a child of its own descendant.
    for (Transform* p = parent; p; p = p->m_parent)
        if (p == this)
            return;
    // Only KeepWorld needs the old world pose; KeepLocal (every template instance)
    // skips computing it.
    const bool keep_world = mode == ParentMode::KeepWorld;
    glm::vec3 world_position = keep_world ? position() : glm::vec3(0.0f);
    glm::quat world_rotation = keep_world ? rotation() : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    glm::vec3 world_scale = keep_world ? lossy_scale() : glm::vec3(1.0f);
    if (m_parent)
        std::erase(m_parent->m_children, this);
    m_parent = parent;
    if (parent)
        parent->m_children.push_back(this);
    pose_changed();
    if (keep_world) {
        set_position(world_position);
        set_rotation(world_rotation);
        glm::vec3 parent_scale = parent ? parent->lossy_scale() : glm::vec3(1.0f);
        for (int i = 0; i < 3; ++i)
            m_scale[i] = parent_scale[i] != 0.0f ? world_scale[i] / parent_scale[i] : world_scale[i];
        pose_changed();
    }
    game_object().update_active_in_hierarchy(parent ? parent->game_object().active_in_hierarchy() : true);
}

Transform& Transform::root()
{
    Transform* t = this;
    while (t->m_parent)
        t = t->m_parent;
    return *t;
}

Transform* Transform::find(std::string_view path) const
{
    const Transform* current = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view head = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        const Transform* next = nullptr;
        for (Transform* c : current->m_children)
            if (c->game_object().name() == head) {
                next = c;
                break;
            }
        if (!next)
            return nullptr;
        current = next;
    }
    return const_cast<Transform*>(current);
}

size_t Transform::sibling_index() const
{
    if (!m_parent)
        return 0;
    auto& siblings = m_parent->m_children;
    return static_cast<size_t>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

void Transform::set_sibling_index(size_t index)
{
    if (!m_parent)
        return;
    auto& siblings = m_parent->m_children;
    std::erase(siblings, this);
    siblings.insert(siblings.begin() + static_cast<std::ptrdiff_t>(std::min(index, siblings.size())), this);
}

bool Transform::is_child_of(const Transform& other) const
{
    for (const Transform* p = this; p; p = p->m_parent)
        if (p == &other)
            return true;
    return false;
}

} // namespace engine
