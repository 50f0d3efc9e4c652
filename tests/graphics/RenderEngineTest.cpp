/*
 * Checks what RenderEngine leaves behind after it starts: GL state, log and console lines, the
 * editor camera and the default textures. Further tests send it a window resize and shut it down.
 * The start has already happened when a test runs, so its output comes from what GLHarness
 * recorded. The tests share one engine, so those that resize or shut it down bring it back before
 * they end.
 */
#include "engine/graphics/RenderEngine.h"
#include "engine/core/Application.h"
#include "engine/graphics/GLContext.h"
#include "engine/graphics/ShaderTable.h"
#include "platform/Events.h"
#include "tests/graphics/support/GLHarness.h"

#include <glad/gl.h>

using namespace TolvekEngine;
using TolvekTest::EngineLogCapture;
using TolvekTest::GLHarness;
using TolvekTest::GLTest;

namespace
{

class RenderEngineStart : public GLTest
{
protected:
    RenderEngine& Render() { return RenderEngine::GetInstance(); }
};

// For state with a single value only. GL writes as many integers as the name has, so the viewport
// and the polygon mode are read into arrays instead.
GLint Integer(GLenum name)
{
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
}

} // namespace

TEST_F(RenderEngineStart, SetsTheBaselineGLState)
{
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    // Lets a fragment at exactly the stored depth pass, which GL's default GL_LESS would reject.
    EXPECT_EQ(Integer(GL_DEPTH_FUNC), GL_LEQUAL);
    GLboolean depthWrites = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites);
    EXPECT_TRUE(depthWrites);
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    EXPECT_EQ(Integer(GL_CULL_FACE_MODE), GL_BACK);
    EXPECT_EQ(Integer(GL_FRONT_FACE), GL_CCW);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    // Source alpha and its complement give ordinary transparency: alpha 0.25 takes a quarter of
    // the new colour and three quarters of the old.
    EXPECT_EQ(Integer(GL_BLEND_SRC_RGB), GL_SRC_ALPHA);
    EXPECT_EQ(Integer(GL_BLEND_DST_RGB), GL_ONE_MINUS_SRC_ALPHA);
    GLint polygonMode[2] = {};
    glGetIntegerv(GL_POLYGON_MODE, polygonMode);
    EXPECT_EQ(polygonMode[0], GL_FILL);
    // Filtering then crosses cube face edges, which would otherwise show as seams, most of all in
    // small mip levels.
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_CUBE_MAP_SEAMLESS));
}

// The trace line must match in level and in its whole text, for example "OpenGL 3.3". The renderer
// line is searched for in the captured standard output.
TEST_F(RenderEngineStart, TracesTheVersionAndPrintsTheRenderer)
{
    const auto& harness = GLHarness::Get();
    const GLVersion& version = ContextVersion();
    const std::string traced =
        "OpenGL " + std::to_string(version.mMajor) + "." + std::to_string(version.mMinor);
    const bool found =
        std::any_of(harness.mStartupLog.begin(), harness.mStartupLog.end(),
                    [&](const TolvekTest::LogLine& line)
                    { return line.mLevel == spdlog::level::trace && line.mText == traced; });
    EXPECT_TRUE(found) << traced;
    const std::string renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    // The line goes to standard output itself, on a line of its own beside the log's lines.
    const std::string line = "Running on graphics from: " + renderer + "\n";
    const auto at = harness.mStartupOutput.find(line);
    ASSERT_NE(at, std::string::npos) << harness.mStartupOutput;
    // The text already ends in a newline, so being at the start or just after another newline
    // proves that it has a line to itself.
    EXPECT_TRUE(at == 0 || harness.mStartupOutput[at - 1] == '\n');
}

TEST_F(RenderEngineStart, RecordsTheWindowAndOneEditorCamera)
{
    EXPECT_EQ(Render().mInitialWidth, TolvekTest::kHarnessWidth);
    EXPECT_EQ(Render().mInitialHeight, TolvekTest::kHarnessHeight);
    EXPECT_EQ(Render().mScreenScaleX, 1.0f);
    EXPECT_EQ(Render().mScreenScaleY, 1.0f);
    // Stops the test before camera 0 is used if the list is empty.
    ASSERT_EQ(Render().mCameras.size(), 1u);
    const Camera& editor = Render().mCameras[0];
    EXPECT_NE(editor.mFramebuffer, 0u);
    EXPECT_EQ(editor.mPosition.x, -30.0f);
    EXPECT_EQ(editor.mPosition.y, 7.0f);
    EXPECT_EQ(editor.mPosition.z, 0.0f);
    EXPECT_TRUE(editor.mUseWindowSize);
    EXPECT_EQ(editor.mViewportWidth, TolvekTest::kHarnessWidth);
    EXPECT_EQ(editor.mViewportHeight, TolvekTest::kHarnessHeight);
    EXPECT_EQ(Render().mCurrentSkybox, 0) << "the default skybox";
    EXPECT_EQ(Render().mInstanceGizmos.size(), 4u);
    EXPECT_TRUE(Render().mCullingEnabled);
}

// The default textures keep a texture of each kind on units 0 and 1.
TEST_F(RenderEngineStart, DefaultTexturesHoldUnitsZeroAndOne)
{
    // Binding queries answer for the active unit only, so each unit is selected before it is
    // asked.
    glActiveTexture(GL_TEXTURE0);
    EXPECT_EQ(static_cast<unsigned>(Integer(GL_TEXTURE_BINDING_2D)), Render().mDefaultTexture2D);
    glActiveTexture(GL_TEXTURE1);
    EXPECT_EQ(static_cast<unsigned>(Integer(GL_TEXTURE_BINDING_CUBE_MAP)),
              Render().mDefaultCubemap);
    glActiveTexture(GL_TEXTURE0);
    // Without these two checks, a missing default texture would pass, as id 0 equals an empty
    // binding.
    EXPECT_NE(Render().mDefaultTexture2D, 0u);
    EXPECT_NE(Render().mDefaultCubemap, 0u);
}

TEST_F(RenderEngineStart, AnUnknownCameraIndexLogsAndGivesCameraZero)
{
    EngineLogCapture log;
    // There is one camera, so index 1 is the first that does not exist.
    Camera& camera = Render().GetCamera(1);
    EXPECT_EQ(&camera, &Render().mCameras[0]);
    EXPECT_EQ(log.Count(spdlog::level::err, "Camera index not found: 1"), 1);
    EXPECT_EQ(&Render().GetCamera(0), &Render().mCameras[0]);
    // The valid lookup of camera 0 added no line of its own.
    EXPECT_EQ(log.Lines().size(), 1u);
}

// A resize through the window procedure: every usable program gets camera 0's new projection
// and the scales are 1.0 again; the viewport covers the new window.
TEST_F(RenderEngineStart, AResizeGivesEveryProgramCameraZerosProjection)
{
    auto& app = TolvekApplication::GetInstance();
    // Any value other than 1.0 would do; it makes the reset visible.
    Render().mScreenScaleX = Render().mScreenScaleY = 3.0f;
    Platform::WindowMessage message;
    message.mType = Platform::MessageType::Size;
    message.mWidth = 200;
    message.mHeight = 50;
    // The message is handed straight to the window procedure, so its effects are complete when the
    // call returns.
    WndProc(message);
    EXPECT_EQ(app.mWidth, 200);
    EXPECT_EQ(Render().mScreenScaleX, 1.0f);
    EXPECT_EQ(Render().mScreenScaleY, 1.0f);
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 200);
    EXPECT_EQ(viewport[3], 50);

    const float4x4& projection = Render().GetCamera(0).mPerspectiveMatrix;
    // The new aspect ratio shows in the matrix.
    EXPECT_NEAR(projection.At(1, 1) / projection.At(0, 0), 4.0f, 1e-4f);
    // Counts the programs compared, so that the loop cannot pass by skipping them all.
    int checked = 0;
    for (const Shader& shader : Render().mShaders)
    {
        // Asking a program that did not link for a uniform location is a GL error, so this test
        // comes first.
        if (!shader.IsUsable())
            continue;
        const GLint location = glGetUniformLocation(shader.mProgram, "projectionMatrix");
        if (location == -1)
            continue;
        float values[16] = {};
        // Reads the value stored in the program itself, which need not be in use.
        glGetUniformfv(shader.mProgram, location, values);
        for (int i = 0; i < 16; ++i)
            EXPECT_FLOAT_EQ(values[i], projection.Data()[i]) << shader.mName;
        ++checked;
    }
    EXPECT_GE(checked, 9);

    // Goes back to the harness size, which other tests compare against.
    message.mWidth = TolvekTest::kHarnessWidth;
    message.mHeight = TolvekTest::kHarnessHeight;
    WndProc(message);
    TolvekTest::ExpectNoGLError();
}

// Shutdown deletes every program and a second run does nothing; the engine then starts again
// for the tests that follow.
TEST_F(RenderEngineStart, ShutdownDeletesEveryProgramOnce)
{
    // The ids are collected first, because they are needed after Shutdown to ask GL about them.
    std::vector<unsigned> programs;
    for (const Shader& shader : Render().mShaders)
    {
        if (shader.mProgram != 0)
            programs.push_back(shader.mProgram);
    }
    // Slots with id 0 are left out: 15 of the 17 shader slots hold a program.
    ASSERT_EQ(programs.size(), 15u);
    Render().Shutdown();
    for (unsigned program : programs)
        EXPECT_FALSE(glIsProgram(program)) << program;
    EXPECT_FALSE(Render().mInitialised);
    Render().Shutdown();
    TolvekTest::ExpectNoGLError();

    // Init prints the renderer line to standard output; capturing it keeps it out of the test
    // report.
    testing::internal::CaptureStdout();
    Render().Init();
    testing::internal::GetCapturedStdout();
    // One camera and 17 shaders again, so the restart did not add to lists left from the first
    // run.
    EXPECT_EQ(Render().mCameras.size(), 1u);
    EXPECT_EQ(Render().mShaders.size(), 17u);
    EXPECT_TRUE(Render().mShaders[kShaderBasic].IsUsable());
}
