#pragma once
// The start of a ride in a riding scene: a course or the endless road, from the play
// mode the menus handed over, and the vehicle put on it. Details: docs/game.md
// ("Component notes").

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"

#include <vector>

namespace engine {
class GameObject;
}

class RideSetup final : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> courses;        // child k: course k + 1; may be empty on the endless road
    engine::Ref<engine::GameObject> course_manager; // switched off on the endless road; may be empty
    engine::Ref<engine::GameObject> endless_road;   // switched on on the endless road; may be empty on courses
    engine::Ref<engine::GameObject> runner;         // carries the vehicle on the endless road
    std::vector<engine::Ref<engine::GameObject>> zombies; // switched on in `Zombie` only
    bool always_endless = false;                    // this scene has only the endless road
    float start_delay = 0.2f;                       // seconds of game time after the first frame

    // The stored "Mode" of checkpoint play.
    static constexpr int checkpoint_play = 2;
    engine::Event onRideStart;                      // creates the vehicle

    void on_create() override;
    void on_first_frame() override;

    // Delayed call by name: creates the vehicle and puts it on the ride.
    void StartRide();

    bool endless() const { return m_endless; }

private:
    void mount_on_runner(engine::GameObject& vehicle);
    void put_at_course_start(engine::GameObject& vehicle);
    void hide_unused_checkpoint_count(engine::GameObject& vehicle);

    bool m_endless = false;
};
