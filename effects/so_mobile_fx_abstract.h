#pragma once
// The common base of the small scenery movers (`SOmobileFX_MoveBy`,
// `SOmobileFX_Rotate`) and the interface fly-out (`SOMobileFXFlyOutGUI`): when the
// component is created it keeps its object's own transform and renderer, so the
// derived components need not look them up every frame. The renderer may be absent
// (an interface object has none): `singleRenderer()` is then null.

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {
class Renderer;
class Transform;
} // namespace engine

class SOmobileFX_Abstract : public engine::Behaviour {
public:
    engine::Transform* singleTransform() const;
    engine::Renderer* singleRenderer() const;

    // Derived components that add their own creation step call this first.
    void on_create() override;

protected:
    SOmobileFX_Abstract() = default;

    engine::Ref<engine::Transform> _singleTransform;
    engine::Ref<engine::Renderer> _singleRenderer;
};
