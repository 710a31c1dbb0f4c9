#pragma once
// Position, rotation and scale of a scene object, and its place in the hierarchy.
// Every object has exactly one, as its first component. World values are computed
// from the parent chain on request; rotations are quaternions, Euler angles are in
// degrees (applied Z, then X, then Y, the usual order for a Y-up game world).

#include "engine/core/component.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>
#include <string_view>
#include <vector>

namespace engine {

enum class Space { Self, World };

// What `set_parent` keeps: the world pose (the object stays where it is on screen)
// or the local values (it moves with its new parent).
enum class ParentMode { KeepWorld, KeepLocal };

class Transform final : public Component {
public:
    glm::vec3 local_position() const { return m_position; }
    void set_local_position(glm::vec3 p)
    {
        m_position = p;
        ++m_changes;
    }
    glm::quat local_rotation() const { return m_rotation; }
    void set_local_rotation(glm::quat q)
    {
        m_rotation = glm::normalize(q);
        ++m_changes;
    }
    glm::vec3 local_scale() const { return m_scale; }
    void set_local_scale(glm::vec3 s)
    {
        m_scale = s;
        ++m_changes;
    }
    glm::vec3 local_euler_angles() const;
    void set_local_euler_angles(glm::vec3 degrees);

    glm::vec3 position() const;
    void set_position(glm::vec3 world);
    glm::quat rotation() const;
    void set_rotation(glm::quat world);
    glm::vec3 euler_angles() const;
    void set_euler_angles(glm::vec3 degrees);
    // The world scale, ignoring any skew that rotated parents with uneven scale add.
    glm::vec3 lossy_scale() const;

    glm::mat4 local_to_world() const;
    glm::mat4 world_to_local() const;
    glm::vec3 transform_point(glm::vec3 local) const;
    glm::vec3 inverse_transform_point(glm::vec3 world) const;
    glm::vec3 transform_direction(glm::vec3 local) const;

    glm::vec3 forward() const; // +Z
    glm::vec3 right() const;   // +X
    glm::vec3 up() const;      // +Y

    // Turns the forward axis toward `target` (world position), keeping `up` up.
    void look_at(glm::vec3 target, glm::vec3 up = {0, 1, 0});
    void rotate(glm::vec3 euler_degrees, Space space = Space::Self);
    void rotate_around_axis(glm::vec3 axis, float degrees, Space space = Space::Self);
    void translate(glm::vec3 offset, Space space = Space::Self);

    // Hierarchy. A null parent makes the object a root. With `KeepWorld` the world
    // position, rotation and scale stay as they were.
    Transform* parent() const { return m_parent; }
    void set_parent(Transform* parent, ParentMode mode = ParentMode::KeepWorld);
    void detach() { set_parent(nullptr, ParentMode::KeepWorld); }
    Transform& root();
    size_t child_count() const { return m_children.size(); }
    // Null when `index` is out of range.
    Transform* child(size_t index) const { return index < m_children.size() ? m_children[index] : nullptr; }
    const std::vector<Transform*, internal::PoolAllocator<Transform*>>& children() const { return m_children; }
    // Room for `count` children, for builders that know how many follow.
    void reserve_children(size_t count) { m_children.reserve(count); }
    // A descendant by relative path ("Panel/Button"), active or not.
    Transform* find(std::string_view path) const;
    size_t sibling_index() const;
    void set_sibling_index(size_t index);
    bool is_child_of(const Transform& other) const;

    // How many times this transform's local pose or parent has been written (it wraps
    // round). A reader that finds the same counts all the way up the chain of parents
    // as at its last look knows the world pose has not changed since, without
    // computing it.
    uint32_t changes() const { return m_changes; }

private:
    friend class GameObject;
    friend class Engine;

    glm::vec3 m_position{0.0f};
    glm::quat m_rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 m_scale{1.0f};
    Transform* m_parent = nullptr;
    uint32_t m_changes = 0;
    std::vector<Transform*, internal::PoolAllocator<Transform*>> m_children;
};

// Euler helpers shared by transforms and content (degrees, Z then X then Y).
glm::quat quat_from_euler_degrees(glm::vec3 degrees);
glm::vec3 euler_degrees_from_quat(glm::quat q);

} // namespace engine
