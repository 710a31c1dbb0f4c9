#pragma once
// A wounded animal: hit but not killed, it bolts (its controller's `RunOnFire`, again
// every `BoltSeconds` while it lives, and it never settles back to a walk) and
// bleeds, leaving a mark on the ground every `Spacing` metres it moves, so a hunter
// can follow it and finish it. The trail ends when it dies; marks fade by themselves
// (the `Mark` template's own `Fade`). At most `MaxMarks` marks per animal.
//
// Content (on the animal template, beside its HuntedCharacter):
//   {"type": "Wound", "Mark": {"template": "Effects/BloodMark"}, "Spacing": 1.5}

#include "engine/core/component.h"
#include "engine/core/type_info.h"

#include <glm/vec3.hpp>

class Wound final : public engine::Behaviour {
public:
    engine::TemplateRef Mark; // may be empty: the animal bolts but leaves no trail
    float Spacing = 1.5f;     // metres between marks
    int MaxMarks = 40;
    float BoltSeconds = 4.0f;

    // Called by the animal's hit points on a hit that leaves it alive.
    void wounded();
    bool is_wounded() const { return m_wounded; }
    int marks_left() const { return m_marks; }

    void on_frame() override;

private:
    void drop_mark();
    bool m_wounded = false;
    double m_next_bolt = 0.0;
    int m_marks = 0;
    glm::vec3 m_last_mark{0.0f};
};
