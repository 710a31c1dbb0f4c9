#pragma once
// The start of a ride, in a riding scene: which ride it is, and the vehicle on it.
//
// The scene holds the courses (the mission controller's level container, child k is
// course k + 1) and the endless road. When this component is created it reads the
// play mode handed over by the menus: in `EndlessRunning` and `Zombie` (or always,
// with `always_endless`) the ride is the endless road: the object of the course
// controller is switched off before it starts (so no course is switched on and the
// mode is not overwritten), the road is switched on, and the `zombies` only in
// `Zombie`. Otherwise the course controller runs and the road stays off.
//
// `start_delay` seconds after its first frame (after the controller has switched the
// chosen course on) it raises `onRideStart`, which content binds to the mission
// controller's `InstantiateBike` ("Bikes/bike" + (currentcar + 1)), takes the new
// vehicle (tagged "Player") and puts it on the ride: on a course at the course's
// child "Start"; on the endless road onto `runner`, which carries it forward at the
// speed of its `endlessmove`. Outside checkpoint play (stored "Mode" 2) it hides
// the panel holding the vehicle's checkpoint count, which only counts down to the
// parking in that play. A missing vehicle, course, start or runner is logged and the
// ride stays as it is.
//
// Content: {"type": "RideSetup", "courses": "@Courses", "course_manager": "@CourseManager",
//           "endless_road": "@EndlessRoad", "runner": "@EndlessRoad/Runner",
//           "onRideStart": [{"target": "@CourseManager", "component": "GameManager",
//                            "method": "InstantiateBike"}]}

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
