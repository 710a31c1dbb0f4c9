/*
 * Reads the level number from a button's label, looks up that level's best rating on the map in
 * use and colours the star images to match. The first frame does the parsing and passes the rating
 * to Show, which content can also call directly with a count.
 */
#include "menus/level_stars.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "menus/level_info.h"
#include "mission/level_maps.h"
#include "state/star_rating.h"

#include <charconv>
#include <string>

ENGINE_REGISTER(LevelStars, "LevelStars")
{
    r.field("Info", &LevelStars::Info);
    r.field("Stars", &LevelStars::Stars);
    r.field("Earned", &LevelStars::Earned);
    r.field("Unearned", &LevelStars::Unearned);
    r.method("Show", &LevelStars::Show);
}

void LevelStars::on_first_frame()
{
    const levelInfo* info = Info.get();
    const engine::Text* label = info ? info->LevelNO.get() : nullptr;
    if (!label) {
        engine::Log::error(describe() + ": 'Info' (with its LevelNO label) is not set; the stars stay as they are");
        return;
    }
    const std::string& text = label->text();
    int level = 0;
    // The end check refuses trailing text: "12" gives 12, while "12a" stops at the "a" and is
    // rejected. An empty label fails with an error code.
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), level);
    if (error != std::errc() || end != text.data() + text.size() || level < 1) {
        engine::Log::error(describe() + ": the level label \"" + text + "\" is not a level number");
        return;
    }
    Show(StarRating::best(StarRating::map_name(LevelMaps::industry_in_use()), level));
}

void LevelStars::Show(int stars)
{
    m_shown = 0;
    // Unset entries keep their place in the count: with stars = 2 and the second entry unset, one
    // image is lit and m_shown ends at 1.
    for (size_t i = 0; i < Stars.size(); ++i) {
        engine::Image* star = Stars[i].get();
        if (!star)
            continue;
        const bool lit = static_cast<int>(i) < stars;
        star->set_color(lit ? Earned : Unearned);
        m_shown += lit ? 1 : 0;
    }
}
