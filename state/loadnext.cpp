/*
 * Plays a video behind a progress bar and uses the bar itself as the trigger for loading the menu.
 * The first frame picks the hint, reports missing references and starts the video. Later frames
 * copy the video's progress into the bar, until `loadmenu` requests the scene and switches the
 * component off.
 */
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
#include "state/game_log.h"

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
        GameLog::warning(*this, "no hints to show");
    else if (engine::Text* hint = GameLog::required(*this, HintText, "HintText"))
        hint->set_text(Hints[static_cast<size_t>(engine::Random::range(0, static_cast<int>(Hints.size())))]);
    // The frames below skip what these would do; they are reported once, here.
    GameLog::required(*this, LoadingBar, "LoadingBar", "the menu is never loaded");
    GameLog::required(*this, BG, "BG");
    // Sets normal speed whatever time scale was in force before this screen.
    engine::Time::set_scale(1.0f);
    if (engine::VideoPlayer* player = video.get())
        player->play();
}

void loadnext::on_frame()
{
    engine::Image* bar = LoadingBar.get();
    if (!bar)
        return;
    // This reads the fill left by the previous frame, so a full bar is set in one frame and acted
    // on in the next.
    if (bar->fill_amount() > load_at_fill)
        loadmenu();

    engine::VideoPlayer* player = video.get();
    const double length = player ? player->length() : 0.0;
    // The test also keeps the division from a zero length. For a 10 second clip, 4 seconds in
    // gives 0.4, and the load threshold is passed just after 9.9 seconds.
    if (length > 0.0) {
        bar->set_fill_amount(static_cast<float>(player->time() / length));
    } else {
        // This branch runs in the frame that fills the bar and again in the one that starts the
        // load; the flag keeps the warning to one.
        if (!m_warned_no_length) {
            GameLog::warning(*this, "the loading video has no length; the menu is loaded without it");
            m_warned_no_length = true;
        }
        bar->set_fill_amount(1.0f);
    }

    // A playback time above 0 shows that the video is running; without a player the cover stays.
    if (engine::Image* cover = BG.get(); cover && player && player->time() > 0.0)
        cover->set_enabled(false);
}

void loadnext::loadmenu()
{
    engine::Engine::current().scenes().load_scene_async(Scenes::MainMenuSniper.build_index);
    // Ends the per-frame calls. Otherwise the bar, still full, would request the load again each
    // frame while the first is under way.
    set_enabled(false);
    if (engine::Image* cover = BG.get())
        cover->set_enabled(true);
}
