/*
 * Fills two references at creation; the getters ask them again on each call, so derived components
 * should test the result for null before using it.
 */
#include "effects/so_mobile_fx_abstract.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/media/renderer.h"

void SOmobileFX_Abstract::on_create()
{
    _singleTransform = &transform();
    _singleRenderer = get_component<engine::Renderer>();
}

engine::Transform* SOmobileFX_Abstract::singleTransform() const { return _singleTransform.get(); }

engine::Renderer* SOmobileFX_Abstract::singleRenderer() const { return _singleRenderer.get(); }
