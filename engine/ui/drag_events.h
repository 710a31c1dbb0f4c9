#pragma once
// Binds the drags on its object to methods in content, for game code that reacts
// to a drag without being a widget itself ("onDrag": [{"target": "@Shop",
// "component": "Shop", "method": "RotateVehicles"}]).

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/reflection.h"

namespace engine {

class DragEvents final : public Behaviour {
public:
    Event& on_begin_drag_event() { return m_begin; }
    Event& on_drag_event() { return m_drag; }
    Event& on_end_drag_event() { return m_end; }

    void on_begin_drag(const PointerEvent&) override { m_begin.invoke(); }
    void on_drag(const PointerEvent&) override { m_drag.invoke(); }
    void on_end_drag(const PointerEvent&) override { m_end.invoke(); }

    static void reflect(TypeBuilder<DragEvents>& r);

private:
    Event m_begin;
    Event m_drag;
    Event m_end;
};

} // namespace engine
