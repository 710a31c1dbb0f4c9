/*
 * Gathers the facts about the app and its machine once, when the service is built, and answers
 * later queries from those stored values. Injected config values win over what the machine
 * reports. Opening an address leaves the main thread only to wait for xdg-open to end: the waiting
 * thread puts a failed address in a locked list, and frame_start turns that list into the notice
 * on the main thread. The static facades look up the running service at each call and use built-in
 * values or do nothing when there is none.
 */
#include "engine/platform/platform.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/platform/data_dir.h"
#include "engine/ui/button.h"
#include "engine/ui/overlay.h"
#include "engine/ui/text.h"
#include "engine/web/address.h"

#include <cstring>
#include <fstream>
#include <random>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace engine {

namespace {

// An absent or empty setting gives the fallback silently, while a malformed one gives it with a
// warning.
int int_value(const ServiceConfig& config, const std::string& key, int fallback)
{
    std::string v = config.value(key);
    if (v.empty())
        return fallback;
    try {
        size_t used = 0;
        int n = std::stoi(v, &used);
        // stoi stops at the first character that is no digit, so the count it used is compared
        // with the whole length: "12px" uses 2 of 4 characters and is refused. Text without a
        // number, or one too large for int, throws and ends at the same warning.
        if (used == v.size())
            return n;
    } catch (const std::exception&) {
    }
    Log::warning("service setting " + key + " = '" + v + "' is not a whole number; " + std::to_string(fallback) + " is used");
    return fallback;
}

int machine_memory_mb()
{
    long pages = ::sysconf(_SC_PHYS_PAGES);
    long page_size = ::sysconf(_SC_PAGE_SIZE);
    if (pages <= 0 || page_size <= 0)
        return 0;
    // The product is formed in long long before the division, so it keeps full precision: 4194304
    // pages of 4096 bytes give 16384 MB.
    return static_cast<int>(static_cast<long long>(pages) * page_size / (1024 * 1024));
}

// A file that is missing or unreadable gives an empty string, which the callers treat as no
// answer.
std::string first_line_of(const char* path)
{
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    while (!line.empty() && (line.back() == ' ' || line.back() == '\r'))
        line.pop_back();
    return line;
}

std::string machine_model()
{
    std::string product = first_line_of("/sys/devices/virtual/dmi/id/product_name");
    return product.empty() ? "PC" : product;
}

std::string machine_name()
{
    char host[256] = {};
    // One byte less than the buffer is offered, so the last zero stays in place and a cut-off name
    // is still terminated.
    if (::gethostname(host, sizeof host - 1) != 0 || !host[0])
        return "computer";
    return host;
}

// Checks the shape only: 32 hex digits of either case with hyphens at 8, 13, 18 and 23. The
// version and variant digits are not looked at.
bool is_uuid(const std::string& s)
{
    if (s.size() != 36)
        return false;
    for (size_t i = 0; i < s.size(); ++i) {
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (s[i] != '-')
                return false;
        } else if (!std::isxdigit(static_cast<unsigned char>(s[i]))) {
            return false;
        }
    }
    return true;
}

// Starts xdg-open with the address as its only argument, without a shell, and
// reaps it in the background; an xdg-open that ends with a failure (no browser it
// can start) hands the address to `failed`. Returns false when it cannot be started.
bool spawn_browser(const std::string& address, std::shared_ptr<Platform::FailedBrowsers> failed)
{
    const char* argv[] = {"xdg-open", address.c_str(), nullptr};
    pid_t pid = 0;
    // posix_spawnp returns the error number itself and does not report through errno, hence
    // strerror(rc) below.
    int rc = ::posix_spawnp(&pid, "xdg-open", nullptr, nullptr, const_cast<char* const*>(argv), environ);
    if (rc != 0) {
        Log::warning("the browser could not be started (xdg-open: " + std::string(std::strerror(rc)) + ")");
        return false;
    }
    // waitpid blocks until xdg-open ends, so it gets its own thread. The thread owns a copy of the
    // address and a share of the list, so both outlive the Platform if it is destroyed first.
    std::thread([pid, address, failed = std::move(failed)] {
        int status = 0;
        // Only a normal exit with status 0 counts as success; death by a signal is reported as a
        // failure too.
        if (::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0)
            return;
        std::lock_guard lock(failed->mutex);
        failed->addresses.push_back(address);
    }).detach();
    return true;
}

} // namespace

std::string random_uuid()
{
    std::random_device rd;
    std::uniform_int_distribution<int> byte(0, 255);
    unsigned char b[16];
    for (auto& x : b)
        x = static_cast<unsigned char>(byte(rd));
    // The masks keep the random low bits and force the high ones: 0xff becomes 0x4f here and 0xbf
    // in the next line.
    b[6] = static_cast<unsigned char>((b[6] & 0x0f) | 0x40); // version 4
    b[8] = static_cast<unsigned char>((b[8] & 0x3f) | 0x80); // RFC 4122 variant
    static constexpr char hex[] = "0123456789abcdef";
    std::string out;
    for (int i = 0; i < 16; ++i) {
        // Hyphens before bytes 4, 6, 8 and 10 land at text positions 8, 13, 18 and 23, where
        // is_uuid expects them.
        if (i == 4 || i == 6 || i == 8 || i == 10)
            out.push_back('-');
        out.push_back(hex[b[i] >> 4]);
        out.push_back(hex[b[i] & 15]);
    }
    return out;
}

std::string load_or_create_device_id(const std::filesystem::path& data_dir)
{
    const auto file = data_dir / "device_id";
    std::error_code ec;
    if (std::filesystem::exists(file, ec)) {
        std::string id = first_line_of(file.c_str());
        if (is_uuid(id))
            return id;
        Log::error("device identifier file " + file.string() + " is damaged; a new identifier is created");
    }
    std::string id = random_uuid();
    // The identifier is written to a second file and then renamed over the real one, so a run that
    // stops midway never leaves a half-written device_id.
    const auto temp = data_dir / "device_id.tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << id << '\n';
        // Buffered output can fail as late as the flush, so the stream is tested after it. The
        // block then closes the file before the rename.
        out.flush();
        if (!out) {
            Log::error("device identifier could not be saved to " + file.string() + "; it lasts for this run only");
            std::filesystem::remove(temp, ec);
            return id;
        }
    }
    std::filesystem::rename(temp, file, ec);
    if (ec)
        Log::error("device identifier could not be saved to " + file.string() + " (" + ec.message() + "); it lasts for this run only");
    return id;
}

Platform::Platform(const ServiceConfig& config) : m_headless(config.headless)
{
    // The directory has to exist before the identifier and the build settings below are read from
    // it.
    const auto dir = ensure_data_dir(config);
    m_memory_mb = int_value(config, "device.memory_mb", -1);
    // Any negative number asks for the machine's own figure, while an injected 0 is kept.
    if (m_memory_mb < 0)
        m_memory_mb = machine_memory_mb();
    m_model = config.value("device.model", machine_model());
    m_name = config.value("device.name", machine_name());
    m_id = config.value("device.id");
    // The identifier file is touched only when none was injected, so a configured run neither
    // reads nor creates it.
    if (m_id.empty())
        m_id = load_or_create_device_id(dir);
    m_screen_width = int_value(config, "screen.width", 1280);
    m_screen_height = int_value(config, "screen.height", 720);
    // A level out of range is refused, which leaves the member's initial 5 in force.
    set_quality_level(int_value(config, "quality.level", 5));
    m_settings = BuildSettings::load(dir, config.values);
}

Platform* Platform::current()
{
    Engine* engine = Engine::current_or_null();
    return engine ? engine->service<Platform>() : nullptr;
}

void Platform::quit()
{
    m_quit_requested = true;
    Log::info("quit requested");
}

bool Platform::open_url(std::string_view address)
{
    if (!is_web_address(address)) {
        Log::warning("not opening '" + redact_address(address) + "': only http:// and https:// addresses are opened");
        return false;
    }
    // Recorded before any start is tried, so the list also holds addresses whose browser failed
    // later.
    m_opened.emplace_back(address);
    if (m_headless) {
        Log::info("open address: " + redact_address(address));
        show_unopened_notice(address);
        return true;
    }
    if (!spawn_browser(std::string(address), m_failed))
        show_unopened_notice(address);
    // True means the address was accepted, even when the start failed and the notice is up
    // instead.
    return true;
}

void Platform::frame_start()
{
    std::vector<std::string> failed;
    {
        // The list is swapped out under the lock and handled after it is released, so waiting
        // threads are not held up while the notice is built.
        std::lock_guard lock(m_failed->mutex);
        failed.swap(m_failed->addresses);
    }
    // With two failures in one frame both are logged, and the notice ends up showing the second.
    for (const std::string& address : failed) {
        Log::warning("the browser could not show " + redact_address(address));
        show_unopened_notice(address);
    }
}

bool Platform::notice_shown() const
{
    const GameObject* notice = m_notice.get();
    // A notice already marked for destruction counts as gone, so an address arriving after OK was
    // pressed gets a new notice, not new text on a dying one.
    return notice && !notice->destroy_requested();
}

void Platform::show_unopened_notice(std::string_view address)
{
    // The notice is made of game objects, so without a running engine there is nowhere to put it.
    if (!Engine::current_or_null())
        return;
    const std::string shown = redact_address(address);
    if (notice_shown()) {
        if (Text* text = m_notice_address.get())
            text->set_text(shown);
        return;
    }
    GameObject& root = overlay::screen("Notice", overlay::notice_order, {0.0f, 0.0f, 0.0f, 0.65f});
    GameObject& card = overlay::panel(root, "Card", {760.0f, 280.0f}, {0.0f, 0.0f}, {0.15f, 0.19f, 0.24f, 1.0f}, "panel");
    overlay::label(card, "Title", "No browser could open this address", 28, {720.0f, 44.0f}, {0.0f, 90.0f});
    overlay::label(card, "Hint", "Open it in a browser yourself:", 20, {720.0f, 30.0f}, {0.0f, 44.0f}, {0.8f, 0.85f, 0.9f, 1.0f});
    m_notice_address = &overlay::label(card, "Address", shown, 22, {720.0f, 56.0f}, {0.0f, -2.0f}, {1.0f, 0.85f, 0.35f, 1.0f});
    Button& ok = overlay::button(card, "OK", "OK", {200.0f, 60.0f}, {0.0f, -90.0f});
    // The listener holds a Ref and looks the object up when clicked, so it does nothing if the
    // notice was already removed by other means.
    Ref<GameObject> notice(root);
    ok.on_click().add_listener([notice] {
        if (GameObject* n = notice.get())
            Engine::current().destroy(*n);
    });
    m_notice = notice;
}

bool Platform::set_quality_level(int level, bool apply_expensive_changes)
{
    // Both stored values change together or not at all. As this is the only place that writes
    // m_quality, it stays a valid index for the name in the warning.
    if (level < 0 || level >= static_cast<int>(quality_names.size())) {
        Log::warning("quality level " + std::to_string(level) + " does not exist (0 to 5); the level stays " +
                     quality_names[static_cast<size_t>(m_quality)]);
        return false;
    }
    m_quality = level;
    m_apply_expensive = apply_expensive_changes;
    return true;
}

void Platform::set_screen_size(int width, int height)
{
    // The size is taken as a pair: 800 by 0 changes neither side.
    if (width > 0 && height > 0) {
        m_screen_width = width;
        m_screen_height = height;
    }
}

// ---------------------------------------------------------------------------
// Facades

void Application::quit()
{
    if (Platform* p = Platform::current())
        p->quit();
}

bool Application::open_url(std::string_view address)
{
    if (Platform* p = Platform::current())
        return p->open_url(address);
    Log::warning("not opening '" + redact_address(address) + "': no platform service is installed");
    return false;
}

int Device::memory_mb()
{
    Platform* p = Platform::current();
    // Without a service the machine is asked again at each call.
    return p ? p->memory_mb() : machine_memory_mb();
}
std::string Device::model()
{
    Platform* p = Platform::current();
    return p ? p->device_model() : machine_model();
}
std::string Device::name()
{
    Platform* p = Platform::current();
    return p ? p->device_name() : machine_name();
}
std::string Device::unique_id()
{
    Platform* p = Platform::current();
    // Empty without a service: no identifier is made up or written from here.
    return p ? p->device_id() : std::string();
}

int Quality::level()
{
    Platform* p = Platform::current();
    // The fallbacks here and in Screen repeat the service's defaults by hand, so they have to be
    // changed together.
    return p ? p->quality_level() : 5;
}
void Quality::set_level(int level, bool apply_expensive_changes)
{
    if (Platform* p = Platform::current())
        p->set_quality_level(level, apply_expensive_changes);
}
std::vector<std::string> Quality::names() { return {Platform::quality_names.begin(), Platform::quality_names.end()}; }

int Screen::width()
{
    Platform* p = Platform::current();
    return p ? p->screen_width() : 1280;
}
int Screen::height()
{
    Platform* p = Platform::current();
    return p ? p->screen_height() : 720;
}
int Screen::sleep_timeout()
{
    Platform* p = Platform::current();
    return p ? p->sleep_timeout() : SleepTimeout::SystemSetting;
}
void Screen::set_sleep_timeout(int value)
{
    if (Platform* p = Platform::current())
        p->set_sleep_timeout(value);
}

const BuildSettings& build_settings()
{
    if (Platform* p = Platform::current())
        return p->settings();
    // The returned reference needs an object that outlives the call, and one for each thread keeps
    // threads from overwriting each other. It is loaded afresh each time, so a reference kept from
    // an earlier call on the same thread sees the new values.
    static thread_local BuildSettings fallback;
    fallback = BuildSettings::load({});
    return fallback;
}

// Before the store and the web client: they may read the settings.
ENGINE_SERVICE(Platform, 5) { return std::make_unique<Platform>(config); }

} // namespace engine
