#include "effects/filling.h"

#include "engine/core/reflection.h"
#include "engine/core/time.h"
#include "engine/ui/image.h"

ENGINE_REGISTER(Filling, "Filling")
{
    r.field("cooldown", &Filling::cooldown);
    r.field("coolingDown", &Filling::coolingDown);
    r.field("waitTime", &Filling::waitTime);
}

void Filling::on_frame()
{
    if (!coolingDown)
        return;
    engine::Image* image = cooldown.get();
    if (!image)
        return;
    // A zero wait would give 0 / 0 (not a number, read as an empty fill) in a frame
    // of zero game time; no wait at all means full.
    if (waitTime <= 0.0f)
        image->set_fill_amount(1.0f);
    else
        image->set_fill_amount(image->fill_amount() + engine::Time::delta() / waitTime);
}
