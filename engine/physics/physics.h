#pragma once
// Queries on the current scene's physics world (engine/physics/physics_world.h).
// Game code and the kit call these through the static facade, so they never hold
// the world itself: it is rebuilt with every scene.

#include <glm/glm.hpp>

#include <cstdint>

namespace engine {

class Collider; // engine/physics/collider.h

// The nearest hit of a ray cast.
struct RaycastHit {
    // The collider hit. Null until a cast succeeds; valid for the rest of the frame
    // (store a Ref<Collider> to keep it longer).
    Collider* collider = nullptr;
    // World position of the hit, in metres.
    glm::vec3 point{0.0f};
    // World surface normal at the hit, unit length, facing the ray's origin side.
    glm::vec3 normal{0.0f};
    // Distance from the ray's origin to `point`, in metres.
    float distance = 0.0f;
};

// One contact that began this step, as passed to Behaviour::on_collision_enter.
struct Collision {
    // The other object's collider (never null while the event is delivered).
    Collider* collider = nullptr;
    // World position of the first contact point, in metres.
    glm::vec3 point{0.0f};
    // World contact normal, unit length, pointing from the other object toward the
    // receiver.
    glm::vec3 normal{0.0f};
    // Velocity of the receiver relative to the other object at the start of the
    // contact, in metres per second.
    glm::vec3 relative_velocity{0.0f};
};

// Layer mask with every layer selected.
constexpr uint32_t all_layers = 0xffffffffu;

struct Physics {
    // Nearest hit along the ray; false when nothing is hit within `max_distance`
    // (metres) or no physics world is running. `direction` need not be unit length;
    // a zero direction hits nothing. Triggers and disabled colliders are not hit, nor
    // is a collider that contains the origin (a player casting down from inside its
    // own capsule finds the ground).
    // `layer_mask` bit N selects objects on layer N (layers 0..31).
    static bool raycast(glm::vec3 origin, glm::vec3 direction, float max_distance, RaycastHit& hit,
                        uint32_t layer_mask = all_layers);
};

} // namespace engine
