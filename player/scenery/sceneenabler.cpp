#include "player/scenery/sceneenabler.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/prefs/pref_store.h"
#include "state/pref_keys.h"

namespace {
template <class T>
void reflect(engine::TypeBuilder<T>& r)
{
    r.field("scene", &internal_scenery::SceneVariantPicker::scene);
    r.field("scene1", &internal_scenery::SceneVariantPicker::scene1);
    r.field("rand", &internal_scenery::SceneVariantPicker::rand);
}
} // namespace

ENGINE_REGISTER(sceneenabler, "sceneenabler") { reflect(r); }
ENGINE_REGISTER(SniperMode::sceneenabler, "SniperMode.sceneenabler") { reflect(r); }

void internal_scenery::SceneVariantPicker::on_first_frame()
{
    const bool first_set = engine::Prefs::get_int(PrefKeys::Mode) == 1;
    engine::GameObject* shown = first_set ? scene.get() : scene1.get();
    if (!shown) {
        engine::Log::error(describe() + ": no scenery set (" + (first_set ? "scene" : "scene1") + ") to switch on");
        return;
    }
    shown->set_active(true);
}
