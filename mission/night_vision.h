#pragma once
// The night-vision goggles: a full-screen effect on a camera. It draws the camera's
// image through the "Image Effects/Night Vision" shader, which gets the green tint
// ("lum"), the noise strength ("noiseFactor") and a flicker value ("time"). While
// disabled the image passes unchanged.

#include "engine/core/color.h"
#include "engine/media/camera.h"

namespace engine {
class Material;
class Shader;
} // namespace engine

class NightVision final : public engine::CameraEffect {
public:
    static constexpr const char* shader_name = "Image Effects/Night Vision";

    engine::Color luminence{1.0f, 1.0f, 1.0f, 1.0f}; // only green is used
    float noiseFactor = 0.005f;
    // Found and made on the first frame; null when the shader is missing, and then
    // the image passes unchanged.
    engine::Shader* shader = nullptr;
    engine::Material* mat = nullptr;

    void on_first_frame() override;
    void on_render_image(engine::RenderImage* source, engine::RenderImage* destination) override;
};
