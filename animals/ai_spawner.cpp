/*
 * Waits out a delay in a routine started on the first frame, then instantiates the template and
 * activates the copy; a missing template is reported only when the wait ends.
 */
#include "animals/ai_spawner.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "state/game_log.h"

engine::Ref<AISpawner> AISpawner::Instance;
ENGINE_REGISTER(AISpawner, "AISpawner")
{
    r.field("NPC", &AISpawner::NPC);
    r.static_field("Instance", AISpawner::Instance);
}

void AISpawner::on_enable() { Instance = this; }

void AISpawner::on_first_frame() { start_routine(spawn()); }

engine::Routine AISpawner::spawn()
{
    co_await engine::wait_seconds(spawn_delay);
    if (!NPC) {
        GameLog::error(*this, "'NPC' names no template; nothing is spawned");
        co_return;
    }
    engine::Ref<engine::GameObject> copy = engine::instantiate(NPC);
    // The reference is resolved once and tested, so a copy that could not be made is passed over.
    if (engine::GameObject* object = copy.get())
        object->set_active(true);
}
