/*
 * Stores a local pose and derives world values by recursing through the parent links up to the
 * root. World setters go the other way: they bring the value into the parent's space and store the
 * local result, so a root stores it unchanged. Writes to the pose or parent also raise
 * `m_changes`, which readers compare instead of recomputing a pose. The parent pointer and the
 * parent's child list describe the same link and have to change together, as `set_parent` does.
 */
#include "engine/core/transform.h"

#include "engine/core/game_object.h"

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
    // The rightmost factor acts first: Z, then X, then Y. `euler_degrees_from_quat` reads its
    // angles from this exact product, so the two must change together.
    return qy * qx * qz;
}

glm::vec3 euler_degrees_from_quat(glm::quat q)
{
    // Inverse of qy * qx * qz: read the rotation matrix of that product.
    glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    // m[col][row]; for R = Ry Rx Rz: R[2][1] (row 1, col 2) = -sin(x).
    float sx = -m[2][1];
    // Rounding can push the sine just past 1, where `asin` would return NaN.
    sx = std::clamp(sx, -1.0f, 1.0f);
    float x = std::asin(sx);
    float y, z;
    // With X near 90 or -90 degrees its cosine is almost 0, and the matrix entries read here
    // shrink to noise.
    if (std::abs(sx) < 0.99999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: fold the whole turn into Y.
        y = std::atan2(-m[0][2], m[0][0]);
        // Y and Z turn about the same line here, so only their combination is known; Z is fixed at
        // 0.
        z = 0.0f;
    }
    glm::vec3 d = glm::degrees(glm::vec3(x, y, z));
    // Brings negative angles into the 0 to 360 range: -90 becomes 270.
    for (int i = 0; i < 3; ++i)
        if (d[i] < 0.0f)
            d[i] += 360.0f;
    return d;
}

glm::vec3 Transform::local_euler_angles() const { return euler_degrees_from_quat(m_rotation); }
void Transform::set_local_euler_angles(glm::vec3 degrees)
{
    m_rotation = quat_from_euler_degrees(degrees);
    ++m_changes;
}

glm::mat4 Transform::local_to_world() const
{
    // Translation * rotation * scale, written out: the rotation's columns scaled and
    // the position as the last column.
    glm::mat4 local = glm::mat4_cast(m_rotation);
    local[0] *= m_scale.x;
    local[1] *= m_scale.y;
    local[2] *= m_scale.z;
    local[3] = glm::vec4(m_position, 1.0f);
    return m_parent ? m_parent->local_to_world() * local : local;
}

glm::mat4 Transform::world_to_local() const { return glm::inverse(local_to_world()); }

glm::vec3 Transform::position() const
{
    if (!m_parent)
        return m_position;
    // The parent's matrix is enough, since a transform's own rotation and scale do not move its
    // origin.
    return glm::vec3(m_parent->local_to_world() * glm::vec4(m_position, 1.0f));
}

void Transform::set_position(glm::vec3 world)
{
    m_position = m_parent ? glm::vec3(m_parent->world_to_local() * glm::vec4(world, 1.0f)) : world;
    ++m_changes;
}

glm::quat Transform::rotation() const { return m_parent ? m_parent->rotation() * m_rotation : m_rotation; }

void Transform::set_rotation(glm::quat world)
{
    world = glm::normalize(world);
    // World is parent times local, so local is the parent's inverse times world. Normalising stops
    // rounding errors from building up.
    m_rotation = m_parent ? glm::normalize(glm::inverse(m_parent->rotation()) * world) : world;
    ++m_changes;
}

glm::vec3 Transform::euler_angles() const { return euler_degrees_from_quat(rotation()); }
void Transform::set_euler_angles(glm::vec3 degrees) { set_rotation(quat_from_euler_degrees(degrees)); }

// Multiplied axis by axis: a local scale of 3 under a parent scale of 2 gives 6.
glm::vec3 Transform::lossy_scale() const { return m_parent ? m_parent->lossy_scale() * m_scale : m_scale; }

glm::vec3 Transform::transform_point(glm::vec3 local) const { return glm::vec3(local_to_world() * glm::vec4(local, 1.0f)); }
glm::vec3 Transform::inverse_transform_point(glm::vec3 world) const { return glm::vec3(world_to_local() * glm::vec4(world, 1.0f)); }
glm::vec3 Transform::transform_direction(glm::vec3 local) const { return rotation() * local; }

glm::vec3 Transform::forward() const { return rotation() * glm::vec3(0, 0, 1); }
glm::vec3 Transform::right() const { return rotation() * glm::vec3(1, 0, 0); }
glm::vec3 Transform::up() const { return rotation() * glm::vec3(0, 1, 0); }

void Transform::look_at(glm::vec3 target, glm::vec3 up)
{
    // A target at the object's own position gives no direction, so the rotation stays as it is.
    glm::vec3 dir = target - position();
    if (glm::length(dir) < 1e-6f)
        return;
    dir = glm::normalize(dir);
    // glm::quatLookAt looks down -Z; our forward is +Z, so look away from the target.
    if (std::abs(glm::dot(dir, glm::normalize(up))) > 0.9999f)
        up = std::abs(dir.z) < 0.9f ? glm::vec3(0, 0, 1) : glm::vec3(1, 0, 0);
    // `up` must not be parallel to `dir`, or there is no sideways axis to build from. Looking
    // straight up with the default `up` therefore uses +Z instead.
    set_rotation(glm::quatLookAt(-dir, up));
}

void Transform::rotate(glm::vec3 euler_degrees, Space space)
{
    glm::quat q = quat_from_euler_degrees(euler_degrees);
    if (space == Space::Self) {
        // Multiplying on the right turns about the object's own axes; the world branch multiplies
        // on the left to turn about the world's.
        m_rotation = glm::normalize(m_rotation * q);
        ++m_changes;
    } else
        set_rotation(q * rotation());
}

void Transform::rotate_around_axis(glm::vec3 axis, float degrees, Space space)
{
    if (glm::length(axis) < 1e-6f)
        return;
    glm::quat q = glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
    if (space == Space::Self) {
        m_rotation = glm::normalize(m_rotation * q);
        ++m_changes;
    } else
        set_rotation(q * rotation());
}

void Transform::translate(glm::vec3 offset, Space space)
{
    // The offset follows the object's axes but stays in world units, as scale is not applied.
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
    // Read before the link changes, because these values depend on the old parent.
    glm::vec3 world_position = position();
    glm::quat world_rotation = rotation();
    glm::vec3 world_scale = lossy_scale();
    if (m_parent)
        std::erase(m_parent->m_children, this);
    m_parent = parent;
    ++m_changes;
    if (parent)
        parent->m_children.push_back(this);
    if (mode == ParentMode::KeepWorld) {
        set_position(world_position);
        set_rotation(world_rotation);
        glm::vec3 parent_scale = parent ? parent->lossy_scale() : glm::vec3(1.0f);
        // A world scale of 6 under a parent scale of 2 becomes 3 locally. A zero parent scale
        // cannot be divided out, so the world value is stored.
        for (int i = 0; i < 3; ++i)
            m_scale[i] = parent_scale[i] != 0.0f ? world_scale[i] / parent_scale[i] : world_scale[i];
        ++m_changes;
    }
    // A root has no parent to switch it off, so it passes true.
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
    // Takes one name per turn: "Panel/Button" looks for "Panel", then "Button" among its children.
    // An empty path returns this transform.
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view head = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        const Transform* next = nullptr;
        // The first child with the name wins; a later sibling of the same name is not tried if the
        // rest of the path fails.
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
    // Removed first, so `index` counts positions among the remaining siblings: moving A to 1 in A,
    // B, C gives B, A, C. Larger indices put it last.
    std::erase(siblings, this);
    siblings.insert(siblings.begin() + static_cast<std::ptrdiff_t>(std::min(index, siblings.size())), this);
}

bool Transform::is_child_of(const Transform& other) const
{
    // Starts at this transform, so it counts as a child of itself.
    for (const Transform* p = this; p; p = p->m_parent)
        if (p == &other)
            return true;
    return false;
}

} // namespace engine
