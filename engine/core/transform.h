#pragma once
// Position, rotation and scale of a scene object, and its place in the hierarchy.
// Every object has exactly one, as its first component. Rotations are quaternions,
// Euler angles are in degrees (applied Z, then X, then Y, the usual order for a Y-up
// game world).
//
// The world pose is cached. Every change of local values or of the parent marks the
// transform and its descendants dirty; a world getter on a dirty transform recomputes
// from its parent's world pose (cleaning the parent first) and keeps the result, so a
// transform nobody moved costs a flag test per read. The invariant that makes marking
// cheap: a dirty transform's descendants are all dirty, so marking stops at a child
// that is already dirty, and a clean transform's ancestors are all clean.
//
// Scene objects, transforms included, belong to the thread that steps the engine. No
// other thread reads them: the renderer, the audio output and the web worker are fed
// copies by the frame, and the windowed autoplay hands the engine between its two
// threads under a lock. The cache and the change counter rely on that and take no lock.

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

namespace internal {
// The next number of the counter every transform's change stamp is taken from.
uint64_t next_pose_stamp();
} // namespace internal

class Transform final : public Component {
public:
    glm::vec3 local_position() const { return m_position; }
    void set_local_position(glm::vec3 p)
    {
        m_position = p;
        pose_changed();
    }
    glm::quat local_rotation() const { return m_rotation; }
    void set_local_rotation(glm::quat q)
    {
        m_rotation = glm::normalize(q);
        pose_changed();
    }
    glm::vec3 local_scale() const { return m_scale; }
    void set_local_scale(glm::vec3 s)
    {
        m_scale = s;
        pose_changed();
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

    // The change stamp: a number from one process-wide counter, taken whenever this
    // transform is marked dirty, by a change of its own local values or parent or by
    // one of an ancestor's. It is never 0, so a reader may keep 0 for "never read".
    //
    // Contract: if `pose_stamp()` returns the same number as at an earlier call, the
    // world pose (position, rotation, scale, matrix) has not changed in between. A
    // reader keeps the stamp it saw when it last read the world pose (take the stamp
    // first, or with no change in between) and skips the read while it stays the same.
    //
    // Why stopping at a dirty child is sound: reading the stamp cleans the transform
    // and so its ancestors. A clean transform has only clean ancestors, so any later
    // change at it or above it walks down to it and finds it clean, and a clean
    // transform that is marked takes a new number. A transform already dirty took its
    // number after the last read, so nobody holds that number with an older pose.
    uint64_t pose_stamp() const
    {
        clean_pose();
        return m_pose_stamp;
    }

private:
    friend class GameObject;
    friend class Engine;

    // Marks this transform and its descendants dirty (see the invariant above). Every
    // write of m_position, m_rotation, m_scale or m_parent is followed by a call.
    void pose_changed()
    {
        if (!m_pose_dirty)
            mark_pose_dirty();
    }
    void mark_pose_dirty();
    // The world position, rotation and scale; they need the parent's matrix only.
    void clean_pose() const
    {
        if (m_pose_dirty)
            update_pose();
    }
    void update_pose() const;
    // The world matrix as well, made only when asked for (most readers want the
    // position and rotation of a moving object, not its matrix).
    void clean_matrix() const
    {
        if (m_matrix_dirty)
            update_matrix();
    }
    void update_matrix() const;
    glm::mat4 local_matrix() const;

    // The marks of the cache below; first, so that a write of the local position and
    // the test of the mark meet in one cache line. m_pose_dirty is the mark the
    // invariant above is about; the matrix is dirty whenever the pose is, and may stay
    // dirty after the pose is cleaned.
    mutable bool m_pose_dirty = true;
    mutable bool m_matrix_dirty = true;

    // Local values: what the frame loop writes.
    glm::vec3 m_position{0.0f};
    glm::quat m_rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 m_scale{1.0f};
    Transform* m_parent = nullptr;
    std::vector<Transform*, internal::PoolAllocator<Transform*>> m_children;

    // The cached world pose: with the marks and the stamp, 112 bytes a transform
    // (232 in all, 240 in the object pool). The position is kept apart from the matrix so that it is computed
    // the way it always was (the parent's matrix times the local position) and does
    // not need this transform's own matrix.
    uint64_t m_pose_stamp = internal::next_pose_stamp();
    mutable glm::mat4 m_world{1.0f};
    mutable glm::quat m_world_rotation{1.0f, 0.0f, 0.0f, 0.0f};
    mutable glm::vec3 m_world_position{0.0f};
    mutable glm::vec3 m_world_scale{1.0f};
};

// Euler helpers shared by transforms and content (degrees, Z then X then Y).
glm::quat quat_from_euler_degrees(glm::vec3 degrees);
glm::vec3 euler_degrees_from_quat(glm::quat q);

} // namespace engine
