/*
 * Detaches once, on the first frame; until then the object still moves with its parent.
 */
#include "player/scenery/unparent.h"

#include "engine/core/reflection.h"
#include "engine/core/transform.h"

ENGINE_REGISTER_TWINS(Unparent, "Unparent", SniperMode::Unparent, "SniperMode.Unparent") { }

void internal_scenery::Detacher::on_first_frame() { transform().detach(); }
