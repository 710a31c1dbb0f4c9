#pragma once
// Draws the 3D scene of each frame and runs the camera effects on real images.
//
// Per frame (`draw`):
//   1. the main camera's view (or a default view over the origin when there is no
//      camera) and the quality level's settings (draw distance, shadows);
//   2. the draw list (draw_list.h): what that camera sees, in batches;
//   3. the sun's shadow map, at quality levels 3 and up, from the first directional
//      light with shadows, fitted around the eye;
//   4. the camera's image in an offscreen colour + depth target: the sky (the
//      scene's Environment by day; the render settings' skybox colour at night),
//      then every batch with one instanced draw call, terrain with its own shader;
//   5. the camera's effects in component order (Camera::run_effects_chained), their
//      blits done here (`blit`: a copy, night vision, outline; other shaders copy
//      and are reported once), and the result copied to the window.
// Other cameras (a scope camera at a higher depth) are not drawn over the main
// one, since a camera covers the whole window; their effects still run, with no
// images, as in headless runs.
//
// Needs a current OpenGL 3.3 core context; create it after the context and destroy
// it before. While it lives it is the engine's graphics backend.

#include "engine/media/camera.h"
#include "engine/render/draw_list.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_set>

namespace engine {
class Engine;
}

namespace engine::render {

class GpuMeshCache;
class GlProgram;
class GlTexture;
class RenderTarget;
class ShadowTarget;

// What a quality level draws.
struct QualitySettings {
    // Metres.
    float draw_distance = 1000.0f;
    bool shadows = true;
    int shadow_map_size = 2048;
    // Metres around the eye that the shadow map covers.
    float shadow_range = 70.0f;

    static QualitySettings for_level(int level);
};

struct FrameStats {
    size_t draw_calls = 0;
    size_t triangles = 0;
    size_t instances = 0;
    size_t culled = 0;
    bool shadows = false;
    int effects = 0;
};

class SceneRenderer final : public GraphicsBackend {
public:
    SceneRenderer();
    ~SceneRenderer() override;
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // False when the shaders failed to build (the reason is logged).
    bool ready() const { return m_ready; }
    // Draws the scene, runs the camera effects and leaves the picture in the window's
    // framebuffer (bound on return), `width` x `height` pixels.
    void draw(Engine& engine, int width, int height);
    // What the last frame cost.
    const FrameStats& stats() const { return m_stats; }
    size_t triangle_count() const { return m_stats.triangles; }

    // GraphicsBackend: `source` into `destination` through the material's shader.
    void blit(const RenderImage* source, RenderImage* destination, const Material* material) override;

private:
    struct Programs;
    struct View {
        glm::mat4 view{1.0f};
        glm::mat4 projection{1.0f};
        glm::mat4 view_projection{1.0f};
        glm::vec3 eye{0.0f};
        glm::vec3 forward{0.0f, 0.0f, 1.0f};
        float far_clip = 1000.0f;
        glm::vec3 background{0.55f, 0.70f, 0.85f};
    };
    struct Lighting;

    View view_of(Engine& engine, Camera* camera, float aspect) const;
    void gather_lighting(const View& view, Lighting& out) const;
    void draw_shadow_map(const Lighting& lighting, const View& view, const QualitySettings& quality);
    void draw_sky(const View& view, const Lighting& lighting);
    void draw_batches(const View& view, const Lighting& lighting);
    // A plain copy of one of the renderer's images (a framebuffer blit).
    void copy_image(uint32_t source_texture, uint32_t target_framebuffer, int width, int height);
    void run_pass(GlProgram& program, uint32_t source_texture, uint32_t target_framebuffer, int width, int height);
    uint32_t framebuffer_of(uint32_t texture) const;
    void upload_joints();
    void make_noise_texture();

    bool m_ready = false;
    std::unique_ptr<Programs> m_programs;
    std::unique_ptr<GpuMeshCache> m_meshes;
    std::unique_ptr<RenderTarget> m_images[2];
    std::unique_ptr<RenderTarget> m_mask;
    // The scene's pass marked the mask this frame (something outlined is in view).
    bool m_mask_marked = false;
    std::unique_ptr<ShadowTarget> m_shadow;
    std::unique_ptr<GlTexture> m_noise;
    uint32_t m_screen_vao = 0;
    uint32_t m_joint_texture = 0;
    int m_joint_rows = 0;
    DrawList m_list;
    FrameStats m_stats;
    std::unordered_set<std::string> m_unknown_shaders;
    // The camera being drawn, for the outline pass.
    View m_view;
    uint32_t m_depth_texture = 0;
    uint64_t m_frame = 0;
    glm::mat4 m_light_view_projection{1.0f};
    // Pixels (x, y, width, height) the outline passes draw in this frame.
    glm::ivec4 m_outline_rect{0};
};

} // namespace engine::render
