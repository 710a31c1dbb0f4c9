#pragma once
// The media service: one clock for everything that plays (audio sources, video
// players, legacy animations, animators), the global listener volume, the audio
// output, the render settings of the current scene, the shader table, and, in
// headless runs, the "after the camera has rendered" moment of camera effects.
//
// Players advance in `frame_start`, before any hook of the frame, so every reader in
// a frame sees the same playback time:
//   - audio and video by unscaled time (sound and film keep their pace while the
//     game clock is slowed or stopped);
//   - legacy animations and animators by game time (a pose freezes at time scale 0).
//
// Game code rarely names the service: the components and the static facades
// (`AudioListener`, `RenderSettings`, `Shader::find`) reach it. Without an engine or
// without the service installed (a bare engine in a unit test) the facades work on
// a fallback state that nothing advances.

#include "engine/core/color.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/core/service.h"

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace engine {

class AudioOutput;
class AudioSource;
class Camera;
class Component;
class Environment;
class Light;
class Material;
class Renderer;
class Shader;
class TimeState;

namespace internal {
// Something the media clock advances once per frame while it is active and enabled.
class MediaTicker {
public:
    virtual ~MediaTicker() = default;
    virtual void media_tick(float scaled_delta, float unscaled_delta) = 0;
};
} // namespace internal

class MediaSystem final : public Service {
public:
    // `headless`: run camera effects at the end of each frame with null images (the
    // desktop front end runs them itself after rendering). A null output becomes a
    // NullAudioOutput.
    MediaSystem(bool headless, std::unique_ptr<AudioOutput> output);
    ~MediaSystem() override;

    // The running engine's media service, or the fallback state (never null).
    static MediaSystem& get();
    // Back to the state of a new service (the fallback between tests).
    void reset();

    AudioOutput& audio_output() { return *m_output; }
    // Replaces the output (null: a NullAudioOutput). Sources that were playing start
    // their clip again on the new one.
    void set_audio_output(std::unique_ptr<AudioOutput> output);
    // Tells the output where the listener (the main camera) and the spatial voices
    // are; runs at the end of every frame.
    void update_listener();

    // Global listener volume in [0, 1]; every source is heard at its own volume times
    // this.
    float listener_volume() const { return m_listener_volume; }
    void set_listener_volume(float volume);

    // Render settings of the current scene; reset to the defaults when a scene is
    // unloaded.
    Ref<Material> skybox;
    Color ambient_light{0.21f, 0.23f, 0.26f, 1.0f};

    // Shaders by name: the built-in ones, those added in code, then content assets
    // "Shaders/<name>". Null when none of them has it.
    Shader* find_shader(std::string_view name);
    Shader& add_shader(std::string name);
    // Keeps a material made in code: until the engine stops, or, given an owner
    // (the component that uses it), until the owner is gone. Owned materials are
    // freed at the end of the frame their owner died in and when a scene unloads,
    // so a scene loaded again and again keeps none of its old ones.
    Material& adopt_material(std::unique_ptr<Material> material, ObjectId owner = {});
    // Materials made in code that are kept now.
    size_t material_count() const { return m_materials.size(); }

    // Registration by the players and cameras (at creation); dead ones are pruned.
    // A player is registered once, at its creation: what it is (a ticker, a sound
    // source) is settled then, not on every frame.
    void track(Object& ticker);
    // A sound source has something to play (a clip or a one-shot sound): it is
    // advanced each frame until it falls silent. A silent source costs no frame
    // work, so a herd's thousand quiet sources cost nothing.
    void wake(AudioSource& source);
    void track_camera(Camera& camera);
    // Cameras of active objects, by depth then creation order.
    std::vector<Camera*> cameras() const;
    // The first of `cameras()` that is enabled and tagged "MainCamera"; null when
    // none is (asked several times a frame, and by every animal made: no list made).
    Camera* main_camera() const;
    // Lights and environments register at creation too; these list those on active
    // objects, in creation order (whether each is enabled is the caller's test).
    void track_light(Light& light);
    void track_environment(Environment& environment);
    std::vector<Light*> lights() const;
    std::vector<Environment*> environments() const;
    // Renderers register at creation, so that the front end gathers what to draw
    // without walking every component. `renderers` fills `out` (cleared first) with
    // the live ones, whatever their object's state, in creation order.
    void track_renderer(Renderer& renderer);
    void renderers(std::vector<Renderer*>& out);

    // Runs the camera effects of every active camera with null images (what the
    // headless loop does at the end of each frame). Returns how many ran.
    int run_camera_effects();
    uint64_t headless_renders() const { return m_headless_renders; }

    // Graphics::blit bookkeeping.
    void count_blit(const Material* material)
    {
        ++m_blits;
        m_last_blit_material = material;
    }
    uint64_t blit_count() const { return m_blits; }
    const Material* last_blit_material() const { return m_last_blit_material; }

    void frame_start() override;
    void frame_end() override;
    void scene_unloading() override;

private:
    bool m_headless;
    std::unique_ptr<AudioOutput> m_output;
    float m_listener_volume = 1.0f;
    struct Ticker {
        ObjectId id;                      // checked before the pointers below are used
        Component* component;
        internal::MediaTicker* ticker;    // null: not a ticker (nothing to advance)
        AudioSource* audio;               // null: not a sound source
    };
    std::vector<Ticker> m_tickers;
    // The sound sources that play something, in the order they started to.
    struct Awake {
        ObjectId id;
        AudioSource* audio;
    };
    std::vector<Awake> m_awake_audio;
    // Tells a source's mark of being in `m_awake_audio` from one of an earlier
    // service or of this one before a reset.
    uint64_t m_epoch = 0;
    void tick_audio(float unscaled_delta);
    std::vector<ObjectId> m_cameras;
    std::vector<ObjectId> m_lights;
    std::vector<ObjectId> m_environments;
    std::vector<ObjectId> m_renderers;
    std::unordered_map<std::string, std::unique_ptr<Shader>> m_shaders;
    struct AdoptedMaterial {
        std::unique_ptr<Material> material;
        ObjectId owner; // null: kept until the engine stops
    };
    // Frees the materials whose owner is gone.
    void release_orphaned_materials();

    std::vector<AdoptedMaterial> m_materials;
    std::unordered_set<std::string> m_missing_shaders;
    uint64_t m_headless_renders = 0;
    uint64_t m_blits = 0;
    const Material* m_last_blit_material = nullptr;
};

// The global listener volume, as game code sets it.
struct AudioListener {
    static float volume() { return MediaSystem::get().listener_volume(); }
    static void set_volume(float volume) { MediaSystem::get().set_listener_volume(volume); }
};

// The current scene's render settings.
struct RenderSettings {
    // The sky material; null for none.
    static Material* skybox();
    static void set_skybox(Material* material);
    static Color ambient_light();
    static void set_ambient_light(Color color);
};

} // namespace engine
