#pragma once
// Platform facts and actions: the app's version, quitting, opening an address in
// the system browser, device facts, quality levels, screen size, sleep time-out and
// the build settings. One service holds them; game code uses the static facades
// (`engine::Application`, `engine::Device`, `engine::Quality`, `engine::Screen`),
// which fall back to the built-in values when no service is installed.
//
// Service config keys (each fact can be injected, so tests and the harness decide
// what "the device" is):
//   "device.memory_mb"  system memory in MB (default: the machine's)
//   "device.model"      device model (default: the machine's product name, or "PC")
//   "device.name"       device name (default: the host name)
//   "device.id"         unique identifier (default: a random UUID created once and
//                       kept in "device_id" in the data directory)
//   "screen.width", "screen.height"   screen size in pixels (default 1280 x 720;
//                       the desktop front end sets the window's size)
//   "quality.level"     starting quality level, 0..5 (default 5)
//   "settings.<name>"   build settings, see build_settings.h
//
// Headless runs (`ServiceConfig::headless`, tests, `hunt run`) never start a
// browser: opened addresses are recorded and logged. Quitting only raises a flag
// that the program's loop reads.
//
// An address no browser shows (headless, no `xdg-open`, or `xdg-open` ending with a
// failure) appears in a notice over the game (engine/ui/overlay.h): "Notice" with
// the title, the address ("Notice/Card/Address", without passwords) and a button
// "Notice/Card/OK" that closes it. It takes the pointer while shown. A second
// address while it shows replaces the first.

#include "engine/core/ref.h"
#include "engine/core/service.h"
#include "engine/core/service_registry.h"
#include "engine/platform/build_settings.h"

#include <array>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class GameObject;
class Text;

// Sleep time-out values besides a number of seconds.
namespace SleepTimeout {
constexpr int NeverSleep = -1;
constexpr int SystemSetting = -2;
} // namespace SleepTimeout

class Platform final : public Service {
public:
    explicit Platform(const ServiceConfig& config);

    // ---- App ----
    static std::string_view version() { return HUNT_VERSION; }
    void quit();
    bool quit_requested() const { return m_quit_requested; }
    // Opens an http:// or https:// address in the system browser (`xdg-open`,
    // started without a shell, the address as its single argument). Anything else is
    // refused with a warning. Headless: recorded and logged instead. Returns whether
    // the address was accepted.
    bool open_url(std::string_view address);
    // Addresses accepted by `open_url`, in order.
    const std::vector<std::string>& opened_urls() const { return m_opened; }
    // Shows the notice for an address that could not be opened (main thread).
    void show_unopened_notice(std::string_view address);
    // Whether the notice is on screen.
    bool notice_shown() const;

    // ---- Device ----
    int memory_mb() const { return m_memory_mb; }
    const std::string& device_model() const { return m_model; }
    const std::string& device_name() const { return m_name; }
    const std::string& device_id() const { return m_id; }

    // ---- Quality levels ----
    static constexpr std::array<const char*, 6> quality_names{"Fastest", "Fast", "Simple", "Good", "Beautiful", "Fantastic"};
    int quality_level() const { return m_quality; }
    // Levels outside 0..5 are refused with a warning (the level stays). Whether the
    // expensive changes of the preset are applied at once is kept for the renderer.
    bool set_quality_level(int level, bool apply_expensive_changes = true);
    bool expensive_changes_applied() const { return m_apply_expensive; }

    // ---- Screen ----
    int screen_width() const { return m_screen_width; }
    int screen_height() const { return m_screen_height; }
    // The desktop front end reports its window size here.
    void set_screen_size(int width, int height);
    int sleep_timeout() const { return m_sleep_timeout; }
    void set_sleep_timeout(int value) { m_sleep_timeout = value; }

    const BuildSettings& settings() const { return m_settings; }

    // The running engine's platform service, or null.
    static Platform* current();

    // Shows the notices for browsers that failed since the last frame.
    void frame_start() override;

    // Addresses whose browser failed, handed from the threads that wait for the
    // browsers to the main thread.
    struct FailedBrowsers {
        std::mutex mutex;
        std::vector<std::string> addresses;
    };

private:
    bool m_headless = true;
    bool m_quit_requested = false;
    std::vector<std::string> m_opened;
    std::shared_ptr<FailedBrowsers> m_failed = std::make_shared<FailedBrowsers>();
    Ref<GameObject> m_notice;
    Ref<Text> m_notice_address;
    int m_memory_mb = 0;
    std::string m_model;
    std::string m_name;
    std::string m_id;
    int m_quality = 5;
    bool m_apply_expensive = true;
    int m_screen_width = 1280;
    int m_screen_height = 720;
    int m_sleep_timeout = SleepTimeout::SystemSetting;
    BuildSettings m_settings;
};

// Reads (or creates) the device identifier kept in `data_dir`: a random UUID
// written on first use. A damaged file is replaced (logged); if it cannot be
// written, the identifier lasts for this run only (logged).
std::string load_or_create_device_id(const std::filesystem::path& data_dir);
std::string random_uuid();

// ---- Static facades for game code ----

struct Application {
    static std::string_view version() { return Platform::version(); }
    static void quit();
    static bool open_url(std::string_view address);
};

struct Device {
    static int memory_mb();
    static std::string model();
    static std::string name();
    static std::string unique_id();
};

struct Quality {
    static int level();
    static void set_level(int level, bool apply_expensive_changes = true);
    static std::vector<std::string> names();
};

struct Screen {
    static int width();
    static int height();
    static int sleep_timeout();
    static void set_sleep_timeout(int value);
};

// The build settings in force: the platform service's, or the compiled defaults
// with the environment applied when there is none.
const BuildSettings& build_settings();

} // namespace engine
