/*
 * Asks the scene's tally for a rating and colours the star images by it; without a rating the row
 * and its images are left untouched.
 */
#include "mission/mission_stars.h"

#include "engine/core/game_object.h"
#include "engine/core/reflection.h"
#include "engine/ui/image.h"
#include "mission/mission_tally.h"

ENGINE_REGISTER(MissionStars, "MissionStars")
{
    r.field("Row", &MissionStars::Row);
    r.field("Stars", &MissionStars::Stars);
    r.field("Earned", &MissionStars::Earned);
    r.field("Unearned", &MissionStars::Unearned);
    r.method("Show", &MissionStars::Show);
}

void MissionStars::Show()
{
    MissionTally* tally = MissionTally::current.get();
    const std::optional<int> stars = tally ? tally->rate_completion() : std::nullopt;
    if (!stars)
        return;
    if (engine::GameObject* row = Row.get())
        row->set_active(true);
    // A rating of 2 with three images lights indices 0 and 1 and dims index 2. A rating above the
    // number of images lights them all.
    for (size_t i = 0; i < Stars.size(); ++i)
        if (engine::Image* star = Stars[i].get())
            star->set_color(static_cast<int>(i) < *stars ? Earned : Unearned);
}
