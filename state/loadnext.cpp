#include "state/loadnext.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/reflection.h"
#include "engine/core/time.h"
#include "engine/media/video.h"
#include "engine/platform/platform.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "state/content_names.h"

ENGINE_REGISTER(loadnext, "loadnext")
{
    r.field("Hints", &loadnext::Hints);
    r.field("HintText", &loadnext::HintText);
    r.field("video", &loadnext::video);
    r.field("LoadingBar", &loadnext::LoadingBar);
    r.field("BG", &loadnext::BG);
}

void loadnext::on_create() { engine::Screen::set_sleep_timeout(engine::SleepTimeout::NeverSleep); }

void loadnext::on_first_frame()
{
    if (Hints.empty())
        engine::Log::warning(describe() + ": no hints to show");
    else
        HintText->set_text(Hints[static_cast<size_t>(engine::Random::range(0, static_cast<int>(Hints.size())))]);
    engine::Time::set_scale(1.0f);
    if (engine::VideoPlayer* player = video.get())
        player->play();
}

void loadnext::on_frame()
{
    if (LoadingBar->fill_amount() > load_at_fill)
        loadmenu();

    engine::VideoPlayer* player = video.get();
    const double length = player ? player->length() : 0.0;
    if (length > 0.0) {
        LoadingBar->set_fill_amount(static_cast<float>(player->time() / length));
    } else {
        if (!m_warned_no_length) {
            engine::Log::warning(describe() + ": the loading video has no length; the menu is loaded without it");
            m_warned_no_length = true;
        }
        LoadingBar->set_fill_amount(1.0f);
    }

    if (player && player->time() > 0.0)
        BG->set_enabled(false);
}

void loadnext::loadmenu()
{
    engine::Engine::current().scenes().load_scene_async(Scenes::MainMenuSniper.build_index);
    set_enabled(false);
    BG->set_enabled(true);
}
