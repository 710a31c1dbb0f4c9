#pragma once
// Test components for the interface tests: a probe that records what the widgets
// call on it and draws an immediate-mode interface, and a drag receiver.
#include "engine/core/component.h"
#include "engine/core/input.h"
#include "engine/ui/gui.h"

#include <functional>
#include <string>
#include <vector>

namespace test_ui {

class UiProbe : public engine::Behaviour {
public:
    int hits = 0;
    int total = 0;
    std::vector<float> changes;
    engine::GuiStyle style;
    // Drawn from on_gui when set; its result is kept for the test.
    std::function<void(engine::Gui&)> draw;
    int gui_calls = 0;

    void Hit() { ++hits; }
    void Add(int n) { total += n; }
    void Changed(float v) { changes.push_back(v); }
    void on_gui(engine::Gui& gui) override
    {
        ++gui_calls;
        if (draw)
            draw(gui);
    }
};

class DragProbe : public engine::Behaviour {
public:
    struct Seen {
        char phase; // 'b', 'd', 'e'
        glm::vec2 position;
        glm::vec2 delta;
    };
    std::vector<Seen> seen;
    void on_begin_drag(const engine::PointerEvent& e) override { seen.push_back({'b', e.position, e.delta}); }
    void on_drag(const engine::PointerEvent& e) override { seen.push_back({'d', e.position, e.delta}); }
    void on_end_drag(const engine::PointerEvent& e) override { seen.push_back({'e', e.position, e.delta}); }
};

} // namespace test_ui
