#pragma once

// The pixel-test harness of the rendering tests: one 160x120 window with an OpenGL 3.3 core
// context and the render engine started on the repository's Assets, shared by every test of
// the process; pixel read-back, GL error checks, an offscreen target, quads in the engine's
// vertex layouts and programs built from strings.

#include "engine/core/math/MathTypes.h"
#include "tests/support/EngineLogCapture.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <source_location>
#include <string>
#include <vector>

namespace TolvekTest
{

inline constexpr int kHarnessWidth = 160;
inline constexpr int kHarnessHeight = 120;
// Pixel comparisons allow this much per channel (out of 255).
inline constexpr int kPixelTolerance = 5;

// The started engine. The first Get creates the window (through the application, as the
// program does), makes the file system's root the working directory and runs
// RenderEngine::Init, recording what the start-up logged and printed.
class GLHarness
{
public:
    static GLHarness& Get();

    std::vector<LogLine> mStartupLog;
    std::string mStartupOutput;

private:
    GLHarness();
};

struct Pixel
{
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 0;
};

// The pixel at (x, y), counted from the bottom-left corner, of the bound read framebuffer,
// after glFinish.
Pixel ReadPixel(int x, int y);

// Each channel of the pixel at (x, y) lies within tolerance/255 of the expected colour
// (components 0 to 1); alpha is compared only when asked. Failures name the caller's line.
void ExpectPixelNear(int x, int y, const float4& expected, bool compareAlpha = false,
                     int tolerance = kPixelTolerance,
                     std::source_location where = std::source_location::current());

// No GL error is pending; every pending one is drained and reported with the caller's line.
void ExpectNoGLError(std::source_location where = std::source_location::current());

// An offscreen RGBA8 colour target with a depth24/stencil8 buffer, bound for drawing and
// reading while it is bound; the window's framebuffer comes back when the object goes.
class OffscreenTarget
{
public:
    explicit OffscreenTarget(int width = kHarnessWidth, int height = kHarnessHeight);
    ~OffscreenTarget();
    OffscreenTarget(const OffscreenTarget&) = delete;
    OffscreenTarget& operator=(const OffscreenTarget&) = delete;

    // Binds the target and sets the viewport to its size.
    void Bind() const;
    // Clears colour, depth and stencil.
    void Clear(const float4& color) const;

    unsigned mFramebuffer = 0;
    unsigned mColor = 0;
    unsigned mDepthStencil = 0;
    int mWidth;
    int mHeight;
};

// A square from (-halfSize, -halfSize) to (halfSize, halfSize) at z = 0 facing +z, in the
// engine's static-mesh layout: instance model matrix at locations 0 to 3 (stride 64), position
// 4, colour 5, texture coordinate 6, normal 7 (stride 44), drawn with indices.
class TestQuad3D
{
public:
    explicit TestQuad3D(float halfSize = 1.0f);
    ~TestQuad3D();
    TestQuad3D(const TestQuad3D&) = delete;
    TestQuad3D& operator=(const TestQuad3D&) = delete;

    void SetInstanceMatrix(const float4x4& matrix) const;
    // Binds the quad's vertex array, draws one instance and unbinds it; the caller has made
    // a program current.
    void Draw() const;

    unsigned mVertexArray = 0;
    unsigned mVertexBuffer = 0;
    unsigned mIndexBuffer = 0;
    unsigned mInstanceBuffer = 0;
};

// The same square in the 2D sprite layout: an 80-byte instance record of the model matrix
// (locations 0 to 3) and the alpha at byte 64 (location 8).
class TestQuad2D
{
public:
    explicit TestQuad2D(float halfSize = 1.0f);
    ~TestQuad2D();
    TestQuad2D(const TestQuad2D&) = delete;
    TestQuad2D& operator=(const TestQuad2D&) = delete;

    void SetInstance(const float4x4& matrix, float alpha) const;
    void Draw() const;

    unsigned mVertexArray = 0;
    unsigned mVertexBuffer = 0;
    unsigned mIndexBuffer = 0;
    unsigned mInstanceBuffer = 0;
};

// A program of the test's own, built from source strings (geometry optional). A stage that
// fails to compile or a failed link is a test failure carrying the driver's log.
class TestProgram
{
public:
    TestProgram(const std::string& vertex, const std::string& fragment,
                const std::string& geometry = "");
    ~TestProgram();
    TestProgram(const TestProgram&) = delete;
    TestProgram& operator=(const TestProgram&) = delete;

    unsigned mProgram = 0;
};

// A matrix that moves by (x, y, z).
float4x4 Translation(float x, float y, float z);

// Fixture of the GL tests: the harness is started, the window's framebuffer is bound with the
// full viewport and no GL error is pending; each test ends without a pending GL error.
class GLTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;
};

} // namespace TolvekTest
