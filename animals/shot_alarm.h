#pragma once
// Shots are heard. On the weapon rack's object, beside the rack: after each frame in
// which one of its guns fired, every living animal whose controller has a
// `HearingRadius` and stands within it of where the shot was fired from hears it
// (`AnimalController::HearShot`): it reacts as to `RunOnFire` (a dangerous animal
// charges the player) and a harmless ground animal runs away from the shot.
// The nearer it is, the sooner it reacts: `ReactionSeconds` times its distance over
// its hearing radius, before the controller's own second.
//
// Content: {"type": "ShotAlarm", "ReactionSeconds": 1}

#include "engine/core/component.h"

#include <glm/vec3.hpp>

#include <vector>

class ShotAlarm final : public engine::Behaviour {
public:
    float ReactionSeconds = 1.0f;

    // Alarms the animals that hear a shot fired at `from`; how many did.
    static int alarm(glm::vec3 from, float reaction_seconds);

    void on_first_frame() override;
    void after_frame() override;

private:
    std::vector<int> m_seen; // shots fired per gun of the rack, as last seen
};
