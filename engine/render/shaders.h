#pragma once
// The scene renderer's GLSL (3.30 core). Attribute locations match gpu_mesh.cpp;
// the lighting block is shared by the lit and the terrain shaders, so that models
// and ground agree on sun, shadow, ambient and fog.

namespace engine::render::shaders {

// Meshes with per-instance model matrix and colour; skinned instances (extra.x is
// the first joint, >= 0) blend four joint matrices read from a float texture of
// 1024 texels a row, four texels per matrix. Built twice: with `skinned` (below)
// for skinned parts, and without for rigid ones, which then skip the joint reads
// (a software rasteriser runs both sides of a branch, so rigid vertices would pay
// for sixteen texel fetches each).
inline constexpr const char* mesh_vertex = R"(#version 330 core
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in uvec4 a_joints;
layout(location = 4) in vec4 a_weights;
layout(location = 5) in mat4 a_model;
layout(location = 9) in vec4 a_color;
layout(location = 10) in vec4 a_extra;
uniform mat4 u_view_projection;
uniform sampler2D u_joint_texture;
out vec3 v_world;
out vec3 v_normal;
out vec2 v_uv;
out vec4 v_color;
flat out vec4 v_outline;
#ifdef SKINNED
mat4 joint(int i) {
    int t = i * 4;
    ivec2 at = ivec2(t % 1024, t / 1024);
    return mat4(texelFetch(u_joint_texture, at, 0), texelFetch(u_joint_texture, at + ivec2(1, 0), 0),
                texelFetch(u_joint_texture, at + ivec2(2, 0), 0), texelFetch(u_joint_texture, at + ivec2(3, 0), 0));
}
#endif
void main() {
    mat4 m = a_model;
#ifdef SKINNED
    if (a_extra.x >= 0.0) {
        int base = int(a_extra.x + 0.5);
        mat4 skin = a_weights.x * joint(base + int(a_joints.x)) + a_weights.y * joint(base + int(a_joints.y)) +
                    a_weights.z * joint(base + int(a_joints.z)) + a_weights.w * joint(base + int(a_joints.w));
        m = a_model * skin;
    }
#endif
    vec4 world = m * vec4(a_position, 1.0);
    v_world = world.xyz;
    v_normal = mat3(m) * a_normal;
    v_uv = a_uv;
    v_color = a_color;
    v_outline = a_extra.y >= 0.0 ? vec4(a_extra.yzw, 1.0) : vec4(0.0);
    gl_Position = u_view_projection * world;
}
)";

// Put after the mesh vertex shader's version line for its skinned build.
inline constexpr const char* skinned = "#define SKINNED 1\n";

// Sun (lambert, shadow-mapped with a small PCF), a hemisphere ambient, and
// exponential-squared fog towards the fog colour. Put after the version line and
// before the lit fragment shaders (GlProgram::build's `fragment_prelude`).
inline constexpr const char* lighting = R"(
uniform vec3 u_eye;
uniform vec3 u_sun_dir;
uniform vec3 u_sun_color;
uniform vec3 u_ambient;
uniform vec3 u_sky_ambient;
uniform vec3 u_fog_color;
uniform float u_fog_density;
uniform int u_shadows;
uniform mat4 u_light_view_projection;
uniform sampler2DShadow u_shadow_map;
uniform float u_shadow_texel;
float sun_visibility(vec3 world, vec3 n) {
    if (u_shadows == 0)
        return 1.0;
    vec4 p = u_light_view_projection * vec4(world + n * 0.08, 1.0);
    vec3 q = p.xyz / p.w * 0.5 + 0.5;
    if (q.z >= 1.0 || q.x <= 0.0 || q.y <= 0.0 || q.x >= 1.0 || q.y >= 1.0)
        return 1.0;
    float z = q.z - 0.0015;
    float t = u_shadow_texel;
    float s = texture(u_shadow_map, vec3(q.xy + vec2(-t, -t) * 0.75, z)) + texture(u_shadow_map, vec3(q.xy + vec2(t, -t) * 0.75, z)) +
              texture(u_shadow_map, vec3(q.xy + vec2(-t, t) * 0.75, z)) + texture(u_shadow_map, vec3(q.xy + vec2(t, t) * 0.75, z));
    return s * 0.25;
}
vec3 lit(vec3 base, vec3 world, vec3 n) {
    if (dot(n, u_eye - world) < 0.0)
        n = -n;
    // Wrapped lambert: faces turned a little from the sun still catch some of it,
    // so a model reads as its colours rather than as a dark silhouette.
    float facing = dot(n, -u_sun_dir);
    float lambert = clamp((facing + 0.35) / 1.35, 0.0, 1.0);
    float sun = lambert > 0.0 ? lambert * (facing > -0.2 ? sun_visibility(world, n) : 0.0) : 0.0;
    vec3 ambient = u_ambient + u_sky_ambient * (0.6 + 0.4 * n.y);
    return base * (ambient + u_sun_color * sun);
}
vec3 fogged(vec3 c, vec3 world) {
    float d = length(u_eye - world) * u_fog_density;
    return mix(u_fog_color, c, exp(-d * d));
}
)";

inline constexpr const char* mesh_fragment = R"(#version 330 core
in vec3 v_world;
in vec3 v_normal;
in vec2 v_uv;
in vec4 v_color;
flat in vec4 v_outline;
uniform sampler2D u_texture;
uniform int u_textured;
layout(location = 0) out vec4 o_color;
// The outline mask (a second target, bound only while something is outlined):
// the outline colour where an outlined object is the nearest surface, else clear.
layout(location = 1) out vec4 o_mask;
void main() {
    vec4 base = v_color;
    if (u_textured == 1)
        base *= texture(u_texture, v_uv);
    o_color = vec4(fogged(lit(base.rgb, v_world, normalize(v_normal)), v_world), 1.0);
    o_mask = v_outline;
}
)";

// The ground: two colours blended by a slow noise and the slope, a detail pattern
// by kind (1 sand ripples, 2 grass, 3 snow sparkle, 4 concrete slabs) that fades
// with distance so it does not shimmer far away.
inline constexpr const char* terrain_fragment = R"(#version 330 core
in vec3 v_world;
in vec3 v_normal;
in vec2 v_uv;
in vec4 v_color;
uniform vec3 u_ground0;
uniform vec3 u_ground1;
uniform int u_detail;
// 256 x 256 random values (four independent channels), repeating, linearly
// filtered with mipmaps: one read is one octave of value noise whose lattice is one
// texel, and far away the mipmaps average it instead of letting it shimmer.
uniform sampler2D u_noise;
layout(location = 0) out vec4 o_color;
layout(location = 1) out vec4 o_mask;
float noise(vec2 p) { return texture(u_noise, p * (1.0 / 256.0)).r; }
float hash(vec2 cell) { return texture(u_noise, (cell + 0.5) * (1.0 / 256.0)).g; }
float fbm(vec2 p) {
    return 0.5 * noise(p) + 0.3 * texture(u_noise, p * (2.03 / 256.0)).b + 0.2 * texture(u_noise, p * (4.01 / 256.0)).a;
}
void main() {
    vec3 n = normalize(v_normal);
    if (n.y < 0.0)
        n = -n;
    vec2 p = v_world.xz;
    float patches = fbm(p * 0.035);
    float slope = 1.0 - clamp(n.y, 0.0, 1.0);
    vec3 base = mix(u_ground0, u_ground1, smoothstep(0.32, 0.62, patches));
    base = mix(base, u_ground1 * 0.85, smoothstep(0.12, 0.45, slope));
    float dist = length(u_eye - v_world);
    float near = 1.0 - smoothstep(15.0, 90.0, dist);
    float d = 0.0;
    if (u_detail == 1) {
        float ripple = sin(p.x * 2.1 + p.y * 0.8 + noise(p * 0.25) * 7.0);
        d = ripple * 0.06 * near + (noise(p * 7.0) - 0.5) * 0.08;
    } else if (u_detail == 2) {
        d = (noise(p * 11.0) - 0.5) * 0.26 * near + (noise(p * 1.4) - 0.5) * 0.16;
    } else if (u_detail == 3) {
        d = (noise(p * 0.7) - 0.5) * 0.07;
        if (hash(floor(p * 22.0)) > 0.985)
            d += 0.35 * near;
    } else if (u_detail == 4) {
        vec2 slab = p / 4.0;
        vec2 f = fract(slab);
        float seam = min(min(f.x, 1.0 - f.x), min(f.y, 1.0 - f.y));
        d = (hash(floor(slab)) - 0.5) * 0.12 + (noise(p * 6.0) - 0.5) * 0.08 * near;
        d -= (1.0 - smoothstep(0.0, 0.02, seam)) * 0.3 * mix(0.4, 1.0, near);
    }
    base *= 1.0 + d;
    o_color = vec4(fogged(lit(base, v_world, n), v_world), 1.0);
    o_mask = vec4(0.0);
}
)";

// Depth only, for the shadow map.
inline constexpr const char* depth_fragment = R"(#version 330 core
void main() { }
)";

// A triangle covering the screen, with texture coordinates; no vertex buffer.
inline constexpr const char* screen_vertex = R"(#version 330 core
out vec2 v_uv;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    v_uv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The sky's triangle at the far plane (drawn last, where nothing else is), with
// the view ray of each corner: rays are linear across the screen, so the
// interpolated ray is exact and the fragment only normalises it.
inline constexpr const char* sky_vertex = R"(#version 330 core
uniform mat4 u_inverse_view_projection;
out vec3 v_ray;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vec4 a = u_inverse_view_projection * vec4(p, -1.0, 1.0);
    vec4 b = u_inverse_view_projection * vec4(p, 1.0, 1.0);
    v_ray = b.xyz / b.w - a.xyz / a.w;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// The sky: a gradient from the horizon to the top, a darker band below the
// horizon, the sun's disc and glow; stars at night.
inline constexpr const char* sky_fragment = R"(#version 330 core
in vec3 v_ray;
uniform vec3 u_top;
uniform vec3 u_horizon;
uniform vec3 u_below;
uniform vec3 u_sun_dir;
uniform vec3 u_sun_color;
uniform float u_sun_visible;
uniform float u_stars;
out vec4 o_color;
float hash(vec3 p) { return fract(sin(dot(p, vec3(12.9898, 78.233, 37.719))) * 43758.5453); }
void main() {
    vec3 dir = normalize(v_ray);
    float h = dir.y;
    vec3 c = h >= 0.0 ? mix(u_horizon, u_top, pow(clamp(h, 0.0, 1.0), 0.5)) : mix(u_horizon, u_below, clamp(-h * 5.0, 0.0, 1.0));
    float s = max(dot(dir, -u_sun_dir), 0.0);
    c += u_sun_color * u_sun_visible * (smoothstep(0.9990, 0.9995, s) * 1.5 + pow(s, 300.0) * 0.6 + pow(s, 12.0) * 0.15);
    if (u_stars > 0.0 && h > 0.02) {
        vec3 cell = floor(dir * 260.0);
        float star = hash(cell);
        if (star > 0.9975)
            c += vec3(0.55) * u_stars * (star - 0.9975) / 0.0025;
    }
    o_color = vec4(c, 1.0);
}
)";

inline constexpr const char* copy_fragment = R"(#version 330 core
in vec2 v_uv;
uniform sampler2D u_source;
out vec4 o_color;
void main() { o_color = vec4(texture(u_source, v_uv).rgb, 1.0); }
)";

// Night-vision goggles: the image's brightness amplified, tinted green by "lum",
// grained by "noiseFactor" (fresh grain each frame), flickering with "time", with
// faint scan lines and a dark vignette.
inline constexpr const char* night_vision_fragment = R"(#version 330 core
in vec2 v_uv;
uniform sampler2D u_source;
uniform vec4 u_lum;
uniform float u_grain;
uniform float u_time;
uniform float u_frame;
uniform vec2 u_size;
uniform sampler2D u_noise;
out vec4 o_color;
float hash(vec2 p) { return texelFetch(u_noise, ivec2(mod(p, 256.0)), 0).r; }
void main() {
    vec3 c = texture(u_source, v_uv).rgb;
    float l = dot(c, vec3(0.30, 0.59, 0.11));
    l = sqrt(clamp(l * 3.0, 0.0, 1.0));
    vec2 pixel = floor(v_uv * u_size);
    l += (hash(pixel + vec2(u_frame * 17.0, u_frame * 31.0)) - 0.5) * clamp(u_grain, 0.0, 0.1) * 22.0;
    l *= 1.0 + 0.15 * u_time;
    l *= 0.93 + 0.07 * sin(v_uv.y * u_size.y * 1.5);
    float vignette = smoothstep(0.78, 0.30, length(v_uv - 0.5));
    float g = u_lum.g > 0.0 ? u_lum.g : 1.0;
    o_color = vec4(vec3(0.12, 1.0, 0.22) * clamp(l, 0.0, 1.2) * g * vignette, 1.0);
}
)";

// Outline: where the mask is empty but a marked pixel lies within the outline's
// width, the image takes that pixel's outline colour.
inline constexpr const char* outline_fragment = R"(#version 330 core
in vec2 v_uv;
uniform sampler2D u_source;
uniform sampler2D u_mask;
uniform vec2 u_texel;
uniform float u_width;
uniform float u_reach;
out vec4 o_color;
void main() {
    vec3 c = texture(u_source, v_uv).rgb;
    if (textureLod(u_mask, v_uv, 0.0).a > 0.5) {
        o_color = vec4(c, 1.0);
        return;
    }
    // The mask's coarse levels say whether anything is marked near here at all;
    // most of the screen is not, and stops after two reads.
    if (u_reach >= 0.0 && textureLod(u_mask, v_uv, u_reach).a <= 0.0) {
        o_color = vec4(c, 1.0);
        return;
    }
    vec4 edge = vec4(0.0);
    for (int i = 0; i < 8; ++i) {
        float a = float(i) * 0.785398;
        vec2 d = vec2(cos(a), sin(a)) * u_texel;
        vec4 m1 = textureLod(u_mask, v_uv + d * u_width, 0.0);
        vec4 m2 = textureLod(u_mask, v_uv + d * u_width * 0.5, 0.0);
        if (m1.a > edge.a) edge = m1;
        if (m2.a > edge.a) edge = m2;
    }
    o_color = vec4(mix(c, edge.rgb, edge.a), 1.0);
}
)";

} // namespace engine::render::shaders
