#pragma once
// What is known about each kill, published to whoever listens (the trophy table,
// the kill camera, the zone bonus). A hunted animal's death step fills the facts
// from the shot that killed it and publishes them once, before its own death event.
//
//     KillFeed::listen(*this, [](const KillFacts& kill) { ... });
//
// A listener belongs to a live object (its `owner`): once the owner is destroyed the
// listener is dropped, so a scene that goes takes its listeners with it. Listeners
// run in the order they were added, inside the death step (game time may be
// anything; the animal's object is still there). A listener that throws is logged
// and the others still run.

#include "engine/core/ref.h"

#include <glm/vec3.hpp>

#include <functional>
#include <string>
#include <vector>

namespace engine {
class GameObject;
class Object;
} // namespace engine

struct KillFacts {
    // The animal's kind as the HUD names it ("STAG", "LION"); the object's name when
    // the animal carries no kind.
    std::string animal;
    // The zone the shot struck: "heart", "lungs", "head", "body" or "legs". "body"
    // for animals without zones.
    std::string zone = "body";
    // Heart, lungs or head.
    bool vital = false;
    // Coins the zone paid on top of the mission's reward (0 when none).
    int bonus = 0;
    // Metres in a straight line from the shot's start to its impact.
    float distance = 0.0f;
    // The gun's object name ("Scout"); empty when the kill came from no gun.
    std::string weapon;
    // `Constants::currentlevel` and the active scene's name at the kill.
    int level = 0;
    std::string scene;
    // Where the shot left (the aiming camera) and where it struck.
    glm::vec3 start{0.0f};
    glm::vec3 impact{0.0f};
    // The flight, `start` first and `impact` last: two points for an instant shot,
    // one per physics step for a round in flight.
    std::vector<glm::vec3> path;
    // Seconds of game time from the shot to the impact; 0 for an instant shot.
    float time_of_flight = 0.0f;
    // The animal; it is destroyed 4 s of game time after the kill.
    engine::Ref<engine::GameObject> animal_object;
};

class KillFeed {
public:
    using Listener = std::function<void(const KillFacts&)>;

    // Adds a listener that lives as long as `owner`.
    static void listen(const engine::Object& owner, Listener listener);
    // Drops every listener of `owner`.
    static void forget(const engine::Object& owner);
    // Runs every live listener with `kill`.
    static void publish(const KillFacts& kill);
    // Kills published since the game started (tests and journeys read it).
    static int published();
};
