/*
 * Runs start-up on two independent paths: creating the component arms a timer that loads the menu,
 * and a call from scene content applies preferences, fills the notice and plays the video. Neither
 * path waits for the other, so a missing label, player or configuration does not hold up the menu.
 */
#include "menus/splash_screen.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/core/time.h"
#include "engine/media/media_system.h"
#include "engine/media/video.h"
#include "engine/platform/platform.h"
#include "engine/prefs/pref_store.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "services/api_caller.h"
#include "state/content_names.h"
#include "state/game_log.h"
#include "state/pref_keys.h"

ENGINE_REGISTER(SplashScreen, "SplashScreen")
{
    r.field("HintText", &SplashScreen::HintText);
    r.field("video", &SplashScreen::video);
    r.field("BG", &SplashScreen::BG);
    r.method("StartVideo", &SplashScreen::StartVideo);
}

void SplashScreen::on_create()
{
    engine::Screen::set_sleep_timeout(engine::SleepTimeout::NeverSleep);
    // Armed here and not in `StartVideo`, so the menu loads even if the video is never triggered.
    invoke<&SplashScreen::loadmenu>(load_delay_seconds);
}

void SplashScreen::StartVideo()
{
    // With nothing stored, the listener keeps its current volume.
    if (engine::Prefs::has_key(PrefKeys::music))
        engine::AudioListener::set_volume(static_cast<float>(engine::Prefs::get_int(PrefKeys::music)));
    // The bound is inclusive: 2048 MB still gets level 0, while a larger device keeps the level it
    // has.
    if (engine::Device::memory_mb() <= low_memory_mb)
        engine::Quality::set_level(0);
    if (!engine::Prefs::has_key(PrefKeys::sensitivity))
        engine::Prefs::set_float(PrefKeys::sensitivity, default_sensitivity);
    if (ApiCaller* config = ApiCaller::This.get()) {
        if (engine::Text* notice = GameLog::required(*this, HintText, "HintText", "no notice shown"))
            notice->set_text(config->jsd.Notice);
    } else {
        GameLog::info(*this, "no remote configuration in the scene; the notice label keeps its text");
    }
    engine::Time::set_scale(1.0f);
    if (engine::VideoPlayer* player = GameLog::required(*this, video, "video"))
        player->play();
}

void SplashScreen::loadmenu()
{
    engine::Engine::current().scenes().load_scene_async(Scenes::MainMenuSniper.build_index);
    set_enabled(false);
    if (engine::Image* cover = GameLog::required(*this, BG, "BG"))
        cover->set_enabled(true);
}
