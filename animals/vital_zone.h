#pragma once
// Where on an animal a round struck, and what that is worth.
//
// A zone is a child object of the animal with a `BoxCollider` and a `VitalZone`
// naming it. Zones inside the animal's own collider are trigger boxes, which rounds
// pass into: a round that strikes the animal counts the zone its last few metres of
// flight pass through, the most vital one when several (heart, lungs, head, legs).
// A zone with a solid box standing out of the body counts when it is struck itself.
// A round that crosses no zone struck the body. Trigger zones are found from the
// flight alone, so they are `query_only`: contacts never spend time on them.
//
//   zone    damage   bonus (coins, on a kill)
//   heart   x4       25
//   lungs   x3       15
//   head    x3       20
//   body    x1        0
//   legs    x0.5      0
// A zone may set its own `Multiplier` (above 0) and `Bonus` (0 or more). An animal
// without zones takes every hit as the body. A name that is not a zone is a content
// error, reported at its first frame, and counts as the body.
//
// Content (a child of the animal):
//   {"name": "Heart", "position": [0, 0.1, 0.5], "components": [
//     {"type": "BoxCollider", "size": [0.4, 0.4, 0.4], "is_trigger": true, "query_only": true},
//     {"type": "VitalZone", "Zone": "heart"}]}

#include "engine/core/component.h"
#include "engine/kit/gun.h"

#include <string>

namespace engine {
class Collider;
class GameObject;
} // namespace engine

class VitalZone final : public engine::Behaviour {
public:
    std::string Zone = "body";
    float Multiplier = 0.0f; // 0 or less: the zone's own
    int Bonus = -1;          // below 0: the zone's own

    // What a strike counted as.
    struct Strike {
        std::string zone = "body";
        float multiplier = 1.0f;
        int bonus = 0;
        bool vital = false; // heart, lungs or head
    };
    // The zone of `animal` that `shot` struck, `struck` being the collider its flight
    // met (null: count the body).
    static Strike resolve(const engine::GameObject& animal, const engine::Gun::Shot& shot, const engine::Collider* struck);
    // The figures of a zone by name; false (the body's figures) for a name that is
    // not a zone.
    static bool figures(const std::string& zone, Strike& out);

    void on_first_frame() override;

private:
    Strike strike() const;
    // Whether the segment from `from` to `to` passes through this zone's box.
    bool crossed_by(glm::vec3 from, glm::vec3 to) const;
};
