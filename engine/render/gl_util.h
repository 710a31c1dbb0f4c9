#pragma once
// Small owners of OpenGL objects for the scene renderer: a shader program with its
// uniforms looked up by name, a 2D texture, and an offscreen target (a colour
// texture with an optional depth texture). Each deletes its object when it goes,
// so they must go while the context that made them is current. None is copyable.

#include <epoxy/gl.h>
#include <glm/glm.hpp>

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

namespace engine::render {

class GlProgram {
public:
    GlProgram() = default;
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    // Compiles and links; false (with the compiler's words logged under `name`)
    // when either stage fails, and the program stays empty.
    // `fragment_prelude`, when set, is put between the fragment shader's first line
    // (its version) and the rest; `vertex_prelude` likewise for the vertex shader.
    bool build(std::string_view name, const char* vertex_source, const char* fragment_source, const char* fragment_prelude = nullptr,
               const char* vertex_prelude = nullptr);
    bool ready() const { return m_id != 0; }
    GLuint id() const { return m_id; }
    void use() const { glUseProgram(m_id); }

    // The uniform's location, -1 when the program has none of that name (setting
    // -1 is a no-op in OpenGL). Looked up once per name.
    GLint uniform(const char* name);
    void set(const char* name, float v) { glUniform1f(uniform(name), v); }
    void set(const char* name, int v) { glUniform1i(uniform(name), v); }
    void set(const char* name, glm::vec2 v) { glUniform2f(uniform(name), v.x, v.y); }
    void set(const char* name, glm::vec3 v) { glUniform3f(uniform(name), v.x, v.y, v.z); }
    void set(const char* name, glm::vec4 v) { glUniform4f(uniform(name), v.x, v.y, v.z, v.w); }
    void set(const char* name, const glm::mat4& m);

private:
    GLuint m_id = 0;
    std::unordered_map<std::string, GLint> m_uniforms;
};

class GlTexture {
public:
    GlTexture() = default;
    ~GlTexture();
    GlTexture(const GlTexture&) = delete;
    GlTexture& operator=(const GlTexture&) = delete;
    GlTexture(GlTexture&& other) noexcept;
    GlTexture& operator=(GlTexture&& other) noexcept;

    // An RGBA8 image, rows from the top, mipmapped and repeating.
    void upload_rgba(int width, int height, const uint8_t* pixels);
    GLuint id() const { return m_id; }

private:
    GLuint m_id = 0;
};

// An image a camera or a pass draws into: RGBA8 colour, and a 24-bit depth texture
// when asked for. Resized on demand; textures are linear-filtered and clamped.
class RenderTarget {
public:
    RenderTarget() = default;
    ~RenderTarget();
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;

    // (Re)makes the target when the size or the depth wish changed; false when the
    // driver refuses the framebuffer (logged once).
    bool ensure(int width, int height, bool with_depth);
    void bind() const;
    GLuint framebuffer() const { return m_fbo; }
    GLuint color() const { return m_color; }
    GLuint depth() const { return m_depth; }
    int width() const { return m_width; }
    int height() const { return m_height; }

private:
    void release();
    GLuint m_fbo = 0;
    GLuint m_color = 0;
    GLuint m_depth = 0;
    int m_width = 0;
    int m_height = 0;
    bool m_with_depth = false;
    bool m_refused_logged = false;
};

// A depth-only target for the sun's shadow map, compared in the shader
// (sampler2DShadow, linear filtering for a 2x2 PCF per tap).
class ShadowTarget {
public:
    ShadowTarget() = default;
    ~ShadowTarget();
    ShadowTarget(const ShadowTarget&) = delete;
    ShadowTarget& operator=(const ShadowTarget&) = delete;

    bool ensure(int size);
    void bind() const;
    GLuint depth() const { return m_depth; }
    int size() const { return m_size; }

private:
    GLuint m_fbo = 0;
    GLuint m_depth = 0;
    int m_size = 0;
};

} // namespace engine::render
