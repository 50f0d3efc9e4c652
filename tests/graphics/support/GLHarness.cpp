/*
 * Gives the graphics tests one OpenGL context with the engine started in it, plus small helpers to
 * draw and to check what was drawn. The first GLTest::SetUp builds the harness, and later tests
 * share it. A test can clear an OffscreenTarget, draw a quad through a TestProgram and compare
 * single pixels with ExpectPixelNear, which reads whatever framebuffer is bound. Bindings and
 * viewport are state of the shared context, so the fixture and the target's destructor put them
 * back to the window. OpenGL errors stay pending until read, so the fixture drains them before and
 * after each test.
 */
#include "tests/graphics/support/GLHarness.h"

#include "engine/core/Application.h"
#include "engine/core/FileSystem.h"
#include "engine/graphics/RenderEngine.h"

#include <glad/gl.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace TolvekTest
{
namespace
{

// Turns the location handed in by the caller into file:line, so that a failure names that place
// and not the helper that noticed it.
std::string Where(const std::source_location& where)
{
    return std::string(where.file_name()) + ":" + std::to_string(where.line());
}

const char* GLErrorName(GLenum error)
{
    switch (error)
    {
    case GL_INVALID_ENUM:
        return "GL_INVALID_ENUM";
    case GL_INVALID_VALUE:
        return "GL_INVALID_VALUE";
    case GL_INVALID_OPERATION:
        return "GL_INVALID_OPERATION";
    case GL_INVALID_FRAMEBUFFER_OPERATION:
        return "GL_INVALID_FRAMEBUFFER_OPERATION";
    case GL_OUT_OF_MEMORY:
        return "GL_OUT_OF_MEMORY";
    default:
        return "unknown GL error";
    }
}

// Position, colour, texture coordinate and normal of the four corners.
void QuadVertices(float h, float (&vertices)[44])
{
    // The corners run counter-clockwise from the bottom left, which is front-facing under OpenGL's
    // default winding.
    const float corners[4][2] = {{-h, -h}, {h, -h}, {h, h}, {-h, h}};
    const float uvs[4][2] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};
    for (int i = 0; i < 4; ++i)
    {
        // Each vertex takes 11 floats, 44 for the four. With h = 0.5, corner 2 starts at index 22
        // and holds 0.5, 0.5, 0, then white, then the coordinate 1, 1, then the normal 0, 0, 1.
        float* v = vertices + i * 11;
        const float values[11] = {corners[i][0], corners[i][1], 0.0f, 1.0f, 1.0f, 1.0f,
                                  uvs[i][0],     uvs[i][1],     0.0f, 0.0f, 1.0f};
        std::copy(values, values + 11, v);
    }
}

// Two triangles share the diagonal from corner 0 to corner 2, and both keep the counter-clockwise
// order.
constexpr unsigned kQuadIndices[6] = {0, 1, 2, 0, 2, 3};

// The mesh part of both layouts: locations 4 to 7, stride 44, and the index buffer.
void SetUpQuadMesh(float halfSize, unsigned& vertexBuffer, unsigned& indexBuffer)
{
    float vertices[44];
    QuadVertices(halfSize, vertices);
    glGenBuffers(1, &vertexBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, sizeof(vertices), vertices, GL_STATIC_DRAW);
    glGenBuffers(1, &indexBuffer);
    // The index buffer binding is recorded in the bound vertex array, so the caller must bind its
    // array first and must not unbind this buffer while the array is still bound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof(kQuadIndices), kQuadIndices, GL_STATIC_DRAW);
    const int components[4] = {3, 3, 2, 3};
    // Byte offsets follow from the component counts at 4 bytes each: 3 floats end at 12, 6 at 24,
    // 8 at 32 and 11 at the stride of 44.
    const int offsets[4] = {0, 12, 24, 32};
    for (int i = 0; i < 4; ++i)
    {
        glEnableVertexAttribArray(4 + i);
        glVertexAttribPointer(
            4 + i, components[i], GL_FLOAT, GL_FALSE, 44,
            reinterpret_cast<const void*>(static_cast<std::intptr_t>(offsets[i])));
    }
}

// Locations 0 to 3: the model matrix columns of each instance record.
void SetUpInstanceMatrix(int stride)
{
    // A matrix attribute occupies four consecutive locations of four floats, so column 3 is
    // location 3 at byte 48. Each pointer call captures the buffer bound to GL_ARRAY_BUFFER, which
    // must be the instance buffer by now.
    for (int i = 0; i < 4; ++i)
    {
        glEnableVertexAttribArray(i);
        glVertexAttribPointer(i, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(static_cast<std::intptr_t>(16 * i)));
        glVertexAttribDivisor(i, 1);
    }
}

// The draw is not instanced, so attributes with a divisor of 1 are read from the first record for
// all vertices. The caller must have a program in use; the null pointer means offset 0 in the
// array's own index buffer.
void DrawQuad(unsigned vertexArray)
{
    glBindVertexArray(vertexArray);
    glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_INT, nullptr);
    glBindVertexArray(0);
}

void DeleteQuad(unsigned& vertexArray, unsigned& vertexBuffer, unsigned& indexBuffer,
                unsigned& instanceBuffer)
{
    glDeleteVertexArrays(1, &vertexArray);
    glDeleteBuffers(1, &vertexBuffer);
    glDeleteBuffers(1, &indexBuffer);
    glDeleteBuffers(1, &instanceBuffer);
}

// Returns the shader even when it does not compile: the failure is recorded without stopping the
// test, and the caller still has to delete the handle.
unsigned CompileTestStage(GLenum type, const std::string& source)
{
    const unsigned shader = glCreateShader(type);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint status = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &status);
    if (status != GL_TRUE)
    {
        char log[1024] = {};
        glGetShaderInfoLog(shader, sizeof(log), nullptr, log);
        ADD_FAILURE() << "test stage does not compile: " << log;
    }
    return shader;
}

} // namespace

// The static local is built on the first call and kept for the rest of the process, so window
// creation and engine start happen once however many tests run.
GLHarness& GLHarness::Get()
{
    static GLHarness harness;
    return harness;
}

GLHarness::GLHarness()
{
    // The engine finds its shaders below the working directory, as the program does.
    std::filesystem::current_path(TOLVEK_SOURCE_DIR);
    auto& app = TolvekEngine::TolvekApplication::GetInstance();
    app.mWidth = kHarnessWidth;
    app.mHeight = kHarnessHeight;
    if (!TolvekEngine::CreateAppWindow())
    {
        ADD_FAILURE() << "the harness window could not be created";
        // A recorded failure alone would let the constructor go on to OpenGL calls without a
        // context, so the process ends here.
        std::abort();
    }
    TolvekEngine::FileSystem::GetInstance().Init();
    // Both captures surround only the renderer's Init. What it logs and prints is kept in the
    // harness, because this start happens once and a later test could not observe it again.
    EngineLogCapture log;
    testing::internal::CaptureStdout();
    TolvekEngine::RenderEngine::GetInstance().Init();
    mStartupOutput = testing::internal::GetCapturedStdout();
    mStartupLog = log.Lines();
}

Pixel ReadPixel(int x, int y)
{
    glFinish();
    // The pack alignment is saved and restored, so reading a pixel leaves the caller's pixel store
    // state as it was.
    GLint alignment = 4;
    glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    unsigned char rgba[4] = {0, 0, 0, 0};
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    glPixelStorei(GL_PACK_ALIGNMENT, alignment);
    return {rgba[0], rgba[1], rgba[2], rgba[3]};
}

void ExpectPixelNear(int x, int y, const float4& expected, bool compareAlpha, int tolerance,
                     std::source_location where)
{
    const Pixel pixel = ReadPixel(x, y);
    const int got[4] = {pixel.r, pixel.g, pixel.b, pixel.a};
    const float want[4] = {expected.x, expected.y, expected.z, expected.w};
    const int channels = compareAlpha ? 4 : 3;
    bool near = true;
    // Expected values are scaled to 0..255 and rounded: 0.5 gives 128, so a tolerance of 1 accepts
    // 127 to 129. They are not clamped, so 1.2 becomes 306 and lies 51 above the brightest
    // possible channel.
    for (int i = 0; i < channels; ++i)
        near = near && std::abs(got[i] - static_cast<int>(want[i] * 255.0f + 0.5f)) <= tolerance;
    EXPECT_TRUE(near) << Where(where) << ": pixel (" << x << ", " << y << ") is (" << got[0] << ", "
                      << got[1] << ", " << got[2] << ", " << got[3] << "), expected ("
                      << want[0] * 255.0f << ", " << want[1] * 255.0f << ", " << want[2] * 255.0f
                      << ", " << want[3] * 255.0f << ")";
}

void ExpectNoGLError(std::source_location where)
{
    // Several errors can be pending at once and glGetError returns and clears one per call, so the
    // loop runs until none is left.
    for (GLenum error = glGetError(); error != GL_NO_ERROR; error = glGetError())
        ADD_FAILURE() << Where(where) << ": " << GLErrorName(error);
}

// Leaves the new framebuffer bound and the viewport set to its size, so drawing can start without
// a call to Bind.
OffscreenTarget::OffscreenTarget(int width, int height) : mWidth(width), mHeight(height)
{
    glGenFramebuffers(1, &mFramebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, mFramebuffer);
    glGenRenderbuffers(1, &mColor);
    glBindRenderbuffer(GL_RENDERBUFFER, mColor);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, mColor);
    glGenRenderbuffers(1, &mDepthStencil);
    glBindRenderbuffer(GL_RENDERBUFFER, mDepthStencil);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                              mDepthStencil);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));
    glViewport(0, 0, width, height);
}

// The viewport is not part of a framebuffer object, so it is reset by hand. Control returns to the
// window, not to another target that was bound before this one.
OffscreenTarget::~OffscreenTarget()
{
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &mFramebuffer);
    glDeleteRenderbuffers(1, &mColor);
    glDeleteRenderbuffers(1, &mDepthStencil);
    glViewport(0, 0, kHarnessWidth, kHarnessHeight);
}

void OffscreenTarget::Bind() const
{
    glBindFramebuffer(GL_FRAMEBUFFER, mFramebuffer);
    glViewport(0, 0, mWidth, mHeight);
}

void OffscreenTarget::Clear(const float4& color) const
{
    Bind();
    glClearColor(color.x, color.y, color.z, color.w);
    glClearDepth(1.0);
    glClearStencil(0);
    // glClear obeys the current write masks and the scissor test, so those must be open for the
    // whole target to be cleared.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

TestQuad3D::TestQuad3D(float halfSize)
{
    glGenVertexArrays(1, &mVertexArray);
    glBindVertexArray(mVertexArray);
    // The mesh attributes must be set up before the instance buffer is bound, because each
    // attribute keeps the buffer that was bound when its pointer was set.
    SetUpQuadMesh(halfSize, mVertexBuffer, mIndexBuffer);
    glGenBuffers(1, &mInstanceBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, mInstanceBuffer);
    const float4x4 identity;
    glBufferData(GL_ARRAY_BUFFER, 64, identity.Data(), GL_DYNAMIC_DRAW);
    SetUpInstanceMatrix(64);
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

TestQuad3D::~TestQuad3D()
{
    DeleteQuad(mVertexArray, mVertexBuffer, mIndexBuffer, mInstanceBuffer);
}

void TestQuad3D::SetInstanceMatrix(const float4x4& matrix) const
{
    glBindBuffer(GL_ARRAY_BUFFER, mInstanceBuffer);
    glBufferSubData(GL_ARRAY_BUFFER, 0, 64, matrix.Data());
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void TestQuad3D::Draw() const
{
    DrawQuad(mVertexArray);
}

TestQuad2D::TestQuad2D(float halfSize)
{
    glGenVertexArrays(1, &mVertexArray);
    glBindVertexArray(mVertexArray);
    SetUpQuadMesh(halfSize, mVertexBuffer, mIndexBuffer);
    glGenBuffers(1, &mInstanceBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, mInstanceBuffer);
    // A record is 80 bytes: the matrix in 0 to 63, the alpha at 64, and 12 bytes that no attribute
    // reads.
    glBufferData(GL_ARRAY_BUFFER, 80, nullptr, GL_DYNAMIC_DRAW);
    SetUpInstanceMatrix(80);
    glEnableVertexAttribArray(8);
    glVertexAttribPointer(8, 1, GL_FLOAT, GL_FALSE, 80, reinterpret_cast<const void*>(64));
    glVertexAttribDivisor(8, 1);
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    // The storage was allocated without contents, so this gives the quad a defined matrix and
    // alpha before its first draw.
    SetInstance(float4x4{}, 1.0f);
}

TestQuad2D::~TestQuad2D()
{
    DeleteQuad(mVertexArray, mVertexBuffer, mIndexBuffer, mInstanceBuffer);
}

void TestQuad2D::SetInstance(const float4x4& matrix, float alpha) const
{
    glBindBuffer(GL_ARRAY_BUFFER, mInstanceBuffer);
    glBufferSubData(GL_ARRAY_BUFFER, 0, 64, matrix.Data());
    glBufferSubData(GL_ARRAY_BUFFER, 64, 4, &alpha);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void TestQuad2D::Draw() const
{
    DrawQuad(mVertexArray);
}

TestProgram::TestProgram(const std::string& vertex, const std::string& fragment,
                         const std::string& geometry)
{
    const unsigned stages[3] = {
        CompileTestStage(GL_VERTEX_SHADER, vertex), CompileTestStage(GL_FRAGMENT_SHADER, fragment),
        geometry.empty() ? 0u : CompileTestStage(GL_GEOMETRY_SHADER, geometry)};
    mProgram = glCreateProgram();
    for (unsigned stage : stages)
    {
        if (stage != 0)
            glAttachShader(mProgram, stage);
    }
    glLinkProgram(mProgram);
    GLint status = GL_FALSE;
    glGetProgramiv(mProgram, GL_LINK_STATUS, &status);
    if (status != GL_TRUE)
    {
        char log[1024] = {};
        glGetProgramInfoLog(mProgram, sizeof(log), nullptr, log);
        ADD_FAILURE() << "test program does not link: " << log;
    }
    // Deleting an attached shader only marks it, and it lives on until the program goes; handle 0
    // is ignored.
    for (unsigned stage : stages)
        glDeleteShader(stage);
}

TestProgram::~TestProgram()
{
    glDeleteProgram(mProgram);
}

float4x4 Translation(float x, float y, float z)
{
    float4x4 m;
    // Index 3 is the last column, so Translation(2, 0, 0) puts the 2 in element 12 of the data.
    m[3] = {x, y, z, 1.0f};
    return m;
}

void GLTest::SetUp()
{
    // Must come first, since the calls after it need the context that the harness creates.
    GLHarness::Get();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, kHarnessWidth, kHarnessHeight);
    ExpectNoGLError();
}

void GLTest::TearDown()
{
    // A program deleted while in use is freed only once it is no longer current, so this also
    // releases one whose TestProgram has already been destroyed.
    glUseProgram(0);
    glBindVertexArray(0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    ExpectNoGLError();
}

} // namespace TolvekTest
