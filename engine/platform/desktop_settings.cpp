/*
 * Keeps the display and control settings in memory and mirrors them to the preference store. The
 * constructor checks stored values one by one over the defaults; later the setters change
 * m_display or m_controls, write the result back and raise m_revision, which tells readers to look
 * again. Overrides for one run sit in separate optionals that display() lays on top, so they are
 * never written. The field of view takes another path: frame_start compares it with the player's
 * camera each frame and applies it there.
 */
#include "engine/platform/desktop_settings.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/kit/first_person_player.h"
#include "engine/media/camera.h"
#include "engine/platform/desktop_pref_keys.h"
#include "engine/prefs/pref_store.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace engine {

namespace {

// Both limits are inclusive and each side is checked alone: 640 x 360 fits, 640 x 359 does not.
bool fits(Resolution r)
{
    return r.width >= smallest_resolution.width && r.height >= smallest_resolution.height && r.width <= largest_resolution.width &&
           r.height <= largest_resolution.height;
}

const std::vector<Resolution>& common_resolutions()
{
    static const std::vector<Resolution> sizes{{1024, 576}, {1280, 720}, {1366, 768}, {1600, 900}, {1920, 1080}, {2560, 1440}, {3840, 2160}};
    return sizes;
}

void reject(std::string_view key, std::string_view why)
{
    Log::warning("desktop settings: the stored '" + std::string(key) + "' " + std::string(why) + "; the default is used");
}

} // namespace

std::optional<Resolution> parse_resolution(std::string_view text, std::string& error)
{
    // Splits at the first x, so "1600x900x2" leaves "900x2" as the height, which number() refuses
    // because characters remain after 900.
    const size_t x = text.find_first_of("xX");
    Resolution r;
    // from_chars skips no spaces and reports overflow through ec, and the end check demands that
    // the whole part was used. A minus sign does parse; fits() then turns the negative size away.
    auto number = [](std::string_view part, int& out) {
        const auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), out);
        return ec == std::errc() && end == part.data() + part.size() && !part.empty();
    };
    if (x == std::string_view::npos || !number(text.substr(0, x), r.width) || !number(text.substr(x + 1), r.height)) {
        error = "'" + std::string(text) + "' is not a size: give WIDTHxHEIGHT in pixels, for example 1600x900";
        return std::nullopt;
    }
    if (!fits(r)) {
        error = "'" + std::string(text) + "' is outside the sizes a window can have (" + std::to_string(smallest_resolution.width) + "x" +
                std::to_string(smallest_resolution.height) + " to " + std::to_string(largest_resolution.width) + "x" +
                std::to_string(largest_resolution.height) + ")";
        return std::nullopt;
    }
    return r;
}

std::string to_string(Resolution r) { return std::to_string(r.width) + " x " + std::to_string(r.height); }

// The store is kept as a raw pointer and used by later setters, so it must outlive this object.
// Loading does not raise the revision, which starts at 0.
DesktopSettings::DesktopSettings(PrefStore* prefs) : m_prefs(prefs)
{
    if (!m_prefs)
        return;
    const PrefStore& p = *m_prefs;
    // Asking has_key first lets a setting that was never stored keep its default without a
    // warning.
    if (p.has_key(DesktopPrefKeys::window_mode)) {
        const int mode = p.get_int(DesktopPrefKeys::window_mode);
        if (mode == 0 || mode == 1)
            m_display.mode = mode == 1 ? WindowMode::Fullscreen : WindowMode::Windowed;
        else
            reject(DesktopPrefKeys::window_mode, "is " + std::to_string(mode) + ", neither 0 (a window) nor 1 (full screen)");
    }
    // Width and height are accepted or refused as a pair: a stored 1600 x 100 fails on its height,
    // and the default 1280 x 720 stays whole.
    if (p.has_key(DesktopPrefKeys::width) || p.has_key(DesktopPrefKeys::height)) {
        const Resolution r{p.get_int(DesktopPrefKeys::width), p.get_int(DesktopPrefKeys::height)};
        if (fits(r))
            m_display.resolution = r;
        else
            reject("desktop.width/height", "size " + to_string(r) + " is not one a window can have");
    }
    if (p.has_key(DesktopPrefKeys::vsync))
        m_display.vsync = p.get_int(DesktopPrefKeys::vsync) != 0;
    if (p.has_key(DesktopPrefKeys::frame_cap)) {
        const int cap = p.get_int(DesktopPrefKeys::frame_cap);
        if (cap >= 0)
            m_display.frame_cap = cap;
        else
            reject(DesktopPrefKeys::frame_cap, "is negative");
    }
    if (p.has_key(DesktopPrefKeys::field_of_view)) {
        const float fov = p.get_float(DesktopPrefKeys::field_of_view);
        // An out-of-range stored value is refused here and the default kept, whereas
        // set_field_of_view clamps it.
        if (std::isfinite(fov) && fov >= smallest_field_of_view && fov <= largest_field_of_view)
            m_display.field_of_view = fov;
        else
            reject(DesktopPrefKeys::field_of_view, "is not between " + std::to_string(int(smallest_field_of_view)) + " and " +
                                                       std::to_string(int(largest_field_of_view)) + " degrees");
    }
    if (p.has_key(DesktopPrefKeys::invert_look))
        m_controls.invert_look = p.get_int(DesktopPrefKeys::invert_look) != 0;
    for (size_t a = 0; a < action_count; ++a) {
        const Action action = static_cast<Action>(a);
        const std::string key = DesktopPrefKeys::binding(action);
        if (!p.has_key(key))
            continue;
        std::string error;
        if (!m_controls.bindings.load(action, p.get_string(key), error))
            reject(key, error);
    }
}

// Works on a copy, so m_display, and with it stored_display(), never shows an override.
DisplaySettings DesktopSettings::display() const
{
    DisplaySettings d = m_display;
    if (m_mode_override)
        d.mode = *m_mode_override;
    if (m_resolution_override)
        d.resolution = *m_resolution_override;
    return d;
}

void DesktopSettings::override_mode(WindowMode mode)
{
    m_mode_override = mode;
    changed();
}

void DesktopSettings::override_resolution(Resolution resolution)
{
    // A size that does not fit is dropped silently: no override is set and the revision stays put.
    if (!fits(resolution))
        return;
    m_resolution_override = resolution;
    changed();
}

// Writes all six display keys whichever one changed, and takes them from m_display, not display().
// If full screen is stored and this run is overridden to a window, switching vsync still writes
// window_mode as 1. The revision goes up even without a store.
void DesktopSettings::store_display()
{
    changed();
    if (!m_prefs)
        return;
    m_prefs->set_int(DesktopPrefKeys::window_mode, m_display.mode == WindowMode::Fullscreen ? 1 : 0);
    m_prefs->set_int(DesktopPrefKeys::width, m_display.resolution.width);
    m_prefs->set_int(DesktopPrefKeys::height, m_display.resolution.height);
    m_prefs->set_int(DesktopPrefKeys::vsync, m_display.vsync ? 1 : 0);
    m_prefs->set_int(DesktopPrefKeys::frame_cap, m_display.frame_cap);
    m_prefs->set_float(DesktopPrefKeys::field_of_view, m_display.field_of_view);
}

void DesktopSettings::set_mode(WindowMode mode)
{
    // Without this reset the override would go on hiding the new mode in display().
    m_mode_override.reset();
    m_display.mode = mode;
    store_display();
}

bool DesktopSettings::set_resolution(Resolution resolution)
{
    if (!fits(resolution))
        return false;
    // Clears only the size override; an overridden mode stays in force.
    m_resolution_override.reset();
    m_display.resolution = resolution;
    store_display();
    return true;
}

void DesktopSettings::set_vsync(bool on)
{
    m_display.vsync = on;
    store_display();
}

bool DesktopSettings::set_frame_cap(int frames_per_second)
{
    // Zero passes, since it means no cap.
    if (frames_per_second < 0)
        return false;
    m_display.frame_cap = frames_per_second;
    store_display();
    return true;
}

void DesktopSettings::set_field_of_view(float degrees)
{
    // Checked before the clamp because clamp would let NaN through. Infinity is ignored too, while
    // a finite 120 becomes 110.
    if (!std::isfinite(degrees))
        return;
    m_display.field_of_view = std::clamp(degrees, smallest_field_of_view, largest_field_of_view);
    store_display();
}

// Does not raise the revision; the callers do that once after storing all they changed.
void DesktopSettings::store_binding(Action action)
{
    if (m_prefs)
        m_prefs->set_string(DesktopPrefKeys::binding(action), m_controls.bindings.stored_form(action));
}

bool DesktopSettings::bind(Action action, int slot, Key key)
{
    // The request ends whether or not the key is accepted, so a refused key is not asked for again
    // unless want_binding is called.
    m_binding_wanted.reset();
    // Must be copied before the change, since the loop below finds the altered actions by
    // comparing stored forms.
    const Bindings before = m_controls.bindings;
    if (!m_controls.bindings.bind(action, slot, key)) {
        // The pending request was dropped above, so readers are notified even though the bind was
        // refused.
        changed();
        return false;
    }
    // The key may have left another action: store every action that changed.
    for (size_t a = 0; a < action_count; ++a) {
        const Action each = static_cast<Action>(a);
        if (before.stored_form(each) != m_controls.bindings.stored_form(each))
            store_binding(each);
    }
    changed();
    return true;
}

void DesktopSettings::set_invert_look(bool on)
{
    m_controls.invert_look = on;
    if (m_prefs)
        m_prefs->set_int(DesktopPrefKeys::invert_look, on ? 1 : 0);
    changed();
}

// Overwrites the stored form of every action, including those already at their default. Inverted
// look is left as it is.
void DesktopSettings::reset_bindings()
{
    m_controls.bindings = Bindings::defaults();
    for (size_t a = 0; a < action_count; ++a)
        store_binding(static_cast<Action>(a));
    changed();
}

void DesktopSettings::want_binding(Action action, int slot)
{
    // Valid slots run from 0 to binding_slots - 1. An invalid request leaves an earlier one
    // pending.
    if (action >= Action::Count || slot < 0 || slot >= binding_slots)
        return;
    m_binding_wanted = BindingWanted{action, slot};
    changed();
}

void DesktopSettings::cancel_binding()
{
    if (!m_binding_wanted)
        return;
    m_binding_wanted.reset();
    changed();
}

std::vector<Resolution> DesktopSettings::available_resolutions() const
{
    // A copy, because the size in force may be added to it. With the common list and an override
    // of 1500 x 800, the sort places that size between 1366 x 768 and 1600 x 900.
    std::vector<Resolution> sizes = m_available.empty() ? common_resolutions() : m_available;
    const Resolution now = display().resolution;
    if (std::find(sizes.begin(), sizes.end(), now) == sizes.end())
        sizes.push_back(now);
    std::sort(sizes.begin(), sizes.end(), [](Resolution a, Resolution b) {
        return a.width != b.width ? a.width < b.width : a.height < b.height;
    });
    return sizes;
}

void DesktopSettings::set_available_resolutions(std::vector<Resolution> sizes)
{
    std::erase_if(sizes, [](Resolution r) { return !fits(r); });
    // unique removes only neighbouring duplicates, so the sort has to come first. If nothing
    // survives the filter, available_resolutions falls back to the common sizes.
    std::sort(sizes.begin(), sizes.end(), [](Resolution a, Resolution b) {
        return a.width != b.width ? a.width < b.width : a.height < b.height;
    });
    sizes.erase(std::unique(sizes.begin(), sizes.end()), sizes.end());
    m_available = std::move(sizes);
}

const std::vector<int>& DesktopSettings::frame_caps()
{
    static const std::vector<int> caps{0, 30, 60, 120, 144, 240};
    return caps;
}

float DesktopSettings::look_scale() const
{
    if (!m_prefs || !m_prefs->has_key(DesktopPrefKeys::shared_look_sensitivity))
        return 1.0f;
    const float v = m_prefs->get_float(DesktopPrefKeys::shared_look_sensitivity);
    if (!std::isfinite(v))
        return 1.0f;
    // Sensitivity 1 gives 0.2 and 10 gives 2; the limits act only on values beyond that range, so
    // a stored 50 gives 4 instead of 10.
    return std::clamp(v / 5.0f, 0.1f, 4.0f);
}

DesktopSettings* DesktopSettings::current()
{
    Engine* e = Engine::current_or_null();
    return e ? e->service<DesktopSettings>() : nullptr;
}

// Looks for the first enabled player that has a camera, trying the object of its view before its
// children, and does nothing when none is found.
void DesktopSettings::frame_start()
{
    Engine* e = Engine::current_or_null();
    if (!e)
        return;
    Camera* camera = nullptr;
    for (FirstPersonPlayer* p : FirstPersonPlayer::all()) {
        if (!p->is_active_and_enabled())
            continue;
        if (Transform* view = p->view.get())
            camera = view->game_object().get_component<Camera>();
        if (!camera)
            camera = p->game_object().get_component_in_children<Camera>();
        if (camera)
            break;
    }
    if (!camera)
        return;
    // Read straight from m_display, as no override exists for the field of view.
    const float want = m_display.field_of_view;
    if (m_fov_camera.get() != camera) {
        // A camera seen for the first time takes the setting.
        m_fov_camera = camera;
        camera->set_field_of_view(want);
        m_fov_applied = want;
        return;
    }
    // A gun's zoom holds its own value; the setting returns with the gun's own
    // restore, and a change waits for it.
    if (camera->field_of_view == m_fov_applied && want != m_fov_applied) {
        // Say 60 was applied, a gun zooms to 30 and the player picks 75: 30 differs from 60, so
        // nothing happens until the gun puts 60 back, and then 75 is set.
        camera->set_field_of_view(want);
        m_fov_applied = want;
    }
}

ENGINE_SERVICE(DesktopSettings, 12) { return std::make_unique<DesktopSettings>(engine.service<PrefStore>()); }

} // namespace engine
