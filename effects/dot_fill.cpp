/*
 * Adds 0.008 to the linked image's fill once per frame, skipping frames in which the reference
 * yields no image.
 */
#include "effects/dot_fill.h"

#include "engine/core/reflection.h"
#include "engine/ui/image.h"

ENGINE_REGISTER(DotFill, "DotFill") { r.field("dotfilling", &DotFill::dotfilling); }

void DotFill::on_frame()
{
    if (engine::Image* image = dotfilling.get())
        image->set_fill_amount(image->fill_amount() + 0.008f);
}
