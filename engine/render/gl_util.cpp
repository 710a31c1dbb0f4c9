/*
 * Compiles shader text into linked programs and makes the textures and framebuffers that the
 * render passes read from and draw into. A program's id is stored only after both stages compile
 * and link, and its uniform locations are then remembered by name. Offscreen targets are made on
 * demand: a caller runs `ensure` with the wanted size before `bind`, and a call that changes
 * nothing returns at once. An `ensure` that rebuilds leaves framebuffer 0 bound, so a caller has
 * to bind its own target again afterwards.
 */
#include "engine/render/gl_util.h"

#include "engine/core/log.h"

#include <glm/gtc/type_ptr.hpp>

#include <utility>

namespace engine::render {

namespace {

// Returns 0 after logging when the stage fails, so the id doubles as a success flag.
GLuint compile(std::string_view name, GLenum kind, const char* source, const char* prelude = nullptr)
{
    GLuint shader = glCreateShader(kind);
    std::string text = source;
    if (prelude) {
        // GLSL wants `#version` before other code, so the prelude goes in just after the first
        // newline. In "#version 330\n..." the newline is at 12 and the insertion at 13; a source
        // without a newline gets the prelude at its end.
        const size_t line = text.find('\n');
        text.insert(line == std::string::npos ? text.size() : line + 1, prelude);
    }
    const char* chars = text.c_str();
    glShaderSource(shader, 1, &chars, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        Log::error("desktop: the " + std::string(name) + (kind == GL_VERTEX_SHADER ? " vertex" : " fragment") +
                   " shader does not compile: " + log);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

} // namespace

GlProgram::~GlProgram()
{
    if (m_id)
        glDeleteProgram(m_id);
}

bool GlProgram::build(std::string_view name, const char* vertex_source, const char* fragment_source, const char* fragment_prelude,
                      const char* vertex_prelude)
{
    GLuint vs = compile(name, GL_VERTEX_SHADER, vertex_source, vertex_prelude);
    // After a failed vertex stage the fragment stage is not compiled, so only one error is logged.
    GLuint fs = vs ? compile(name, GL_FRAGMENT_SHADER, fragment_source, fragment_prelude) : 0;
    if (!vs || !fs) {
        // Only the vertex shader can be alive here, since a fragment shader exists only when both
        // stages compiled.
        if (vs)
            glDeleteShader(vs);
        return false;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // A shader still attached is merely marked by this and goes when the program is deleted.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(program, sizeof log, nullptr, log);
        Log::error("desktop: the " + std::string(name) + " shaders do not link: " + log);
        glDeleteProgram(program);
        return false;
    }
    m_id = program;
    return true;
}

GLint GlProgram::uniform(const char* name)
{
    // A location of -1 is remembered too, so a name must not be asked for before the program is
    // built.
    auto it = m_uniforms.find(name);
    if (it != m_uniforms.end())
        return it->second;
    const GLint location = m_id ? glGetUniformLocation(m_id, name) : -1;
    m_uniforms.emplace(name, location);
    return location;
}

// The `glUniform` calls write to the program in use, so `use` comes before `set`. GL_FALSE because
// glm already stores matrices by columns.
void GlProgram::set(const char* name, const glm::mat4& m) { glUniformMatrix4fv(uniform(name), 1, GL_FALSE, glm::value_ptr(m)); }

GlTexture::~GlTexture()
{
    if (m_id)
        glDeleteTextures(1, &m_id);
}

// The source is left with id 0, so its destructor deletes nothing.
GlTexture::GlTexture(GlTexture&& other) noexcept : m_id(std::exchange(other.m_id, 0)) { }

GlTexture& GlTexture::operator=(GlTexture&& other) noexcept
{
    // Without this test a self-assignment would delete the texture it is meant to keep.
    if (this != &other) {
        if (m_id)
            glDeleteTextures(1, &m_id);
        m_id = std::exchange(other.m_id, 0);
    }
    return *this;
}

void GlTexture::upload_rgba(int width, int height, const uint8_t* pixels)
{
    // The id is made once; a later upload replaces the image behind the same id.
    if (!m_id)
        glGenTextures(1, &m_id);
    glBindTexture(GL_TEXTURE_2D, m_id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    // The minifying filter below reads the smaller levels, and a texture lacking them would be
    // incomplete.
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glBindTexture(GL_TEXTURE_2D, 0);
}

RenderTarget::~RenderTarget() { release(); }

void RenderTarget::release()
{
    if (m_fbo)
        glDeleteFramebuffers(1, &m_fbo);
    if (m_color)
        glDeleteTextures(1, &m_color);
    if (m_depth)
        glDeleteTextures(1, &m_depth);
    // Zeroed ids make a second release harmless, as when `ensure` fails and the destructor runs
    // later.
    m_fbo = m_color = m_depth = 0;
    m_width = m_height = 0;
}

bool RenderTarget::ensure(int width, int height, bool with_depth)
{
    if (m_fbo && width == m_width && height == m_height && with_depth == m_with_depth)
        return true;
    // Runs before the size test, so asking for an empty size also drops the old images.
    release();
    if (width <= 0 || height <= 0)
        return false;
    auto texture = [](GLint internal, GLenum format, GLenum type, int w, int h) {
        GLuint t = 0;
        glGenTextures(1, &t);
        glBindTexture(GL_TEXTURE_2D, t);
        // Null pixels reserve storage only; the contents are undefined until something clears or
        // draws them.
        glTexImage2D(GL_TEXTURE_2D, 0, internal, w, h, 0, format, type, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        return t;
    };
    m_color = texture(GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, width, height);
    if (with_depth)
        m_depth = texture(GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, width, height);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenFramebuffers(1, &m_fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, m_fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_color, 0);
    if (m_depth)
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, m_depth, 0);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) {
        // The flag is not reset, so a refusal is logged once per target even though every later
        // call tries again.
        if (!m_refused_logged)
            Log::error("desktop: the driver refuses an offscreen image of " + std::to_string(width) + " x " + std::to_string(height));
        m_refused_logged = true;
        release();
        return false;
    }
    m_width = width;
    m_height = height;
    m_with_depth = with_depth;
    return true;
}

void RenderTarget::bind() const
{
    glBindFramebuffer(GL_FRAMEBUFFER, m_fbo);
    glViewport(0, 0, m_width, m_height);
}

ShadowTarget::~ShadowTarget()
{
    if (m_fbo)
        glDeleteFramebuffers(1, &m_fbo);
    if (m_depth)
        glDeleteTextures(1, &m_depth);
}

bool ShadowTarget::ensure(int size)
{
    if (m_fbo && size == m_size)
        return true;
    // Unlike RenderTarget, the ids are kept and only the storage is specified anew at the new
    // size.
    if (!m_depth)
        glGenTextures(1, &m_depth);
    glBindTexture(GL_TEXTURE_2D, m_depth);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Lookups outside the map read the border depth of 1, which the LEQUAL comparison passes as
    // lit for a reference depth up to 1.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_BORDER);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_BORDER);
    const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindTexture(GL_TEXTURE_2D, 0);
    if (!m_fbo)
        glGenFramebuffers(1, &m_fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, m_fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, m_depth, 0);
    // There is no colour attachment, so drawing and reading colour are switched off for this
    // framebuffer.
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // A size of 0 after a failure makes the next call try again.
    m_size = complete ? size : 0;
    return complete;
}

void ShadowTarget::bind() const
{
    glBindFramebuffer(GL_FRAMEBUFFER, m_fbo);
    glViewport(0, 0, m_size, m_size);
}

} // namespace engine::render
