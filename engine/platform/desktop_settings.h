#pragma once
// The desktop front end's own settings: the display (window or full screen, the
// resolution, vertical sync, a frame-rate cap, the field of view) and the controls
// (key and mouse bindings, inverted look). They live in the preference store under
// the keys of engine/platform/desktop_pref_keys.h, are read when the service starts
// and written by each `set_...` call, so a change is kept on restart.
//
// Who applies what:
//   - the window (engine/render/desktop.cpp) reads `display()` at start and again
//     whenever `revision()` changes: mode, size, vertical sync, frame cap;
//   - this service puts the field of view on the first-person player's camera at the
//     start of every frame, while that camera is not zoomed by a gun (a gun keeps the
//     value it found and puts it back when aiming stops);
//   - DeviceInput (engine/input/device_input.h) reads `controls()` and
//     `look_scale()` as it maps events.
//
// A run may override the mode and size without storing them (`hunt play --windowed
// --size 1600x900`); a later change of that setting on the page replaces the
// override and is stored.
//
// Stored values that cannot be used (a size below the smallest, a frame cap that is
// negative, a binding naming no key) are reported once and read as the default; the
// stored value stays until the player changes the setting.

#include "engine/core/ref.h"
#include "engine/core/service.h"
#include "engine/core/service_registry.h"
#include "engine/input/bindings.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Camera;
class PrefStore;

enum class WindowMode : uint8_t { Windowed, Fullscreen };

struct Resolution {
    int width = 1280;
    int height = 720;
    bool operator==(const Resolution&) const = default;
};

struct DisplaySettings {
    WindowMode mode = WindowMode::Windowed;
    // The window's size, or the full-screen mode's.
    Resolution resolution;
    bool vsync = true;
    // Frames per second at most; 0: no cap (vertical sync may still hold the rate).
    int frame_cap = 0;
    // Vertical field of view of the player's view in degrees, when not aiming.
    float field_of_view = 60.0f;
    bool operator==(const DisplaySettings&) const = default;
};

struct ControlSettings {
    Bindings bindings = Bindings::defaults();
    // Moving the mouse (or the right stick) up looks down.
    bool invert_look = false;
    bool operator==(const ControlSettings&) const = default;
};

// The sizes a window or a full-screen mode may have.
inline constexpr Resolution smallest_resolution{640, 360};
inline constexpr Resolution largest_resolution{16384, 16384};
inline constexpr float smallest_field_of_view = 40.0f;
inline constexpr float largest_field_of_view = 110.0f;

// "1600x900" (or "1600X900") -> 1600 x 900. Anything else, or a size outside
// smallest..largest, is refused with a sentence in `error`.
std::optional<Resolution> parse_resolution(std::string_view text, std::string& error);
std::string to_string(Resolution r); // "1600 x 900"

class DesktopSettings final : public Service {
public:
    // Reads the stored settings from `prefs` (null: the defaults, kept in memory).
    explicit DesktopSettings(PrefStore* prefs);

    // The display in force: the stored one with this run's overrides on top.
    DisplaySettings display() const;
    const DisplaySettings& stored_display() const { return m_display; }
    const ControlSettings& controls() const { return m_controls; }
    // Goes up by one with every change of the display or the controls.
    uint64_t revision() const { return m_revision; }

    // ---- This run only (not stored) ----
    void override_mode(WindowMode mode);
    void override_resolution(Resolution resolution);

    // ---- Changes (stored at once) ----
    void set_mode(WindowMode mode);
    // Sizes outside smallest..largest are refused (false).
    bool set_resolution(Resolution resolution);
    void set_vsync(bool on);
    // Negative caps are refused (false).
    bool set_frame_cap(int frames_per_second);
    // Clamped to smallest..largest_field_of_view.
    void set_field_of_view(float degrees);
    bool bind(Action action, int slot, Key key);
    void set_invert_look(bool on);
    // Every binding back to its default (stored).
    void reset_bindings();

    // The controls page asks for the next key or mouse button a player presses to
    // bind it to `action`'s slot; DeviceInput hands it over (`bind`) or cancels on
    // Escape. A new request replaces an unanswered one.
    struct BindingWanted {
        Action action;
        int slot;
    };
    void want_binding(Action action, int slot);
    const std::optional<BindingWanted>& binding_wanted() const { return m_binding_wanted; }
    void cancel_binding();

    // The sizes the page offers: the display's modes the window reports
    // (`set_available_resolutions`), else a list of common sizes; always holding
    // the size in force. Smallest first.
    std::vector<Resolution> available_resolutions() const;
    void set_available_resolutions(std::vector<Resolution> sizes);
    // Frame caps the page offers (0: none).
    static const std::vector<int>& frame_caps();

    // How far looking turns for the game's sensitivity (the settings panel's value
    // over its default of 5; 1 when it was never set). Between 0.1 and 4.
    float look_scale() const;

    // The running engine's service, or null.
    static DesktopSettings* current();

    void frame_start() override;

private:
    void store_display();
    void store_binding(Action action);
    void changed() { ++m_revision; }

    PrefStore* m_prefs;
    DisplaySettings m_display;
    ControlSettings m_controls;
    std::optional<WindowMode> m_mode_override;
    std::optional<Resolution> m_resolution_override;
    std::vector<Resolution> m_available;
    std::optional<BindingWanted> m_binding_wanted;
    uint64_t m_revision = 0;
    // The field of view last put on the player's camera, and that camera.
    Ref<Camera> m_fov_camera;
    float m_fov_applied = -1.0f;
};

} // namespace engine
