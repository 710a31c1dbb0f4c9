#pragma once
// A text that shows how far the player has travelled, in kilometres.
//
// At its first frame it takes the text of its own object and finds the player by the
// tag "Player". Every frame it adds the distance between the player's position and
// the one of the previous frame to `distanceTravelled` (the first frame adds the
// player's distance from the world origin), then shows the total.
//
// The total is shown in kilometres, truncated, followed by " KM": below 1000 m as
// "0." and the whole metres in three digits (57.9 m -> "0.057 KM", 250.7 m ->
// "0.250 KM"), from 1000 m on as the whole kilometres, "." and two digits of the
// hundredths (1234.5 m -> "1.23 KM", 12345 m -> "12.34 KM").
//
// Without a player nothing is counted, and without a text nothing is shown; both
// are reported once as content errors. A frame in which the player's position is not
// a number adds nothing.
//
// Content: {"type": "calculateDistance"} next to a "Text".

#include "engine/core/component.h"
#include "engine/core/ref.h"

#include <glm/glm.hpp>

#include <string>

namespace engine {
class GameObject;
class Text;
} // namespace engine

class calculateDistance final : public engine::Behaviour {
public:
    // The text of the same object; empty when it has none.
    engine::Ref<engine::Text> distancetext;
    // The player, found by tag at the first frame; empty when the scene has none.
    engine::Ref<engine::GameObject> player;
    // The player's movement since the first frame, metres.
    float distanceTravelled = 0.0f;
    // The player's position in the previous frame; the world origin at the start.
    glm::vec3 lastPosition{0.0f};

    // The distance as the text shows it ("1.23 KM").
    static std::string format_kilometres(float metres);

    void on_first_frame() override;
    void on_frame() override;
};
