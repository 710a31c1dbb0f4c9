#pragma once
// Ground for the physics and navigation benchmarks: a 200 x 200 m rolling terrain
// centred on the origin, heights `amplitude * sin(x * fx) * cos(z * fz)` by sample.

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/physics/collider.h"

#include <cmath>

namespace bench {

inline engine::TerrainCollider& add_rolling_ground(engine::Engine& engine, float amplitude, float fx, float fz)
{
    engine::GameObject& land = engine.create_object("Land");
    land.transform().set_position({-100.0f, 0.0f, -100.0f});
    auto& terrain = land.add_component<engine::TerrainCollider>();
    terrain.columns = 101;
    terrain.rows = 101;
    terrain.spacing = 2.0f;
    for (int z = 0; z < terrain.rows; ++z)
        for (int x = 0; x < terrain.columns; ++x)
            terrain.heights.push_back(amplitude * std::sin(x * fx) * std::cos(z * fz));
    return terrain;
}

} // namespace bench
