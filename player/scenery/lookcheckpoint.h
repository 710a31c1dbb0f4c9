#pragma once
// An arrow pointing at the next checkpoint: every frame it turns its forward axis
// toward the active object tagged `Tags::checkpoint`. While there is none it keeps the
// direction it had.
//
// Twins: `lookcheckpoint` and `SniperMode::lookcheckpoint` behave the same.
// Content: {"type": "lookcheckpoint"}; the build's tags list "checkpoint".

#include "engine/core/component.h"
#include "state/content_names.h"

namespace internal_scenery {
class CheckpointPointer : public engine::Behaviour {
public:
    static constexpr const char* checkpoint_tag = Tags::checkpoint;
    void on_frame() override;
};
} // namespace internal_scenery

class lookcheckpoint final : public internal_scenery::CheckpointPointer { };

namespace SniperMode {
class lookcheckpoint final : public internal_scenery::CheckpointPointer { };
} // namespace SniperMode
