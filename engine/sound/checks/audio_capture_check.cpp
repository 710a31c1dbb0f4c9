// Plays the game in a real window with OpenAL Soft writing what the speakers would
// get to a WAV file, and checks what was heard. Two sessions, each from the
// start-up scene (which applies the stored sound switch, as the game does) through
// the main menu into the desert mission, where the rack's gun fires one shot:
//   1. a fresh install: the shot is loud above what plays around it;
//   2. the sound switch off (the stored "music" = 0 that the settings panel
//      writes): the capture is silent, though the shot was fired all the same.
// A third session checks the sides: with the camera facing the world's forward, a
// spatial source on its right is louder in the right channel.
// Run under a display (xvfb-run in the tests).
//
//     audio_capture_check CONTENT_DIR WORK_DIR
//
// Exit code 0 when all is well, 1 on a failed check, 77 when there is no display.

#include "engine/content/content_library.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/service_registry.h"
#include "engine/kit/gun.h"
#include "engine/media/audio.h"
#include "engine/media/camera.h"
#include "engine/media/wav_file.h"
#include "engine/platform/platform.h"
#include "engine/prefs/pref_store.h"
#include "engine/render/desktop.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr const char* mission = "Desert Hunting";
constexpr double settle_seconds = 1.0;      // in the mission before the shot
constexpr double after_shot_seconds = 1.2;  // heard after it
constexpr double give_up_seconds = 20.0;    // a mission whose gun never fires fails
constexpr int frame_limit = 6000;           // a session that never gets there fails

struct Session {
    bool fired = false;
    bool reached_mission = false;
    double shot_at = 0.0; // seconds from the first frame
    int result = 0;
};

// One session of the game in the window; the capture goes to the configured file.
Session play(const fs::path& content, const fs::path& data, bool sound_switch_off)
{
    Session s;
    engine::Engine engine;
    engine::ServiceConfig config;
    config.headless = false;
    config.data_dir = data;
    engine::install_services(engine, config);
    if (sound_switch_off)
        engine::Prefs::set_int("music", 0);
    auto library = std::make_unique<engine::ContentLibrary>(content);
    const std::string start = library->build_list().empty() ? std::string() : library->build_list().front();
    engine.set_content(std::move(library));
    if (start.empty() || !engine.scenes().load_now(start)) {
        std::fprintf(stderr, "audio capture check: cannot load the start-up scene\n");
        s.result = 1;
        return s;
    }

    engine::render::DesktopOptions options;
    options.frames = frame_limit;
    options.vsync = true;
    Clock::time_point first{};
    Clock::time_point in_mission{};
    int mission_frames = 0;
    double fired_at = 0.0;
    options.before_frame = [&](int frame) {
        const auto now = Clock::now();
        if (frame == 1)
            first = now;
        if (!s.reached_mission) {
            // The splash hands over to the main menu by itself; from there the
            // player would pick a hunt.
            if (engine.scenes().active_scene_index() > 0 && engine.scenes().load_scene(mission)) {
                s.reached_mission = true;
                in_mission = now;
            }
            return;
        }
        const double since = std::chrono::duration<double>(now - in_mission).count();
        ++mission_frames;
        // A slow machine gets its frames: the rack arms its guns as the mission
        // starts, so the shot is tried until it goes.
        if (!s.fired && since >= settle_seconds && mission_frames >= 30) {
            engine::GameObject* rack = engine.find("Rack");
            auto* guns = rack ? rack->get_component<engine::WeaponRack>() : nullptr;
            s.fired = guns && guns->fire();
            s.shot_at = std::chrono::duration<double>(now - first).count();
            if (s.fired)
                fired_at = since;
            else if (since > give_up_seconds) {
                std::fprintf(stderr, "audio capture check: the rack in '%s' did not fire\n", mission);
                engine::Application::quit();
            }
        }
        if (s.fired && since >= fired_at + after_shot_seconds)
            engine::Application::quit();
    };
    s.result = engine::render::run_desktop(engine, options);
    return s;
}

// A camera at the origin facing +Z and a spatial source 4 m to its right and 1 m
// ahead, shooting every half second; returns the window's result.
int play_sides(const fs::path& content, const fs::path& data)
{
    engine::Engine engine;
    engine::ServiceConfig config;
    config.headless = false;
    config.data_dir = data;
    engine::install_services(engine, config);
    engine.set_content(std::make_unique<engine::ContentLibrary>(content));
    auto& eye = engine.create_object("Eye");
    eye.set_tag("MainCamera");
    eye.add_component<engine::Camera>();
    engine::AudioClip shot;
    shot.file = "resources/Audio/Guns/Scout.wav";
    shot.length = 1.0f;
    auto& speaker = engine.create_object("Speaker");
    speaker.transform().set_position({4.0f, 0.0f, 1.0f});
    auto& source = speaker.add_component<engine::AudioSource>();
    source.spatial = true;
    source.clip = &shot;
    engine::render::DesktopOptions options;
    options.frames = 0;
    const auto first = Clock::now();
    double last = -1.0;
    options.before_frame = [&](int) {
        const double t = std::chrono::duration<double>(Clock::now() - first).count();
        if (t - last >= 0.5) {
            source.play();
            last = t;
        }
        if (t >= 1.6)
            engine::Application::quit();
    };
    return engine::render::run_desktop(engine, options);
}

struct Level {
    double rms = 0.0;
    double peak = 0.0;
};

// Loudness of the capture between two times (seconds), over all channels, in [0, 1].
Level level(const engine::WavFile& wav, double from, double to)
{
    const size_t a = size_t(std::max(from, 0.0) * wav.sample_rate) * size_t(wav.channels);
    const size_t b = std::min(size_t(std::max(to, 0.0) * wav.sample_rate) * size_t(wav.channels), wav.samples.size());
    Level l;
    if (b <= a)
        return l;
    double sum = 0.0;
    for (size_t i = a; i < b; ++i) {
        const double v = wav.samples[i] / 32768.0;
        sum += v * v;
        l.peak = std::max(l.peak, std::abs(v));
    }
    l.rms = std::sqrt(sum / double(b - a));
    return l;
}

// The time (seconds) of the loudest sample at or after `from`.
double loudest_at(const engine::WavFile& wav, double from)
{
    const size_t channels = size_t(std::max(wav.channels, 1));
    size_t best = size_t(std::max(from, 0.0) * wav.sample_rate) * channels;
    int peak = -1;
    for (size_t i = best; i < wav.samples.size(); ++i) {
        const int v = std::abs(int(wav.samples[i]));
        if (v > peak) {
            peak = v;
            best = i;
        }
    }
    return double(best / channels) / wav.sample_rate;
}

int fail(const std::string& what)
{
    std::fprintf(stderr, "audio capture check: %s\n", what.c_str());
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: audio_capture_check CONTENT_DIR WORK_DIR\n");
        return 2;
    }
    const fs::path content = argv[1];
    const fs::path work = argv[2];
    std::error_code ec;
    fs::remove_all(work, ec);
    fs::create_directories(work);
    const fs::path capture = work / "capture.wav";
    // OpenAL Soft reads this once, at its first use: every device this process
    // opens writes 16-bit samples to `capture`, at the pace of a real device.
    {
        std::ofstream conf(work / "alsoft.conf");
        conf << "[general]\ndrivers=wave\nsample-type=int16\nchannels=stereo\nfrequency=44100\n[wave]\nfile=" << capture.string()
             << "\n";
    }
    ::setenv("ALSOFT_CONF", (work / "alsoft.conf").c_str(), 1);

    int code = 0;
    for (bool off : {false, true}) {
        const char* name = off ? "sound switch off" : "fresh install";
        fs::remove(capture, ec);
        const Session s = play(content, work / (off ? "data-off" : "data-on"), off);
        if (s.result == engine::render::no_display) {
            std::fprintf(stderr, "audio capture check: no display, skipped\n");
            return 77;
        }
        if (s.result != 0)
            return fail(std::string(name) + ": the window ended with " + std::to_string(s.result));
        if (!s.reached_mission || !s.fired)
            return fail(std::string(name) + ": the session never fired a shot in the mission");
        const fs::path kept = work / (off ? "capture-off.wav" : "capture-on.wav");
        fs::rename(capture, kept, ec);
        const engine::WavFile wav = engine::read_wav_file(kept);
        if (!wav.ok())
            return fail(std::string(name) + ": " + kept.string() + ": " + wav.error);
        if (wav.seconds() < s.shot_at + 0.5)
            return fail(std::string(name) + ": the capture holds " + std::to_string(wav.seconds()) + " s, the shot came at " +
                        std::to_string(s.shot_at) + " s");

        // The capture starts as the device opens, before the first frame: by how much
        // depends on how long the start-up scene took to load, which on a busy machine
        // is a good part of a second. So the shot is looked for from the moment it was
        // fired on (the capture never runs ahead of the clock), at its loudest sample,
        // and compared with what played in the second before it.
        const double onset = loudest_at(wav, s.shot_at - 0.05);
        const Level before = level(wav, onset - 1.0, onset - 0.2);
        const Level shot = level(wav, onset - 0.05, onset + 0.25);
        const Level all = level(wav, 0.0, wav.seconds());
        std::printf("audio capture check: %s: %.2f s captured, shot fired at %.2f s and heard loudest at %.2f s; before it "
                    "rms %.4f peak %.4f, with it rms %.4f peak %.4f\n",
                    name, wav.seconds(), s.shot_at, onset, before.rms, before.peak, shot.rms, shot.peak);
        if (!off) {
            if (shot.peak < 0.25)
                code = fail("fresh install: the shot is not loud (peak " + std::to_string(shot.peak) + ")");
            else if (shot.rms < 2.0 * before.rms)
                code = fail("fresh install: the shot does not stand out from what plays before it");
        } else if (all.peak > 4.0 / 32768.0) {
            code = fail("sound switch off: the capture is not silent (peak " + std::to_string(all.peak) + ")");
        }
    }
    fs::remove(capture, ec);
    const int sides = play_sides(content, work / "data-sides");
    if (sides != 0)
        return fail("sides: the window ended with " + std::to_string(sides));
    const fs::path kept = work / "capture-sides.wav";
    fs::rename(capture, kept, ec);
    const engine::WavFile wav = engine::read_wav_file(kept);
    if (!wav.ok() || wav.channels != 2)
        return fail("sides: " + kept.string() + ": " + (wav.ok() ? std::string("not stereo") : wav.error));
    double left = 0.0, right = 0.0;
    for (size_t i = 0; i + 1 < wav.samples.size(); i += 2) {
        left += double(wav.samples[i]) * wav.samples[i];
        right += double(wav.samples[i + 1]) * wav.samples[i + 1];
    }
    std::printf("audio capture check: sides: a source on the right: left energy %.3g, right %.3g\n", left, right);
    if (!(right > 0.0))
        code = fail("sides: nothing was heard");
    else if (right < 2.0 * left)
        code = fail("sides: a source on the camera's right is not heard on the right");
    return code;
}
