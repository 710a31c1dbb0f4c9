/*
 * Keeps the stored kill cam choice and the two marks in step: each button writes the preference
 * and then redraws through show, which the first frame calls with the stored choice.
 */
#include "menus/kill_cam_setting.h"

#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/prefs/pref_store.h"
#include "engine/ui/image.h"
#include "state/pref_keys.h"
#include "state/ui_manager.h"

ENGINE_REGISTER(KillCamSetting, "KillCamSetting")
{
    r.field("OnMark", &KillCamSetting::OnMark);
    r.field("OffMark", &KillCamSetting::OffMark);
    r.method("On", &KillCamSetting::On);
    r.method("Off", &KillCamSetting::Off);
}

// The key test makes an unset preference count as on; a plain read could not tell it from a stored
// 0.
bool KillCamSetting::wanted() { return !engine::Prefs::has_key(PrefKeys::KillCam) || engine::Prefs::get_int(PrefKeys::KillCam) != 0; }

void KillCamSetting::on_first_frame() { show(wanted()); }

void KillCamSetting::On()
{
    engine::Prefs::set_int(PrefKeys::KillCam, 1);
    show(true);
}

void KillCamSetting::Off()
{
    engine::Prefs::set_int(PrefKeys::KillCam, 0);
    show(false);
}

void KillCamSetting::show(bool on)
{
    engine::Image* on_mark = OnMark.get();
    engine::Image* off_mark = OffMark.get();
    // Both marks are checked before either changes, so a missing one cannot leave the other
    // switched alone.
    if (!on_mark || !off_mark) {
        engine::Log::error(describe() + ": 'OnMark' and 'OffMark' must both be set");
        return;
    }
    on_mark->set_enabled(on);
    off_mark->set_enabled(!on);
}
