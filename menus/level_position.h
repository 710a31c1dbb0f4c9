#pragma once
// Puts the player rig of a mission scene at its start point on the first frame and
// activates it. Only the first start point is used; a scene without one is a
// content error (logged) and leaves the rig where and as it is.

#include "engine/core/component.h"
#include "engine/core/ref.h"

#include <vector>

namespace engine {
class Transform;
} // namespace engine

class LevelPosition final : public engine::Behaviour {
public:
    engine::Ref<engine::Transform> Player;                 // the player rig
    std::vector<engine::Ref<engine::Transform>> LevelPositons; // start points

    void on_first_frame() override;
};
