/*
 * Checks the shader table that the engine singleton holds once the harness has started it: slot
 * names and paths, load order, linking, drawing and the camera's projection uniform. Slots 0 to 14
 * hold programs, while 15 and 16 stay empty. The load order differs from the slot order, so a
 * position in kShaderLoadOrder is not a slot number. The tests share one live table, and the last
 * one, which needs a broken table, swaps it in and has to swap the engine's own back.
 */
#include "engine/graphics/ShaderTable.h"
#include "engine/core/FileSystem.h"
#include "engine/graphics/RenderEngine.h"
#include "tests/graphics/support/GLHarness.h"
#include "tests/support/ShellSupport.h"

#include <glad/gl.h>

using namespace TolvekEngine;
using TolvekTest::EngineLogCapture;
using TolvekTest::GLTest;

namespace
{

class ShaderTable : public GLTest
{
protected:
    // A reference to the engine's own vector, so a change made through it would reach later tests.
    std::vector<Shader>& Table() { return RenderEngine::GetInstance().mShaders; }
    std::string Folder() const
    {
        // Stored paths join with backslashes, and the comparison is by exact text.
        return FileSystem::GetInstance().mRootFolder.string() + "\\Assets\\Shaders\\";
    }
};

} // namespace

TEST_F(ShaderTable, HoldsSeventeenSlotsWithTheirNamesAndFiles)
{
    const struct
    {
        int slot;
        const char* name;
        const char* vertex;
        const char* fragment;
        const char* geometry;
    } cases[] = {
        {0, "basic", "basic.vs", "basic.fs", ""},
        {1, "pbr", "pbr.vs", "pbr.fs", ""},
        {2, "text", "text.vs", "text.fs", ""},
        {3, "line", "line.vs", "line.fs", ""},
        {4, "skybox", "skybox.vs", "skybox.fs", ""},
        {5, "particle", "particle.vs", "particle.fs", ""},
        {6, "postProcessing", "post_processing.vs", "post_processing.fs", ""},
        {7, "irradiance_convolution", "irradiance_convolution.vs", "irradiance_convolution.fs", ""},
        {8, "prefilter", "prefilter.vs", "prefilter.fs", ""},
        {9, "brdf", "brdf.vs", "brdf.fs", ""},
        {10, "basic_2d", "basic_2D.vs", "basic_2D.fs", ""},
        {11, "skeletal_animation", "skeletal_animation.vs", "skeletal_animation.fs", ""},
        {12, "shadow_pointLight", "pointShadow.vs", "pointShadow.fs", "pointShadow.gs"},
        {13, "shadow_dirLight", "dirShadow.vs", "dirShadow.fs", ""},
        {14, "shadow_spotLight", "spotShadow.vs", "spotShadow.fs", ""},
    };
    // Checked with ASSERT because the loops below index up to slot 16.
    ASSERT_EQ(Table().size(), 17u);
    for (const auto& c : cases)
    {
        const Shader& shader = Table()[c.slot];
        EXPECT_EQ(shader.mIndex, c.slot);
        EXPECT_EQ(shader.mName, c.name);
        EXPECT_EQ(shader.mVertexPath, Folder() + c.vertex);
        EXPECT_EQ(shader.mFragmentPath, Folder() + c.fragment);
        // A slot without a geometry stage keeps an empty path, not the bare folder.
        EXPECT_EQ(shader.mGeometryPath, c.geometry[0] ? Folder() + c.geometry : "") << c.name;
    }
    for (int slot : {15, 16})
    {
        EXPECT_EQ(Table()[slot].mProgram, 0u);
        EXPECT_TRUE(Table()[slot].mName.empty());
        EXPECT_TRUE(Table()[slot].mVertexPath.empty());
        EXPECT_FALSE(Table()[slot].IsUsable());
    }
}

TEST_F(ShaderTable, LoadsTheSlotsInTheirOrder)
{
    // Slot 1 is loaded seventh, at position 6, and slots 12 and 13 come before 11.
    const int order[15] = {0, 2, 3, 4, 5, 6, 1, 7, 8, 9, 10, 12, 13, 11, 14};
    for (int i = 0; i < 15; ++i)
        EXPECT_EQ(kShaderLoadOrder[i].mSlot, order[i]) << "position " << i;
}

TEST_F(ShaderTable, EveryProgramLinksWithAnEmptyInfoLog)
{
    for (int slot = 0; slot < 15; ++slot)
    {
        const Shader& shader = Table()[slot];
        ASSERT_TRUE(shader.IsUsable()) << shader.mName;
        GLint status = GL_FALSE;
        glGetProgramiv(shader.mProgram, GL_LINK_STATUS, &status);
        EXPECT_EQ(status, GL_TRUE) << shader.mName;
        GLint length = 0;
        glGetProgramiv(shader.mProgram, GL_INFO_LOG_LENGTH, &length);
        char log[1024] = {};
        glGetProgramInfoLog(shader.mProgram, sizeof(log), nullptr, log);
        // Stricter than the link status: a program can link and still leave warnings in the log.
        EXPECT_STREQ(log, "") << shader.mName;
    }
    // Nothing was logged as an error while the table was built.
    for (const auto& line : TolvekTest::GLHarness::Get().mStartupLog)
        EXPECT_LT(line.mLevel, spdlog::level::err) << line.mText;
}

// Each program draws a quad in the layout it was made for and the driver accepts the draw:
// every sampler reads a texture of its own kind, every attribute has a source.
TEST_F(ShaderTable, EveryProgramDrawsWithoutAGLError)
{
    TolvekTest::OffscreenTarget target;
    target.Clear({0.0f, 0.0f, 0.0f, 1.0f});
    TolvekTest::TestQuad3D quad3D;
    TolvekTest::TestQuad2D quad2D;
    const unsigned emptyArray = RenderEngine::GetInstance().mEmptyVertexArray;
    for (int slot = 0; slot < 15; ++slot)
    {
        const Shader& shader = Table()[slot];
        SCOPED_TRACE(shader.mName);
        glUseProgram(shader.mProgram);
        if (slot == kShaderSkybox)
        {
            // The skybox is drawn without vertex buffers, but an array is still bound because core
            // profile GL refuses to draw without one.
            glBindVertexArray(emptyArray);
            glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
            glBindVertexArray(0);
        }
        else if (slot == kShaderBasic2D)
        {
            quad2D.Draw();
        }
        else
        {
            // The text, line and screen programs read location 0 as their vertex: the quad's
            // first matrix column stands in.
            quad3D.Draw();
        }
        glUseProgram(0);
        // Checked inside the loop, so an error is reported with the name of the program that
        // caused it.
        TolvekTest::ExpectNoGLError();
    }
}

// Programs that place geometry by a camera take an engine camera's projection (start-up does
// this for camera 0).
TEST_F(ShaderTable, CameraProgramsTakeAnEngineCamerasProjection)
{
    RenderEngine& render = RenderEngine::GetInstance();
    render.SetCameraUniforms(render.GetCamera(0));
    const float4x4& projection = render.GetCamera(0).mPerspectiveMatrix;
    for (int slot :
         {kShaderBasic, kShaderPbr, kShaderText, kShaderLine, kShaderSkybox, kShaderParticle,
          kShaderIrradiance, kShaderPrefilter, kShaderSkeletalAnimation})
    {
        const Shader& shader = Table()[slot];
        const GLint location = glGetUniformLocation(shader.mProgram, "projectionMatrix");
        // A uniform the linker dropped as unused has location -1 too, and reading it would itself
        // be a GL error.
        ASSERT_NE(location, -1) << shader.mName;
        float values[16] = {};
        // GL returns the matrix column by column and the comparison is index by index, so Data()
        // has to use that order.
        glGetUniformfv(shader.mProgram, location, values);
        for (int i = 0; i < 16; ++i)
            EXPECT_FLOAT_EQ(values[i], projection.Data()[i]) << shader.mName << " " << i;
    }
}

// With no shader folder every slot is logged in load order, start-up goes on and the walks
// over the table make no GL call on program 0 or an unlinked program.
TEST_F(ShaderTable, AnEmptyShaderFolderLogsEverySlotAndDrawsNoGLError)
{
    TolvekTest::TempDir root;
    root.MakeFolder("Assets/Shaders");
    std::vector<Shader> broken;
    {
        EngineLogCapture log;
        LoadShaders(broken, root.Path().string());
        std::vector<std::string> opened;
        for (const auto& line : log.Lines())
        {
            const std::string prefix = "ERROR::SHADER::COULD_NOT_OPEN_ FILE: ";
            // Keeps the lines that begin with the prefix, so the link errors are left out.
            if (line.mText.rfind(prefix, 0) == 0)
                opened.push_back(line.mText.substr(prefix.size()));
        }
        const std::string folder = root.Path().string() + "\\Assets\\Shaders\\";
        std::vector<std::string> expected;
        // A vertex file that cannot be opened does not stop the other stages from being tried.
        // Each entry is expected to log its vertex, fragment and, if named, geometry path in that
        // order: 31 lines for 15 programs with one geometry stage.
        for (const ShaderFiles& files : kShaderLoadOrder)
        {
            expected.push_back(folder + files.mVertex);
            expected.push_back(folder + files.mFragment);
            if (files.mGeometry[0])
                expected.push_back(folder + files.mGeometry);
        }
        EXPECT_EQ(opened, expected);
        // Linking is still attempted for each program after its stage files failed to open.
        EXPECT_EQ(log.Count(spdlog::level::err, "ERROR::SHADER::COULD_NOT_LINK_PROGRAM"), 15);
    }
    ASSERT_EQ(broken.size(), 17u);
    for (const Shader& shader : broken)
        EXPECT_FALSE(shader.IsUsable()) << shader.mName;
    EXPECT_EQ(broken[10].mName, "basic_2d");

    RenderEngine& render = RenderEngine::GetInstance();
    // Nothing between the two swaps may leave the test early, or later tests would run on the
    // broken table.
    std::swap(render.mShaders, broken);
    render.SetCameraUniforms(render.GetCamera(0));
    render.OnWindowResize(TolvekTest::kHarnessWidth, TolvekTest::kHarnessHeight);
    TolvekTest::ExpectNoGLError();
    std::swap(render.mShaders, broken);
    // After the second swap the failed programs are back in this vector, and the test deletes
    // them. GL ignores a program name of 0.
    for (Shader& shader : broken)
        glDeleteProgram(shader.mProgram);
}
