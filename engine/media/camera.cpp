/*
 * Finds the main camera and runs the image effects on a camera's object, either with one fixed
 * pair of images or as a chain. The chain relies on the blit counter: an effect draws through
 * Graphics::blit, which counts the call even with no backend, so a changed count means the two
 * images must swap roles.
 */
#include "engine/media/camera.h"

#include "engine/core/game_object.h"
#include "engine/core/guard.h"
#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/media/media_system.h"

#include <cmath>
#include <utility>

namespace engine {

ENGINE_REGISTER(Camera, "Camera")
{
    r.field("field_of_view", &Camera::field_of_view);
    r.field("near_clip", &Camera::near_clip);
    r.field("far_clip", &Camera::far_clip);
    r.field("depth", &Camera::depth);
    r.field("background", &Camera::background);
}

ENGINE_REGISTER(CameraEffect, "CameraEffect") { }

void Camera::on_create() { MediaSystem::get().track_camera(*this); }

Camera* Camera::main() { return MediaSystem::get().main_camera(); }

void Camera::set_field_of_view(float degrees)
{
    // NaN compares false with every number, so it needs its own test. A refused value leaves the
    // old one in place, while 200 is stored as 179.
    if (std::isnan(degrees) || degrees <= 0.0f) {
        Log::warning(describe() + ": field of view " + std::to_string(degrees) + " refused");
        return;
    }
    field_of_view = std::min(degrees, 179.0f);
}

int Camera::run_effects(RenderImage* source, RenderImage* destination)
{
    int ran = 0;
    for (CameraEffect* e : game_object().get_components<CameraEffect>()) {
        if (!e->is_active_and_enabled())
            continue;
        // Counted before the call, so the result is the number of effects started, whatever became
        // of them.
        ++ran;
        guarded(e, "after camera render", [&] { e->on_render_image(source, destination); });
    }
    return ran;
}

RenderImage* Camera::run_effects_chained(RenderImage& first, RenderImage& second)
{
    RenderImage* in = &first;
    RenderImage* out = &second;
    for (CameraEffect* e : game_object().get_components<CameraEffect>()) {
        if (!e->is_active_and_enabled())
            continue;
        const uint64_t before = Graphics::blit_count();
        guarded(e, "after camera render", [&] { e->on_render_image(in, out); });
        // One swap per drawing effect, however often it blits. If A draws, B does not and C draws,
        // A goes first to second, B is offered second as its source, and C goes second to first,
        // which is returned.
        if (Graphics::blit_count() != before)
            std::swap(in, out);
    }
    return in;
}

namespace {
GraphicsBackend* s_backend = nullptr;
} // namespace

void Graphics::blit(const RenderImage* source, RenderImage* destination, const Material* material)
{
    MediaSystem::get().count_blit(material);
    if (s_backend)
        s_backend->blit(source, destination, material);
}

void Graphics::set_backend(GraphicsBackend* backend) { s_backend = backend; }
uint64_t Graphics::blit_count() { return MediaSystem::get().blit_count(); }
const Material* Graphics::last_blit_material() { return MediaSystem::get().last_blit_material(); }

} // namespace engine
