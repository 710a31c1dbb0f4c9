#pragma once
// A course tile that drops away when something runs into it: on a collision with
// anything but the parking zone its own physics body stops being kinematic, so
// gravity takes it. Logs "coll" for every collision and "coll11" when it drops.
// A tile without a physics body logs the collision and stays put.
//
// Twins with one behaviour: "tilefall" and "SniperMode.tilefall".

#include "engine/core/component.h"

namespace vehicle {

class FallingTile : public engine::Behaviour {
public:
    void on_collision_enter(const engine::Collision& collision) override;
};

} // namespace vehicle

class tilefall final : public vehicle::FallingTile { };

namespace SniperMode {
class tilefall final : public vehicle::FallingTile { };
} // namespace SniperMode
