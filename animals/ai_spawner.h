#pragma once
// A one-shot spawner placed in a scene: 3 s of game time after its first frame it
// creates one copy of `NPC`, at the position and rotation stored in the template,
// and makes it active. It never creates another. Deactivating or destroying the
// spawner's object before then stops the wait, and nothing is created.
//
// Content: {"type": "AISpawner", "NPC": {"template": "Animals/Boar"}}

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/core/type_info.h"

class AISpawner final : public engine::Behaviour {
public:
    // The template to create; empty: a content error is logged when it falls due.
    engine::TemplateRef NPC;

    // The spawner enabled last; nothing reads it.
    static engine::Ref<AISpawner> Instance;

    // Seconds between the first frame and the copy.
    static constexpr double spawn_delay = 3.0;

    void on_enable() override;
    void on_first_frame() override;

private:
    engine::Routine spawn();
};
