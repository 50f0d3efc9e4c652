#pragma once

// Screen-space drawing under test: the orthographic matrix the cameras give the 2D and text
// passes, and the whole bound framebuffer read back at once.

#include "engine/core/math/MathTypes.h"
#include "tests/graphics/support/GLHarness.h"

#include <glad/gl.h>

#include <vector>

namespace TolvekTest
{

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

inline float4x4 HarnessOrthographic()
{
    return PixelOrthographic(static_cast<float>(kHarnessWidth), static_cast<float>(kHarnessHeight));
}

// Every pixel of the bound read framebuffer at the harness size, bottom row first, RGBA.
inline std::vector<unsigned char> ReadAllPixels()
{
    std::vector<unsigned char> pixels(static_cast<size_t>(kHarnessWidth) * kHarnessHeight * 4);
    glFinish();
    GLint alignment = 4;
    glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, kHarnessWidth, kHarnessHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glPixelStorei(GL_PACK_ALIGNMENT, alignment);
    return pixels;
}

} // namespace TolvekTest
