#pragma once
// A temporary effect that removes itself: its scene object is destroyed 2 seconds of
// game time after the component's first frame.
//
// The destruction is scheduled once, at the first frame the component runs; asking
// again every frame would name the same moment and only pile up requests.
//
// Twins: `destroyprefab` and `SniperMode::destroyprefab` behave the same.
// Content: {"type": "destroyprefab"}

#include "engine/core/component.h"

namespace internal_scenery {
class DestroyAfterDelay : public engine::Behaviour {
public:
    static constexpr float delay_seconds = 2.0f;
    void on_frame() override;

private:
    bool m_scheduled = false;
};
} // namespace internal_scenery

class destroyprefab final : public internal_scenery::DestroyAfterDelay { };

namespace SniperMode {
class destroyprefab final : public internal_scenery::DestroyAfterDelay { };
} // namespace SniperMode
