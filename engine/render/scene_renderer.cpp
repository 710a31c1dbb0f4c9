/*
 * Draws the main camera's view into an offscreen image, runs the cameras' effects on it and copies
 * the result to the window. `draw` sets the order: view and lighting, gathering of batches,
 * uploads of instances and joint matrices, shadow map, scene, sky, effects. Effects come back in
 * through `blit`, which reads one image and writes another. The passes share the batch list, the
 * frame's statistics and fixed texture units: 0 for the mesh texture or source image, 1 shadow
 * map, 2 joints, 3 outline mask, 4 noise. Unit 0 is left active between steps.
 */
#include "engine/render/scene_renderer.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/kit/outline.h"
#include "engine/media/environment.h"
#include "engine/media/light.h"
#include "engine/media/material.h"
#include "engine/media/media_system.h"
#include "engine/media/mesh.h"
#include "engine/platform/platform.h"
#include "engine/render/gl_util.h"
#include "engine/render/gpu_mesh.h"
#include "engine/render/shaders.h"

#include <epoxy/gl.h>
#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <vector>
#include <cstdio>

namespace engine::render {

namespace {

glm::vec3 rgb(Color c) { return {c.r, c.g, c.b}; }

// Whether a batch's part blends joint matrices (the draw list gives its instances
// a joint base exactly then).
bool skinned(const Batch& b)
{
    // The part index must be valid for the mesh. A skin that is negative or past the mesh's skins
    // counts as rigid.
    const MeshPart& part = b.mesh->parts[static_cast<size_t>(b.part)];
    return part.skin >= 0 && static_cast<size_t>(part.skin) < b.mesh->skins.size();
}

// Matrices per texel row of the joint texture (four texels each).
constexpr int joint_texture_width = 1024;
// 1024 / 4 gives 256 matrices a row, so matrix 300 lies in row 1 from texel 44 * 4 = 176.
constexpr int matrices_per_row = joint_texture_width / 4;

} // namespace

// Levels outside 0 to 5 are clamped, so 9 gives the top preset through the default branch. Presets
// without shadows carry a map size and range of 0, which are read only when shadows are on. The
// map's sharpness follows from range and size together: level 3 covers 100 units with 1024 texels,
// about 0.1 unit each, and level 4 covers 140 with 2048, about 0.07.
QualitySettings QualitySettings::for_level(int level)
{
    QualitySettings q;
    switch (std::clamp(level, 0, 5)) {
    case 0: q = {120.0f, false, 0, 0.0f}; break;
    case 1: q = {180.0f, false, 0, 0.0f}; break;
    case 2: q = {260.0f, false, 0, 0.0f}; break;
    case 3: q = {400.0f, true, 1024, 50.0f}; break;
    case 4: q = {700.0f, true, 2048, 70.0f}; break;
    default: q = {1000.0f, true, 2048, 90.0f}; break;
    }
    return q;
}

// One set per renderer; every program in it has to build before the renderer counts as ready.
struct SceneRenderer::Programs {
    // The `_skinned` builds blend joint matrices; the others are for rigid parts.
    GlProgram mesh, mesh_skinned, terrain, depth, depth_skinned, sky, copy, night_vision, outline;
};

// The light of the frame, as the shaders take it.
struct SceneRenderer::Lighting {
    // Points the way the light travels, from the sun towards the scene; the shadow camera is
    // placed against it.
    glm::vec3 sun_dir{0.0f, -1.0f, 0.0f};
    glm::vec3 sun_color{0.0f};
    bool sun = false;
    // The light's own wish for shadows; the quality level must allow them as well.
    bool sun_shadows = false;
    glm::vec3 ambient{0.21f, 0.23f, 0.26f};
    glm::vec3 sky_ambient{0.0f};
    glm::vec3 sky_top{0.26f, 0.46f, 0.78f};
    glm::vec3 sky_horizon{0.72f, 0.80f, 0.88f};
    glm::vec3 sky_below{0.5f, 0.55f, 0.55f};
    glm::vec3 fog_color{0.72f, 0.78f, 0.84f};
    float fog_density = 0.004f;
    bool night = false;
    glm::vec3 ground[2]{{0.36f, 0.47f, 0.24f}, {0.45f, 0.50f, 0.28f}};
    int detail = 2;
};

SceneRenderer::SceneRenderer() : m_programs(std::make_unique<Programs>())
{
    Programs& p = *m_programs;
    // The chain stops at the first program that fails, leaving the later ones empty and `m_ready`
    // false.
    m_ready = p.mesh.build("scene", shaders::mesh_vertex, shaders::mesh_fragment, shaders::lighting) &&
              p.mesh_skinned.build("skinned scene", shaders::mesh_vertex, shaders::mesh_fragment, shaders::lighting, shaders::skinned) &&
              p.terrain.build("terrain", shaders::mesh_vertex, shaders::terrain_fragment, shaders::lighting) &&
              p.depth.build("shadow", shaders::mesh_vertex, shaders::depth_fragment) &&
              p.depth_skinned.build("skinned shadow", shaders::mesh_vertex, shaders::depth_fragment, nullptr, shaders::skinned) &&
              p.sky.build("sky", shaders::sky_vertex, shaders::sky_fragment) &&
              p.copy.build("copy", shaders::screen_vertex, shaders::copy_fragment) &&
              p.night_vision.build("night vision", shaders::screen_vertex, shaders::night_vision_fragment) &&
              p.outline.build("outline", shaders::screen_vertex, shaders::outline_fragment);
    // The helpers are made even when a shader failed, so their pointers are set either way.
    m_meshes = std::make_unique<GpuMeshCache>();
    for (auto& image : m_images)
        image = std::make_unique<RenderTarget>();
    m_mask = std::make_unique<RenderTarget>();
    m_shadow = std::make_unique<ShadowTarget>();
    // Stays without attributes: the full-screen passes draw three bare vertices, but a core
    // profile still wants a vertex array bound.
    glGenVertexArrays(1, &m_screen_vao);
    make_noise_texture();
    glGenTextures(1, &m_joint_texture);
    glBindTexture(GL_TEXTURE_2D, m_joint_texture);
    // The texels hold matrix values, and linear filtering would blend neighbouring ones together.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glBindTexture(GL_TEXTURE_2D, 0);
    // Registered last and only when ready, so effects cannot reach a renderer whose images and
    // programs are not set up.
    if (m_ready)
        Graphics::set_backend(this);
}

void SceneRenderer::make_noise_texture()
{
    // Fixed random values, the same every run (a small LCG), bound on unit 4 for
    // the whole life of the renderer.
    std::vector<uint8_t> texels(256u * 256u * 4u);
    uint32_t state = 0x2545f491u;
    for (uint8_t& t : texels) {
        // The multiplication wraps at 32 bits on purpose. The top byte is taken because the low
        // bits of such a generator repeat after short periods.
        state = state * 1664525u + 1013904223u;
        t = static_cast<uint8_t>(state >> 24);
    }
    m_noise = std::make_unique<GlTexture>();
    m_noise->upload_rgba(256, 256, texels.data());
    // The upload leaves its texture unbound, so the lasting binding is made here. Unit 0 is made
    // active again because later binds count on it.
    glActiveTexture(GL_TEXTURE4);
    glBindTexture(GL_TEXTURE_2D, m_noise->id());
    glActiveTexture(GL_TEXTURE0);
}

SceneRenderer::~SceneRenderer()
{
    // Unregistered before anything is freed, and only if the constructor registered it.
    if (m_ready)
        Graphics::set_backend(nullptr);
    if (m_screen_vao)
        glDeleteVertexArrays(1, &m_screen_vao);
    if (m_joint_texture)
        glDeleteTextures(1, &m_joint_texture);
}

// Works out the pose and lens. The pose comes from the camera, else from an object tagged
// MainCamera, else from a fixed view over the origin; the lens values come from a camera only and
// otherwise keep the defaults set here.
SceneRenderer::View SceneRenderer::view_of(Engine& engine, Camera* camera, float aspect) const
{
    View v;
    glm::vec3 forward = glm::normalize(glm::vec3(0.0f, -0.4f, 1.0f)), up{0.0f, 1.0f, 0.0f};
    v.eye = {0.0f, 12.0f, -25.0f};
    float fov = 60.0f, near_clip = 0.3f, far_clip = 1000.0f;
    const Transform* from = camera ? &camera->transform() : nullptr;
    if (!from)
        if (GameObject* tagged = engine.find_with_tag("MainCamera"))
            from = &tagged->transform();
    if (from) {
        v.eye = from->position();
        forward = from->forward();
        up = from->up();
    }
    if (camera) {
        fov = camera->field_of_view;
        near_clip = camera->near_clip;
        far_clip = camera->far_clip;
        v.background = rgb(camera->background);
    }
    // Normalizing a zero vector would give NaNs and spoil the whole matrix.
    if (glm::length(forward) < 1e-6f)
        forward = {0.0f, 0.0f, 1.0f};
    forward = glm::normalize(forward);
    // `lookAt` needs an up that is not parallel to the view. Looking straight down, with forward.y
    // at -1, takes +Z instead; a view that is not steep takes +Y.
    if (glm::length(glm::cross(forward, up)) < 1e-6f)
        up = std::abs(forward.y) > 0.9f ? glm::vec3(0.0f, 0.0f, 1.0f) : glm::vec3(0.0f, 1.0f, 0.0f);
    v.forward = forward;
    // Keeps near and far apart so the projection does not divide by zero: near 0.3 with far 0.2
    // gives a far of 1.3.
    v.far_clip = std::max(far_clip, near_clip + 1.0f);
    // The game's world is left-handed (forward +Z, right +X, up +Y); the mirror in
    // x turns the right-handed look-at view into it.
    v.view = glm::scale(glm::mat4(1.0f), {-1.0f, 1.0f, 1.0f}) * glm::lookAt(v.eye, v.eye + forward, up);
    // A field of view of 0 or 180 degrees has no usable tangent, and a near plane at 0 would ruin
    // the depth range, so both are limited.
    v.projection = glm::perspective(glm::radians(glm::clamp(fov, 1.0f, 179.0f)), aspect, std::max(near_clip, 0.01f), v.far_clip);
    v.view_projection = v.projection * v.view;
    return v;
}

// Fills the light in layers where later steps override earlier ones: environment or background,
// then the night sky, then the sun, and last the scaling. The colour below the horizon and the
// sky's ambient light are derived from the horizon, so they have to come after the night step.
void SceneRenderer::gather_lighting(const View& view, Lighting& out) const
{
    // Starts from the defaults, so nothing is left over from what the caller passed in.
    out = Lighting{};
    const Environment* env = Environment::current();
    if (env) {
        out.sky_top = rgb(env->sky_top);
        out.sky_horizon = rgb(env->sky_horizon);
        out.fog_color = rgb(env->fog_color);
        out.fog_density = std::max(env->fog_density, 0.0f);
        out.ground[0] = rgb(env->ground_color(0));
        out.ground[1] = rgb(env->ground_color(1));
        out.detail = static_cast<int>(env->ground_detail);
    } else {
        // Without an environment the camera's background is the horizon and the
        // haze, as it always was.
        out.sky_horizon = view.background;
        out.sky_top = view.background * glm::vec3(0.55f, 0.7f, 0.95f);
        out.fog_color = view.background;
        out.fog_density = 0.0025f;
    }
    out.ambient = rgb(RenderSettings::ambient_light());

    // Night: the skybox game code set wins over the day sky.
    if (Material* skybox = RenderSettings::skybox()) {
        // Only sky and fog colours are replaced; ground colours, fog density and detail stay as
        // set above. A sky channel of 0.05 gives a horizon of 0.05 * 1.6 + 0.01 = 0.09, and the
        // added 0.01 keeps the horizon off pure black under a black skybox.
        out.night = true;
        const glm::vec3 sky = rgb(skybox->color);
        out.sky_top = sky;
        out.sky_horizon = sky * 1.6f + glm::vec3(0.01f);
        out.fog_color = out.sky_horizon;
    }
    out.sky_below = glm::mix(out.sky_horizon, out.ground[0] * 0.6f, 0.5f);

    if (Light* sun = Light::sun()) {
        out.sun = true;
        out.sun_dir = sun->direction();
        // A negative intensity counts as 0, so the sun cannot take light away.
        out.sun_color = rgb(sun->color) * std::max(sun->intensity, 0.0f);
        out.sun_shadows = sun->shadows;
    } else if (!out.night && MediaSystem::get().lights().empty()) {
        // A scene without any light is lit by a default sun; one whose lights are
        // all off (night) is not.
        out.sun = true;
        out.sun_dir = glm::normalize(glm::vec3(-0.4f, -1.0f, -0.3f));
        out.sun_color = {1.0f, 0.96f, 0.9f};
        out.sun_shadows = true;
    }
    // By day the sky lights the shade a little, in its own colour.
    if (!out.night) {
        // The weights sum to 1, so a grey horizon keeps its value: 0.8 stays 0.8 and gives a sky
        // ambient of 0.24. The mix leaves 40 percent of the horizon's tint.
        const float grey = glm::dot(out.sky_horizon, glm::vec3(0.30f, 0.59f, 0.11f));
        out.sky_ambient = glm::mix(glm::vec3(grey), out.sky_horizon, 0.4f) * 0.3f;
    }
    // A face square to the sun shows about its own colour rather than burning out:
    // the light is scaled so that ambient, sky and sun add up to about one.
    auto luminance = [](glm::vec3 c) { return glm::dot(c, glm::vec3(0.30f, 0.59f, 0.11f)); };
    // Luminances of 0.2 ambient, 0.24 sky and 1.0 sun total 0.2 + 0.24 + 0.9 = 1.34, and all three
    // are divided by that, which keeps their proportions. Totals up to 1 are left alone, so dim
    // scenes are not brightened.
    const float total = luminance(out.ambient + out.sky_ambient) + (out.sun ? luminance(out.sun_color) * 0.9f : 0.0f);
    if (total > 1.0f) {
        out.ambient /= total;
        out.sky_ambient /= total;
        out.sun_color /= total;
    }
}

// Writes the frame's joint matrices into the texture on unit 2 and leaves it bound there for both
// the shadow and the scene pass. It has to follow the gathering, which fills the list.
void SceneRenderer::upload_joints()
{
    const std::vector<glm::mat4>& joints = m_list.joints();
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, m_joint_texture);
    const int count = static_cast<int>(joints.size());
    // Rounds up to whole rows: 300 matrices give (300 + 255) / 256 = 2. The minimum of 1 gives the
    // texture storage even when no joint is in view.
    const int rows = std::max(1, (count + matrices_per_row - 1) / matrices_per_row);
    if (rows > m_joint_rows) {
        // The spare row leaves room for up to 256 more matrices before the next reallocation. The
        // old contents are lost, which does not matter because this frame's matrices are all
        // written below.
        m_joint_rows = rows + 1;
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, joint_texture_width, m_joint_rows, 0, GL_RGBA, GL_FLOAT, nullptr);
    }
    if (count > 0) {
        // Full rows, then the rest of the last one.
        const int full = count / matrices_per_row;
        // Two uploads, because a partly filled row cannot be part of the full-width rectangle.
        // With 300 matrices row 0 takes 256, and the other 44 fill 176 texels of row 1.
        if (full > 0)
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, joint_texture_width, full, GL_RGBA, GL_FLOAT, joints.data());
        const int rest = count % matrices_per_row;
        if (rest > 0)
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, full, rest * 4, 1, GL_RGBA, GL_FLOAT, joints.data() + full * matrices_per_row);
    }
    glActiveTexture(GL_TEXTURE0);
}

// Renders the sun's depth map and the matrix that leads into it. If the target cannot be made it
// returns with `m_stats.shadows` still false, and the scene is then drawn without shadows.
void SceneRenderer::draw_shadow_map(const Lighting& lighting, const View& view, const QualitySettings& quality)
{
    if (!m_shadow->ensure(quality.shadow_map_size))
        return;
    // A box around the eye, a little ahead of it, seen from the sun; snapped to whole
    // texels so that the shadows do not crawl as the player moves.
    const float r = quality.shadow_range;
    // With a range of 50 the box is centred 20 units ahead of the eye, so more of it lies in view
    // than behind.
    glm::vec3 center = view.eye + view.forward * (r * 0.4f);
    const glm::vec3 dir = lighting.sun_dir;
    // Under a nearly vertical sun, +Y would be almost parallel to the view and `lookAt` would
    // break down.
    const glm::vec3 up = std::abs(dir.y) > 0.95f ? glm::vec3(0.0f, 0.0f, 1.0f) : glm::vec3(0.0f, 1.0f, 0.0f);
    // The eye stands three ranges back and the depth spans six, which puts the centre in the
    // middle: at range 50 it is 150 units away in a depth of 0 to 300.
    glm::mat4 light_view = glm::lookAt(center - dir * (r * 3.0f), center, up);
    const float texel = 2.0f * r / static_cast<float>(quality.shadow_map_size);
    // The world origin serves as the reference point. With texels of 0.1 and the origin at 3.27 it
    // snaps to 3.2, and the whole view shifts by -0.07, so fixed world points keep their place
    // within a texel as the eye moves.
    glm::vec4 origin = light_view * glm::vec4(0.0f, 0.0f, 0.0f, 1.0f);
    const glm::vec2 snapped = glm::floor(glm::vec2(origin) / texel) * texel;
    light_view = glm::translate(glm::mat4(1.0f), glm::vec3(snapped - glm::vec2(origin), 0.0f)) * light_view;
    const glm::mat4 projection = glm::ortho(-r, r, -r, r, 0.0f, r * 6.0f);
    m_light_view_projection = projection * light_view;

    m_shadow->bind();
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    // Triangles are drawn whichever way they face.
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes the stored depths slightly away from the sun, so that lit surfaces do not shadow
    // themselves.
    glPolygonOffset(1.5f, 3.0f);
    for (GlProgram* p : {&m_programs->depth, &m_programs->depth_skinned}) {
        p->use();
        p->set("u_view_projection", m_light_view_projection);
        p->set("u_joint_texture", 2);
    }
    // Starts empty because the loop above left the skinned program in use, whatever the first
    // batch needs.
    GlProgram* current = nullptr;
    for (const Batch& b : m_list.batches()) {
        // Terrain is not of the Lit kind, so it casts no shadow into the map.
        if (!b.casts_shadows || b.kind != BatchKind::Lit)
            continue;
        GlProgram* p = skinned(b) ? &m_programs->depth_skinned : &m_programs->depth;
        if (p != current) {
            p->use();
            current = p;
        }
        const MeshPart& part = b.mesh->parts[static_cast<size_t>(b.part)];
        // `get` may upload the mesh and unbind the vertex array, so it has to come before `bind`.
        GpuMesh& g = m_meshes->get(*b.mesh);
        m_meshes->bind(g, b.first);
        glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(part.index_count), GL_UNSIGNED_INT,
                                reinterpret_cast<void*>(static_cast<size_t>(part.first_index) * sizeof(uint32_t)),
                                static_cast<GLsizei>(b.count));
        ++m_stats.draw_calls;
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindVertexArray(0);
    // Set only once the map is drawn; the scene pass reads it to decide whether to bind and sample
    // the map.
    m_stats.shadows = true;
}

// Fills what the scene left open, so it must run after the batches and on the same depth buffer.
void SceneRenderer::draw_sky(const View& view, const Lighting& lighting)
{
    GlProgram& p = m_programs->sky;
    p.use();
    p.set("u_inverse_view_projection", glm::inverse(view.view_projection));
    p.set("u_top", lighting.sky_top);
    p.set("u_horizon", lighting.sky_horizon);
    p.set("u_below", lighting.sky_below);
    p.set("u_sun_dir", lighting.sun_dir);
    p.set("u_sun_color", lighting.sun_color);
    p.set("u_sun_visible", lighting.sun ? 1.0f : 0.0f);
    p.set("u_stars", lighting.night ? 1.0f : 0.0f);
    // At the far plane, after everything else: only the pixels nothing covers run
    // the sky's shader.
    glEnable(GL_DEPTH_TEST);
    // The cleared depth is 1 and the sky lies exactly there, so LESS would reject every pixel of
    // it.
    glDepthFunc(GL_LEQUAL);
    // The sky tests depth without writing it, leaving the scene's depth as it was.
    glDepthMask(GL_FALSE);
    glBindVertexArray(m_screen_vao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    // Must be switched on again: `glClear` obeys the mask, and later depth clears would otherwise
    // do nothing.
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
    glDisable(GL_DEPTH_TEST);
    ++m_stats.draw_calls;
}

// Draws the gathered batches in list order, switching programs only when the kind of batch
// changes. The instance buffer, joint texture and shadow map must be ready by now.
void SceneRenderer::draw_batches(const View& view, const Lighting& lighting)
{
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDisable(GL_CULL_FACE);
    glActiveTexture(GL_TEXTURE1);
    // Without a map this frame unit 1 gets no texture, so an older map is not sampled.
    glBindTexture(GL_TEXTURE_2D, m_stats.shadows ? m_shadow->depth() : 0);
    glActiveTexture(GL_TEXTURE0);
    // Uniform values belong to their program, so the shared ones are set on each of the three.
    for (GlProgram* p : {&m_programs->mesh, &m_programs->mesh_skinned, &m_programs->terrain}) {
        p->use();
        p->set("u_view_projection", view.view_projection);
        p->set("u_joint_texture", 2);
        p->set("u_texture", 0);
        p->set("u_shadow_map", 1);
        p->set("u_eye", view.eye);
        p->set("u_sun_dir", lighting.sun_dir);
        // Black stands for no sun, whatever colour the lighting still holds.
        p->set("u_sun_color", lighting.sun ? lighting.sun_color : glm::vec3(0.0f));
        p->set("u_ambient", lighting.ambient);
        p->set("u_sky_ambient", lighting.sky_ambient);
        p->set("u_fog_color", lighting.fog_color);
        p->set("u_fog_density", lighting.fog_density);
        p->set("u_shadows", m_stats.shadows ? 1 : 0);
        p->set("u_light_view_projection", m_light_view_projection);
        // The shadow target has size 0 until it is first made, and this avoids dividing by it.
        p->set("u_shadow_texel", m_shadow->size() > 0 ? 1.0f / static_cast<float>(m_shadow->size()) : 0.0f);
    }
    m_programs->terrain.use();
    m_programs->terrain.set("u_ground0", lighting.ground[0]);
    m_programs->terrain.set("u_ground1", lighting.ground[1]);
    m_programs->terrain.set("u_detail", lighting.detail);
    m_programs->terrain.set("u_noise", 4);

    GlProgram* current = nullptr;
    for (const Batch& b : m_list.batches()) {
        GlProgram* p = b.kind == BatchKind::Terrain ? &m_programs->terrain
                       : skinned(b)                 ? &m_programs->mesh_skinned
                                                    : &m_programs->mesh;
        if (p != current) {
            p->use();
            current = p;
        }
        const MeshPart& part = b.mesh->parts[static_cast<size_t>(b.part)];
        // Fetched before the texture is bound below: a first upload works on the active unit and
        // leaves it empty.
        GpuMesh& g = m_meshes->get(*b.mesh);
        // Stays 0 for a part with no material, an index out of range or a material without an
        // image; `u_textured` then turns sampling off.
        GLuint texture = 0;
        if (part.material >= 0 && static_cast<size_t>(part.material) < g.textures.size())
            texture = g.textures[static_cast<size_t>(part.material)].id();
        if (p != &m_programs->terrain) {
            p->set("u_textured", texture ? 1 : 0);
            glBindTexture(GL_TEXTURE_2D, texture);
        }
        m_meshes->bind(g, b.first);
        // The index start is given in bytes: a first index of 300 lies at 300 * 4 = 1200.
        glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(part.index_count), GL_UNSIGNED_INT,
                                reinterpret_cast<void*>(static_cast<size_t>(part.first_index) * sizeof(uint32_t)),
                                static_cast<GLsizei>(b.count));
        ++m_stats.draw_calls;
        // Counts every instance: 36 indices drawn 10 times add 12 * 10 = 120.
        m_stats.triangles += static_cast<size_t>(part.index_count / 3) * b.count;
    }
    glBindVertexArray(0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_DEPTH_TEST);
}

// Runs one frame. Even on the early returns it clears the window and runs the camera effects, so
// game code in them is called whether or not there is an image.
void SceneRenderer::draw(Engine& engine, int width, int height)
{
    // Also clears the shadow flag, which stays false unless this frame draws a map.
    m_stats = {};
    ++m_frame;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, std::max(width, 1), std::max(height, 1));
    if (!ready() || width <= 0 || height <= 0) {
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // Nothing to draw them on: the effects still run, without images.
        MediaSystem::get().run_camera_effects();
        return;
    }
    const QualitySettings quality = QualitySettings::for_level(Quality::level());
    Camera* main = Camera::main();
    const View view = view_of(engine, main, static_cast<float>(width) / static_cast<float>(height));
    m_view = view;
    Lighting lighting;
    gather_lighting(view, lighting);

    bool outlines = false;
    // Only an enabled OutlineEffect on the main camera counts. The result is passed to the
    // gathering and also decides whether a mask is marked.
    if (main)
        for (CameraEffect* e : main->game_object().get_components<CameraEffect>())
            outlines = outlines || (e->is_active_and_enabled() && dynamic_cast<OutlineEffect*>(e));
    DrawView draw_view;
    draw_view.view_projection = view.view_projection;
    draw_view.eye = view.eye;
    // The nearer limit wins: a preset of 400 with a far clip of 1000 draws to 400.
    draw_view.draw_distance = std::min(quality.draw_distance, view.far_clip);
    draw_view.outlines = outlines;
    m_list.gather(engine, draw_view);
    // Has to happen before the first `get` of the frame, which would otherwise return the outdated
    // upload.
    for (const Mesh* changed : m_list.changed_meshes())
        m_meshes->forget(changed);
    m_stats.instances = m_list.stats().instances;
    m_stats.culled = m_list.stats().culled;
    // Each batch's `first` counts from the start of this buffer, so the whole list goes up in one
    // piece.
    m_meshes->upload_instances(m_list.instances().data(), m_list.instances().size() * sizeof(Instance));
    upload_joints();

    if (quality.shadows && lighting.sun && lighting.sun_shadows)
        draw_shadow_map(lighting, view, quality);

    RenderTarget& image = *m_images[0];
    // Only the first image has depth, since the scene is drawn there; the second just receives
    // effect output.
    if (!image.ensure(width, height, true) || !m_images[1]->ensure(width, height, false)) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, width, height);
        glClearColor(lighting.sky_horizon.r, lighting.sky_horizon.g, lighting.sky_horizon.b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        MediaSystem::get().run_camera_effects();
        return;
    }
    image.bind();
    glClearColor(lighting.sky_horizon.r, lighting.sky_horizon.g, lighting.sky_horizon.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // With outlined objects in view the scene's pass marks the outline mask as a
    // second target, so their visible parts need not be drawn again.
    m_mask_marked = outlines && !m_list.outline_batches().empty() && m_mask->ensure(width, height, false);
    if (m_mask_marked) {
        // Making the mask may have left framebuffer 0 bound, so the image is bound again before
        // the mask is attached to it.
        image.bind();
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT1, GL_TEXTURE_2D, m_mask->color(), 0);
        const GLenum both[] = {GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT1};
        glDrawBuffers(2, both);
        const GLfloat clear[] = {0.0f, 0.0f, 0.0f, 0.0f};
        // Clears only the mask; the first attachment keeps the horizon colour.
        glClearBufferfv(GL_COLOR, 1, clear);
    }
    draw_batches(view, lighting);
    if (m_mask_marked) {
        // The mask is detached before the sky is drawn, so the sky cannot mark it and the outline
        // pass can later read it without it being a target.
        const GLenum first_only[] = {GL_COLOR_ATTACHMENT0};
        glDrawBuffers(1, first_only);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT1, GL_TEXTURE_2D, 0, 0);
    }
    draw_sky(view, lighting);
    m_depth_texture = image.depth();

    // Effects: the main camera's on real images; every other camera's without.
    RenderImage first{width, height, image.color()};
    RenderImage second{width, height, m_images[1]->color()};
    // With no main camera, or one that is disabled, the untouched scene image is what gets shown.
    RenderImage* result = &first;
    for (Camera* c : MediaSystem::get().cameras()) {
        if (!c->enabled())
            continue;
        if (c == main) {
            // The counter keeps running, so the difference gives the blits made by this camera's
            // effects.
            const uint64_t before = Graphics::blit_count();
            result = c->run_effects_chained(first, second);
            m_stats.effects += static_cast<int>(Graphics::blit_count() - before);
        } else {
            c->run_effects(nullptr, nullptr);
        }
    }
    copy_image(result->texture, 0, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
}

uint32_t SceneRenderer::framebuffer_of(uint32_t texture) const
{
    // A target not made yet has colour id 0, so a texture of 0 must not match it. UINT32_MAX means
    // not found because 0 is the window's own framebuffer.
    for (const auto& image : m_images)
        if (image->color() == texture && texture)
            return image->framebuffer();
    return UINT32_MAX;
}

// Copies an image to a framebuffer at the same size. Textures that belong to neither of the two
// images have no framebuffer to read from, so they are drawn with the copy shader instead.
void SceneRenderer::copy_image(uint32_t source_texture, uint32_t target_framebuffer, int width, int height)
{
    const uint32_t source = framebuffer_of(source_texture);
    if (source == UINT32_MAX) {
        run_pass(m_programs->copy, source_texture, target_framebuffer, width, height);
        return;
    }
    // A straight copy between framebuffers: no shader runs.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, source);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target_framebuffer);
    glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    // Reading and drawing were bound separately; this joins them on the target again.
    glBindFramebuffer(GL_FRAMEBUFFER, target_framebuffer);
    ++m_stats.draw_calls;
}

// Draws one full-screen pass. Callers set the program's other uniforms beforehand, and these last
// through the second `use`. The scissor test is left as it is, which the outline pass relies on.
void SceneRenderer::run_pass(GlProgram& program, uint32_t source_texture, uint32_t target_framebuffer, int width, int height)
{
    glBindFramebuffer(GL_FRAMEBUFFER, target_framebuffer);
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    program.use();
    program.set("u_source", 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, source_texture);
    glBindVertexArray(m_screen_vao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    ++m_stats.draw_calls;
}

// Carries out one step of an effect, choosing the pass by the material's shader name. Reading and
// writing the same texture is undefined in OpenGL, so such a call is ignored, as is one without a
// source.
void SceneRenderer::blit(const RenderImage* source, RenderImage* destination, const Material* material)
{
    if (!source || !destination || !source->texture || source->texture == destination->texture)
        return;
    const uint32_t target = framebuffer_of(destination->texture);
    if (target == UINT32_MAX) {
        // The set accepts a key once, so this message and the one per shader name below appear a
        // single time instead of every frame.
        if (m_unknown_shaders.insert("#image").second)
            Log::warning("desktop: a camera effect drew into an image the renderer did not make; nothing drawn");
        return;
    }
    const int w = destination->width, h = destination->height;
    const std::string shader = material ? material->shader_name : std::string();
    if (shader == "Image Effects/Night Vision") {
        GlProgram& p = m_programs->night_vision;
        p.use();
        p.set("u_lum", material->get_vector("lum", glm::vec4(1.0f)));
        p.set("u_grain", material->get_float("noiseFactor", 0.005f));
        p.set("u_noise", 4);
        p.set("u_time", material->get_float("time", 0.0f));
        // Wraps from 1023 to 0, which keeps the value small and exact as a float.
        p.set("u_frame", static_cast<float>(m_frame % 1024));
        p.set("u_size", glm::vec2(static_cast<float>(w), static_cast<float>(h)));
        run_pass(p, source->texture, target, w, h);
        return;
    }
    if (shader == "Hidden/Outline") {
        // The image as it is, then the edges drawn over it where outlined objects
        // are (a box around them, grown by the outline's width).
        const float width = std::clamp(material->get_float("_OutlineWidth", 2.0f), 0.5f, 16.0f);
        copy_image(source->texture, target, w, h);
        const glm::vec4 b = m_list.outline_screen_bounds();
        // A minimum beyond the maximum means empty bounds; the plain copy above is then the
        // result.
        if (b.x > b.z || b.y > b.w)
            return;
        const int pad = static_cast<int>(std::ceil(width)) + 2;
        // Turns clip coordinates of -1 to 1 into pixels. At 1280 wide with bounds -0.5 to 0.5 and
        // an outline width of 2, pad is 4: x0 = 320 - 4 = 316 and x1 = 960 + 4 + 1 = 965. The
        // extra 1 is there because the casts drop fractions and the right edge is exclusive.
        const int x0 = std::clamp(static_cast<int>((b.x * 0.5f + 0.5f) * static_cast<float>(w)) - pad, 0, w);
        const int y0 = std::clamp(static_cast<int>((b.y * 0.5f + 0.5f) * static_cast<float>(h)) - pad, 0, h);
        const int x1 = std::clamp(static_cast<int>((b.z * 0.5f + 0.5f) * static_cast<float>(w)) + pad + 1, 0, w);
        const int y1 = std::clamp(static_cast<int>((b.w * 0.5f + 0.5f) * static_cast<float>(h)) + pad + 1, 0, h);
        if (x1 <= x0 || y1 <= y0)
            return;
        m_outline_rect = {x0, y0, x1 - x0, y1 - y0};
        // Without a mask marked this frame the texture may be unmade or hold an earlier frame's
        // marks.
        if (!m_mask_marked)
            return;
        GlProgram& p = m_programs->outline;
        p.use();
        p.set("u_mask", 3);
        p.set("u_texel", glm::vec2(1.0f / static_cast<float>(std::max(w, 1)), 1.0f / static_cast<float>(std::max(h, 1))));
        // For a width of 2 the reach below is ceil(log2(3)) + 1 = 3, the level whose texels cover
        // 8 pixels.
        p.set("u_width", width);
        // The mip level whose texels (averaged, linearly filtered) span the outline's
        // reach: non-zero there means a marked pixel within about `width`.
        p.set("u_reach", std::ceil(std::log2(width + 1.0f)) + 1.0f);
        glActiveTexture(GL_TEXTURE3);
        glBindTexture(GL_TEXTURE_2D, m_mask->color());
        // The mask is new each frame, so its smaller levels are rebuilt. Its filter was plain
        // linear, which would never read them.
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
        glActiveTexture(GL_TEXTURE0);
        glEnable(GL_SCISSOR_TEST);
        // Pixels outside the box keep the copy made above and cost no shader work.
        glScissor(m_outline_rect.x, m_outline_rect.y, m_outline_rect.z, m_outline_rect.w);
        run_pass(p, source->texture, target, w, h);
        // Left on, the test would also cut later clears and framebuffer copies down to the box.
        glDisable(GL_SCISSOR_TEST);
        glActiveTexture(GL_TEXTURE3);
        // Frees the unit, so the mask is not bound for sampling when the next frame draws into it.
        glBindTexture(GL_TEXTURE_2D, 0);
        glActiveTexture(GL_TEXTURE0);
        return;
    }
    // A blit without a material or shader name is an ordinary copy and gives no warning.
    if (!shader.empty() && m_unknown_shaders.insert(shader).second)
        Log::warning("desktop: no image pass for the shader \"" + shader + "\"; the image is copied unchanged");
    copy_image(source->texture, target, w, h);
}

} // namespace engine::render
