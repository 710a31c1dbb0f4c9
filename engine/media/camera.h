#pragma once
// Cameras and camera effects.
//
// The main camera is the first enabled camera on an active object tagged
// "MainCamera". A camera effect is a behaviour on a camera's object whose
// `on_render_image` runs after that camera has rendered each frame, with the
// camera's image and the image to draw into. The desktop front end calls the effects
// after rendering each camera (`Camera::run_effects`); headless runs call them at
// the end of every frame with null images, so that what an effect does to its
// materials can be tested. A disabled effect is skipped and the image passes on
// unchanged.

#include "engine/core/color.h"
#include "engine/core/component.h"

#include <cstdint>
#include <vector>

namespace engine {

class Material;

// A rendered image, as the desktop front end hands it to effects. Headless runs
// pass null.
struct RenderImage {
    int width = 0;
    int height = 0;
    // The front end's texture handle.
    uint32_t texture = 0;
};

class Camera final : public Component {
public:
    // Vertical field of view in degrees.
    float field_of_view = 60.0f;
    float near_clip = 0.3f;
    float far_clip = 1000.0f;
    // Cameras render in ascending depth.
    float depth = 0.0f;
    Color background{0.19f, 0.30f, 0.47f, 1.0f};

    // The main camera; null when there is none.
    static Camera* main();
    // Clamps to (0, 179] degrees; other values are refused with a warning.
    void set_field_of_view(float degrees);

    // Runs the enabled camera effects on this camera's object, in component order.
    // Returns how many ran.
    int run_effects(RenderImage* source, RenderImage* destination);
    // The desktop front end's form: the effects run as a chain over two images,
    // `first` holding the camera's picture. Each effect that draws (blits) reads the
    // previous result and writes the other image, so effects compose in component
    // order. Returns the image holding the final picture (`first` when none drew).
    RenderImage* run_effects_chained(RenderImage& first, RenderImage& second);

    void on_create() override;
};

class CameraEffect : public Behaviour {
public:
    // After the camera has rendered. `source` is the camera's image, `destination`
    // where the result goes; both null in headless runs.
    virtual void on_render_image(RenderImage* source, RenderImage* destination) = 0;
};

// Drawing an image through a material. The desktop front end installs a backend;
// without one (headless) a blit only counts.
class GraphicsBackend {
public:
    virtual ~GraphicsBackend() = default;
    virtual void blit(const RenderImage* source, RenderImage* destination, const Material* material) = 0;
};

struct Graphics {
    // Draws `source` into `destination` through `material` (null: a plain copy).
    static void blit(const RenderImage* source, RenderImage* destination, const Material* material = nullptr);
    // The backend is not owned; null removes it.
    static void set_backend(GraphicsBackend* backend);
    // Blits since the engine started, and the material of the last one (null for a
    // plain copy).
    static uint64_t blit_count();
    static const Material* last_blit_material();
};

} // namespace engine
