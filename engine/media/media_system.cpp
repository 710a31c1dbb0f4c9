/*
 * Keeps the shared state of sound, cameras, lights, renderers, shaders and materials, and moves it
 * on once per frame. Scene objects are remembered by id and looked up in the object table before
 * use, so a destroyed one is skipped and later pruned. The start of a frame ticks players and then
 * awake sound sources; the end prunes, frees orphaned materials, places the listener and, in
 * headless runs, calls the camera effects. Code without a running engine shares a fallback
 * instance through the same accessor.
 */
#include "engine/media/media_system.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/service_registry.h"
#include "engine/core/statics.h"
#include "engine/media/audio.h"
#include "engine/media/camera.h"
#include "engine/media/environment.h"
#include "engine/media/light.h"
#include "engine/media/renderer.h"
#include "engine/media/material.h"

#include <algorithm>
#include <cmath>

namespace engine {

ENGINE_SERVICE(MediaSystem, 40) { return std::make_unique<MediaSystem>(config.headless, nullptr); }

namespace {
// Shaders every build has.
constexpr const char* builtin_shaders[] = {"Standard", "Unlit/Color", "Unlit/Texture", "Skybox/Procedural", "Hidden/Outline"};
} // namespace

namespace {
uint64_t next_epoch()
{
    static uint64_t epochs = 0;
    // Incremented before it is returned, so the first epoch is 1 and 0 stays free to mark a source
    // that is not awake.
    return ++epochs;
}
} // namespace

MediaSystem::MediaSystem(bool headless, std::unique_ptr<AudioOutput> output)
    : m_headless(headless), m_output(output ? std::move(output) : std::make_unique<NullAudioOutput>()),
      m_epoch(next_epoch())
{
    for (const char* name : builtin_shaders)
        add_shader(name);
}

namespace {
// The engine last asked for its service, and that service: `get` is asked by every
// sound source and animation made, and a look-up by type hashes the type's name.
// A service forgets itself here when it goes.
Engine* cached_engine = nullptr;
MediaSystem* cached_service = nullptr;
} // namespace

MediaSystem::~MediaSystem()
{
    // Another instance, such as the fallback, may be the one going, so the cache is cleared just
    // for its own service. A stale entry would match a later engine created at the same address.
    if (cached_service == this) {
        cached_engine = nullptr;
        cached_service = nullptr;
    }
}

namespace {
MediaSystem& fallback()
{
    static MediaSystem state(true, nullptr);
    return state;
}

// Tests that run a bare engine share the fallback; each starts from a fresh one.
[[maybe_unused]] const bool fallback_reset_registered = [] {
    internal::add_statics_reset([] { fallback().reset(); });
    return true;
}();
} // namespace

// Gives the running engine's service, or the fallback when there is no engine or it has no such
// service yet. The fallback is not cached for an engine, so a service added afterwards is found on
// the next call.
MediaSystem& MediaSystem::get()
{
    Engine* e = Engine::current_or_null();
    if (!e)
        return fallback();
    if (e == cached_engine)
        return *cached_service;
    if (auto* s = e->service<MediaSystem>()) {
        cached_engine = e;
        cached_service = s;
        return *s;
    }
    return fallback();
}

void MediaSystem::reset()
{
    // Replaced before the volume is set, so that the new output receives the volume of 1.
    m_output = std::make_unique<NullAudioOutput>();
    set_listener_volume(1.0f);
    scene_unloading();
    m_tickers.clear();
    m_awake_audio.clear();
    // A new epoch makes the marks held by surviving sources out of date. Without it, wake would
    // take them for members of the list just cleared and ignore them.
    m_epoch = next_epoch();
    m_cameras.clear();
    m_lights.clear();
    m_environments.clear();
    m_renderers.clear();
    m_materials.clear();
    m_missing_shaders.clear();
    m_headless_renders = 0;
    m_blits = 0;
    m_last_blit_material = nullptr;
}

void MediaSystem::set_audio_output(std::unique_ptr<AudioOutput> output)
{
    // The old output goes first, so that a device it holds is free for the new one.
    m_output.reset();
    m_output = output ? std::move(output) : std::make_unique<NullAudioOutput>();
    m_output->set_master_volume(m_listener_volume);
    // What was playing carries on through the new output.
    auto& table = internal::ObjectTable::instance();
    // Audio sources sit in the ticker list even though they are not ticked from it, which is how
    // sleeping ones are reached here too. The entry is copied because the callback may add to the
    // list and move its storage.
    for (size_t i = 0; i < m_tickers.size(); ++i)
        if (Ticker t = m_tickers[i]; t.audio && table.get(t.id))
            t.audio->output_replaced();
    update_listener();
}

void MediaSystem::update_listener()
{
    // With no main camera the listener keeps its last position.
    if (Camera* camera = Camera::main()) {
        const Transform& t = camera->transform();
        m_output->set_listener(t.position(), t.forward(), t.up());
    }
    // A source that is not awake has no voice to place.
    auto& table = internal::ObjectTable::instance();
    for (const Awake& a : m_awake_audio)
        if (table.get(a.id) && a.audio->is_active_and_enabled())
            a.audio->place_voices();
}

void MediaSystem::set_listener_volume(float volume)
{
    // std::clamp would let NaN through. Other values are limited, so 1.7 becomes 1, and kept for
    // an output installed later.
    if (std::isnan(volume))
        return;
    m_listener_volume = std::clamp(volume, 0.0f, 1.0f);
    m_output->set_master_volume(m_listener_volume);
}

// Registered shaders win over content. A content shader is asked for again on each call, as it is
// not added to the registered ones; failed names are remembered instead.
Shader* MediaSystem::find_shader(std::string_view name)
{
    if (auto it = m_shaders.find(std::string(name)); it != m_shaders.end())
        return it->second.get();
    Engine* e = Engine::current_or_null();
    if (!e || !e->content() || name.empty())
        return nullptr;
    // A missing shader is reported once; asking again (every frame, say) stays quiet.
    if (m_missing_shaders.contains(std::string(name)))
        return nullptr;
    auto* shader = static_cast<Shader*>(e->content()->load_asset("Shaders/" + std::string(name), std::type_index(typeid(Shader))));
    if (!shader) {
        m_missing_shaders.emplace(name);
        return nullptr;
    }
    // Materials copy the shader's name and look it up later, so an unnamed content shader takes
    // the name it was found under.
    if (shader->name.empty())
        shader->name = std::string(name);
    return shader;
}

Shader& MediaSystem::add_shader(std::string name)
{
    // The name is copied as the key here and moved into the shader afterwards. Adding an existing
    // name returns the shader already there.
    auto& slot = m_shaders[name];
    if (!slot) {
        slot = std::make_unique<Shader>();
        slot->name = std::move(name);
    }
    return *slot;
}

Material& MediaSystem::adopt_material(std::unique_ptr<Material> material, ObjectId owner)
{
    m_materials.push_back({std::move(material), owner});
    // Each material has its own allocation, so the reference stays valid while the vector grows.
    return *m_materials.back().material;
}

// Frees materials whose owner is no longer in the object table; a null owner means the material is
// not tied to an object.
void MediaSystem::release_orphaned_materials()
{
    auto& table = internal::ObjectTable::instance();
    std::erase_if(m_materials, [&](const AdoptedMaterial& m) {
        if (m.owner.is_null() || table.get(m.owner))
            return false;
        // The last blit material is a plain pointer, so it is cleared before the material it
        // points to is freed.
        if (m_last_blit_material == m.material.get())
            m_last_blit_material = nullptr;
        return true;
    });
}

void MediaSystem::track(Object& ticker)
{
    // Players are made by the thousand with a herd: no search for a duplicate, which
    // only the same player registering twice could make (its creation runs once).
    auto* component = component_cast<Component>(&ticker);
    if (!component)
        return;
    // Sound sources are advanced through the awake list (wake), not here.
    auto* audio = component_cast<AudioSource>(&ticker);
    m_tickers.push_back({ticker.id(), component, audio ? nullptr : component_cast<internal::MediaTicker>(&ticker), audio});
}

void MediaSystem::wake(AudioSource& source)
{
    // The epoch mark answers whether the source is already listed without a search, and keeps it
    // from being ticked twice a frame.
    if (source.m_awake_epoch == m_epoch)
        return;
    source.m_awake_epoch = m_epoch;
    m_awake_audio.push_back({source.id(), &source});
}

void MediaSystem::tick_audio(float unscaled_delta)
{
    auto& table = internal::ObjectTable::instance();
    size_t kept = 0;
    // By index: a source's tick may wake another.
    for (size_t i = 0; i < m_awake_audio.size(); ++i) {
        // Copied, since a wake during the tick may reallocate the list. Sources woken meanwhile
        // are appended and ticked in this same pass.
        const Awake a = m_awake_audio[i];
        if (!table.get(a.id))
            continue;
        if (a.audio->is_active_and_enabled())
            a.audio->media_tick(0.0f, unscaled_delta);
        // Asked of inactive sources too: one that is not silent stays listed but unticked. Setting
        // the mark to 0 lets a dropped source be woken again.
        if (a.audio->silent()) {
            a.audio->m_awake_epoch = 0;
            continue;
        }
        // Compacts in place: kept does not pass i, so no unread entry is overwritten. If the
        // second of three falls silent, the third moves to its place and the size becomes 2.
        m_awake_audio[kept++] = a;
    }
    m_awake_audio.resize(kept);
}

void MediaSystem::track_camera(Camera& camera)
{
    if (std::find(m_cameras.begin(), m_cameras.end(), camera.id()) == m_cameras.end())
        m_cameras.push_back(camera.id());
}

std::vector<Camera*> MediaSystem::cameras() const
{
    std::vector<Camera*> out;
    auto& table = internal::ObjectTable::instance();
    for (ObjectId id : m_cameras)
        if (auto* c = static_cast<Camera*>(table.get(id)))
            if (c->game_object().active_in_hierarchy() && !c->game_object().destroy_requested())
                out.push_back(c);
    // Stable, so cameras of equal depth keep the order they were created in. Disabled cameras are
    // included, and callers test for that themselves.
    std::stable_sort(out.begin(), out.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
    return out;
}

Camera* MediaSystem::main_camera() const
{
    Camera* best = nullptr;
    auto& table = internal::ObjectTable::instance();
    for (ObjectId id : m_cameras)
        if (auto* c = static_cast<Camera*>(table.get(id)))
            if (c->game_object().active_in_hierarchy() && !c->game_object().destroy_requested() && c->enabled() &&
                c->game_object().compare_tag("MainCamera") && (!best || c->depth < best->depth))
                best = c;
    return best;
}

namespace {
// Appends at the end, an order that choosing the newest light or environment depends on.
void add_once(std::vector<ObjectId>& ids, ObjectId id)
{
    if (std::find(ids.begin(), ids.end(), id) == ids.end())
        ids.push_back(id);
}

// The cast is unchecked, so T must be the type whose ids the list holds. A component's own enabled
// flag is left to the caller.
template <class T>
std::vector<T*> live_on_active(const std::vector<ObjectId>& ids)
{
    std::vector<T*> out;
    auto& table = internal::ObjectTable::instance();
    for (ObjectId id : ids)
        if (auto* c = static_cast<T*>(table.get(id)))
            if (c->game_object().active_in_hierarchy() && !c->game_object().destroy_requested())
                out.push_back(c);
    return out;
}
} // namespace

void MediaSystem::track_light(Light& light) { add_once(m_lights, light.id()); }
void MediaSystem::track_environment(Environment& environment) { add_once(m_environments, environment.id()); }
std::vector<Light*> MediaSystem::lights() const { return live_on_active<Light>(m_lights); }
std::vector<Environment*> MediaSystem::environments() const { return live_on_active<Environment>(m_environments); }

// Renderers are many and created by the hundred: registration appends (a renderer
// registers once, at creation), and the dead are pruned while listing.
void MediaSystem::track_renderer(Renderer& renderer) { m_renderers.push_back(renderer.id()); }

// Refills the caller's vector, whose capacity can be reused each time. Renderers on inactive
// objects are included, unlike in the light and environment lists.
void MediaSystem::renderers(std::vector<Renderer*>& out)
{
    out.clear();
    auto& table = internal::ObjectTable::instance();
    size_t kept = 0;
    for (ObjectId id : m_renderers)
        if (auto* r = static_cast<Renderer*>(table.get(id))) {
            m_renderers[kept++] = id;
            out.push_back(r);
        }
    m_renderers.resize(kept);
}

// Null images are passed because nothing is drawn in this mode; the sum counts effects over the
// enabled cameras in depth order.
int MediaSystem::run_camera_effects()
{
    int ran = 0;
    for (Camera* c : cameras())
        if (c->enabled())
            ran += c->run_effects(nullptr, nullptr);
    return ran;
}

void MediaSystem::frame_start()
{
    Engine* e = Engine::current_or_null();
    if (!e)
        return;
    const float scaled = e->time().delta();
    const float unscaled = e->time().unscaled_delta();
    auto& table = internal::ObjectTable::instance();
    bool dead = false;
    // By index: a player's event may create more players.
    for (size_t i = 0; i < m_tickers.size(); ++i) {
        // A copy, because a tick that creates players may move the vector's storage. Those new
        // players are reached later in this loop.
        const Ticker t = m_tickers[i];
        if (!table.get(t.id)) {
            dead = true;
            continue;
        }
        if (t.ticker && t.component->is_active_and_enabled())
            t.ticker->media_tick(scaled, unscaled);
    }
    // Erasing waits until the loop is over so that the indices stay valid, and is skipped when no
    // dead entry was met.
    if (dead)
        std::erase_if(m_tickers, [&](const Ticker& t) { return table.get(t.id) == nullptr; });
    // Sound gets unscaled time, so slowing or pausing the game clock does not hold it back.
    tick_audio(unscaled);
}

void MediaSystem::frame_end()
{
    auto dead = [](ObjectId id) { return internal::ObjectTable::instance().get(id) == nullptr; };
    std::erase_if(m_cameras, dead);
    std::erase_if(m_lights, dead);
    std::erase_if(m_environments, dead);
    // Done before the effects run, so a material made by a destroyed owner is already gone when
    // they draw.
    release_orphaned_materials();
    update_listener();
    if (!m_headless)
        return;
    run_camera_effects();
    ++m_headless_renders;
}

// Returns the render settings to their defaults so that the next scene does not inherit a sky or
// ambient light. Materials with a living owner, or with none, survive the change.
void MediaSystem::scene_unloading()
{
    release_orphaned_materials();
    skybox = nullptr;
    ambient_light = Color{0.21f, 0.23f, 0.26f, 1.0f};
}

Material* RenderSettings::skybox() { return MediaSystem::get().skybox.get(); }
void RenderSettings::set_skybox(Material* material) { MediaSystem::get().skybox = material; }
Color RenderSettings::ambient_light() { return MediaSystem::get().ambient_light; }
void RenderSettings::set_ambient_light(Color color) { MediaSystem::get().ambient_light = color; }

} // namespace engine
