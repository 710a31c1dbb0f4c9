#pragma once
// Content that belongs to one play mode but has no container of its own in the
// mission controller (the free hunt: the controller activates nothing in
// `FreeHunting` mode). When created, which is at scene load when it sits on an
// object active in the scene, it activates each of its `Objects` if the run's play
// mode is `Mode`, and leaves them as they are otherwise. It runs before any first
// frame, so what it activates is set up before the mission controller's first frame
// (an `EnviroActive` among them arms the rack for that mode).
// An empty entry is a content error, reported; the others are still activated.
//
// Content:
//   {"type": "ModeContent", "Mode": "FreeHunting", "Objects": ["@FreeHunt"]}

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "state/game_play_mode.h"

#include <vector>

namespace engine {
class GameObject;
} // namespace engine

class ModeContent final : public engine::Behaviour {
public:
    GamePlayMode Mode = GamePlayMode::FreeHunting;
    std::vector<engine::Ref<engine::GameObject>> Objects; // activated in `Mode`

    void on_create() override;
};
