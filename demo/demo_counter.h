#pragma once
// The runtime demo's one component: counts presses of a button and shows them on a
// text. It shows content binding a button to a method by name and a delayed call by
// name; it is not part of the game.

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {
class Text;
}

class DemoCounter final : public engine::Behaviour {
public:
    int presses = 0;
    float greeting_delay = 1.0f;   // seconds of game time before the greeting
    engine::Ref<engine::Text> label; // shows the count; may be empty

    void on_create() override;
    void on_frame() override;
    void Press();
    void Greet();

private:
    void show();
    int m_frames = 0;
};
