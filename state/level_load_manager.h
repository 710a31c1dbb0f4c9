#pragma once
// A marker component of the level scenes with no behaviour of its own, once for the
// vehicle levels and once for the hunting levels ("LevelLoadManager" and
// "SniperMode.LevelLoadManager"). It does not join the per-frame list.

#include "engine/core/component.h"

namespace internal_state {
class LevelLoadManagerBase : public engine::Behaviour { };
} // namespace internal_state

class LevelLoadManager final : public internal_state::LevelLoadManagerBase { };

namespace SniperMode {
class LevelLoadManager final : public internal_state::LevelLoadManagerBase { };
} // namespace SniperMode
