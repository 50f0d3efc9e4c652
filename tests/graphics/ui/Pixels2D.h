#pragma once

// Screen-space drawing under test: an offscreen RGBA8 target of the window's size, the
// orthographic matrix the cameras give the 2D and text passes, programs built from the
// repository's stage files, and pixels read back.

#include "engine/core/math/MathTypes.h"
#include "tests/graphics/ui/GLFixture.h"

#include <glad/gl.h>

#include <array>
#include <fstream>
#include <sstream>
#include <string>

namespace TolvekTest
{

constexpr int kTargetWidth = 160;
constexpr int kTargetHeight = 120;

// Left 0, right width, bottom 0, top height, near 0, far 100, in pixels.
inline float4x4 PixelOrthographic(float width, float height)
{
    float4x4 m;
    m[0] = {2.0f / width, 0.0f, 0.0f, 0.0f};
    m[1] = {0.0f, 2.0f / height, 0.0f, 0.0f};
    m[2] = {0.0f, 0.0f, -0.02f, 0.0f};
    m[3] = {-1.0f, -1.0f, -1.0f, 1.0f};
    return m;
}

class OffscreenTarget
{
public:
    OffscreenTarget()
    {
        glGenFramebuffers(1, &mFramebuffer);
        glGenTextures(1, &mColour);
        glBindTexture(GL_TEXTURE_2D, mColour);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kTargetWidth, kTargetHeight, 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, nullptr);
        glBindTexture(GL_TEXTURE_2D, 0);
        glBindFramebuffer(GL_FRAMEBUFFER, mFramebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, mColour, 0);
        glViewport(0, 0, kTargetWidth, kTargetHeight);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    ~OffscreenTarget()
    {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &mFramebuffer);
        glDeleteTextures(1, &mColour);
    }
    OffscreenTarget(const OffscreenTarget&) = delete;
    OffscreenTarget& operator=(const OffscreenTarget&) = delete;

    bool Complete() const
    {
        return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }

    // Every pixel, bottom row first, four bytes each.
    std::array<unsigned char, kTargetWidth * kTargetHeight * 4> ReadAll() const
    {
        std::array<unsigned char, kTargetWidth * kTargetHeight * 4> pixels{};
        glFinish();
        glBindFramebuffer(GL_READ_FRAMEBUFFER, mFramebuffer);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, kTargetWidth, kTargetHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }

private:
    unsigned mFramebuffer = 0;
    unsigned mColour = 0;
};

inline std::string ReadStage(const std::string& name)
{
    std::ifstream file(std::string("Assets/Shaders/") + name);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// A program linked from two stage files of Assets/Shaders; 0 when a stage does not compile or
// the link fails (the log is printed).
inline unsigned BuildProgram(const std::string& vertexName, const std::string& fragmentName)
{
    const auto compile = [](GLenum type, const std::string& source) -> unsigned
    {
        const unsigned stage = glCreateShader(type);
        const char* text = source.c_str();
        glShaderSource(stage, 1, &text, nullptr);
        glCompileShader(stage);
        GLint ok = 0;
        glGetShaderiv(stage, GL_COMPILE_STATUS, &ok);
        if (!ok)
        {
            char log[1024] = {};
            glGetShaderInfoLog(stage, sizeof log, nullptr, log);
            ADD_FAILURE() << log;
        }
        return stage;
    };
    const unsigned vertex = compile(GL_VERTEX_SHADER, ReadStage(vertexName));
    const unsigned fragment = compile(GL_FRAGMENT_SHADER, ReadStage(fragmentName));
    const unsigned program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glLinkProgram(program);
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint linked = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (!linked)
    {
        char log[1024] = {};
        glGetProgramInfoLog(program, sizeof log, nullptr, log);
        ADD_FAILURE() << log;
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

} // namespace TolvekTest
