/*
 * Checks how GLSL sources become usable programs, from the plain string rewrite of the version
 * directive through compiling, linking, setting uniforms and reloading. Apart from the rewrite,
 * the tests need a live GL context, and most write small sources to a temporary folder, pass them
 * through Shader::Load and then ask GL itself what came out. Log captures are opened just before
 * the step under test, so earlier messages do not count. Programs loaded by a test are deleted by
 * it, while the reload of the basic slot changes a program that the engine goes on using.
 */
#include "engine/graphics/Shader.h"
#include "engine/core/FileSystem.h"
#include "engine/graphics/GLContext.h"
#include "engine/graphics/RenderEngine.h"
#include "engine/graphics/ShaderTable.h"
#include "tests/graphics/support/GLHarness.h"
#include "tests/support/ShellSupport.h"

#include <glad/gl.h>

using namespace TolvekEngine;
using TolvekTest::EngineLogCapture;
using TolvekTest::GLTest;

namespace
{

// GL counts the terminating null in the source length, so the buffer is one character longer than
// the text. Cutting at the first null makes the result compare and print like an ordinary string.
std::string StageSource(unsigned shader)
{
    GLint length = 0;
    glGetShaderiv(shader, GL_SHADER_SOURCE_LENGTH, &length);
    std::string text(static_cast<std::size_t>(length), '\0');
    glGetShaderSource(shader, length, nullptr, text.data());
    text.resize(text.find('\0') == std::string::npos ? text.size() : text.find('\0'));
    return text;
}

// Builds the expected directive from GL's own version numbers, not from ContextVersion, so the two
// are checked independently. A 4.6 context gives "#version 460".
std::string ContextDirective()
{
    GLint major = 0, minor = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    glGetIntegerv(GL_MINOR_VERSION, &minor);
    return "#version " + std::to_string(major) + std::to_string(minor) + "0";
}

constexpr const char* kVertex = "#version 330 core\n"
                                "layout (location = 4) in vec3 a_position;\n"
                                "void main() { gl_Position = vec4(a_position, 1.0); }\n";
// The output depends on u_color, which keeps the uniform active after linking. The setter and draw
// tests rely on finding it.
constexpr const char* kFragment = "#version 330 core\n"
                                  "uniform vec3 u_color;\n"
                                  "out vec4 FragColor;\n"
                                  "void main() { FragColor = vec4(u_color, 1.0); }\n";

} // namespace

TEST(ShaderVersionRewrite, TheFirstDirectiveTakesTheContextVersion)
{
    // A full directive such as "#version 330" is 12 characters: the keyword, a space and three
    // digits. The rows show that this span is replaced and the rest, including the profile, is
    // kept. "#version 3" has only 10 characters left, and still comes back as the whole "#version
    // 450".
    const struct
    {
        const char* what;
        const char* source;
        int major;
        int minor;
        const char* expected;
    } cases[] = {
        {"3.3 keeps 330", "#version 330 core\nvoid main(){}\n", 3, 3,
         "#version 330 core\nvoid main(){}\n"},
        {"4.6 gives 460, profile kept", "#version 330 core\nx\n", 4, 6, "#version 460 core\nx\n"},
        {"4.5 gives 450", "#version 330 core\n", 4, 5, "#version 450 core\n"},
        {"a directive in an earlier comment is the one rewritten",
         "// #version 330 here\n#version 330 core\n", 4, 6,
         "// #version 460 here\n#version 330 core\n"},
        {"no directive: unchanged", "void main(){}\n", 4, 6, "void main(){}\n"},
        {"under 12 characters left", "#version 3", 4, 5, "#version 450"},
        {"directive alone at the end", "x\n#version 330", 4, 1, "x\n#version 410"},
        {"empty source", "", 4, 5, ""},
    };
    // EXPECT_EQ lets the loop go on after a mismatch, so each failing row is reported under its
    // own description.
    for (const auto& c : cases)
        EXPECT_EQ(RewriteVersionDirective(c.source, c.major, c.minor), c.expected) << c.what;
}

// Adds nothing to GLTest; the derived name groups these tests in a suite of their own.
class ShaderCompile : public GLTest
{
};

// The stage GL compiles carries the version of the context the loader reported.
TEST_F(ShaderCompile, StageFilesCompileAtTheContextVersion)
{
    const GLVersion& version = ContextVersion();
    GLint major = 0, minor = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    glGetIntegerv(GL_MINOR_VERSION, &minor);
    EXPECT_EQ(version.mMajor, major);
    EXPECT_EQ(version.mMinor, minor);

    Shader shader;
    // CompileStage hands back a bare shader object that is attached to no program here, so the
    // test deletes it at the end.
    const unsigned stage =
        shader.CompileStage(GL_VERTEX_SHADER, FileSystem::GetInstance().mRootFolder.string() +
                                                  "\\Assets\\Shaders\\basic.vs");
    GLint status = GL_FALSE;
    glGetShaderiv(stage, GL_COMPILE_STATUS, &status);
    EXPECT_EQ(status, GL_TRUE);
    // Searching backwards from position 0 can match only at the very start, which makes this a
    // prefix test. The directive must therefore be the first text in the source, with the core
    // profile still behind it.
    EXPECT_EQ(StageSource(stage).rfind(ContextDirective() + " core\n", 0), 0u)
        << StageSource(stage).substr(0, 40);
    glDeleteShader(stage);
}

// A failed first load still fills in the slot: index, name and path are stored and a program
// object exists, but IsUsable reports false. A non-zero mProgram alone is therefore no proof that
// a shader can be used.
TEST_F(ShaderCompile, AMissingFragmentFileLogsTheOpenAndTheLinkErrorAndKeepsAProgram)
{
    TolvekTest::TempDir folder;
    folder.Write("a.vs", kVertex);
    const std::string vertex = folder.Path().string() + "\\a.vs";
    // This file is never written, so opening it fails while the vertex stage beside it is valid.
    const std::string fragment = folder.Path().string() + "\\missing.fs";
    EngineLogCapture log;
    Shader shader;
    shader.Load(3, "probe", vertex, fragment, "");
    // The count of exactly one also catches the same failure being logged twice.
    EXPECT_EQ(log.Count(spdlog::level::err, "ERROR::SHADER::COULD_NOT_OPEN_ FILE: " + fragment), 1);
    EXPECT_EQ(log.Count(spdlog::level::err, "ERROR::SHADER::COULD_NOT_LINK_PROGRAM"), 1);
    EXPECT_NE(shader.mProgram, 0u);
    EXPECT_FALSE(shader.IsUsable());
    EXPECT_EQ(shader.mIndex, 3);
    EXPECT_EQ(shader.mName, "probe");
    EXPECT_EQ(shader.mFragmentPath, fragment);
    // The setters leave an unusable slot alone: no GL error from an unlinked program.
    shader.SetInt(1, "u_color");
    TolvekTest::ExpectNoGLError();
    // A program whose link failed is still a GL object and has to be deleted like a good one.
    glDeleteProgram(shader.mProgram);
}

TEST_F(ShaderCompile, AProgramWithoutGeometryAttachesTwoStages)
{
    TolvekTest::TempDir folder;
    folder.Write("a.vs", kVertex);
    folder.Write("a.fs", kFragment);
    Shader shader;
    shader.Load(0, "probe", folder.Path().string() + "\\a.vs", folder.Path().string() + "\\a.fs",
                "");
    // The assertion ends the test on a failed load, as the stage count below would then say
    // nothing about a finished program.
    ASSERT_TRUE(shader.IsUsable());
    GLint attached = 0;
    glGetProgramiv(shader.mProgram, GL_ATTACHED_SHADERS, &attached);
    // The stage objects are deleted after the link; a deleted, attached stage still counts.
    EXPECT_EQ(attached, 2);
    glDeleteProgram(shader.mProgram);
}

TEST_F(ShaderCompile, ACompileErrorLogsThePathAndTheDriversLog)
{
    TolvekTest::TempDir folder;
    folder.Write("a.vs", kVertex);
    // Assigning to an undeclared identifier is a compile error in GLSL, and its name gives the
    // test a word to look for in the driver's message.
    folder.Write("bad.fs", "#version 330 core\nvoid main() { undeclared = 1; }\n");
    const std::string fragment = folder.Path().string() + "\\bad.fs";
    EngineLogCapture log;
    Shader shader;
    shader.Load(0, "probe", folder.Path().string() + "\\a.vs", fragment, "");
    const auto& lines = log.Lines();
    // The path line is searched for instead of being expected at a fixed index, so other log lines
    // may surround it. Only the line right after it has to be the driver's log.
    const auto at = std::find_if(
        lines.begin(), lines.end(),
        [&](const TolvekTest::LogLine& line)
        { return line.mText == "ERROR::SHADER::COULD_NOT_COMPILE_SHADER: " + fragment; });
    // This must precede the next assertion, because stepping past the end iterator is undefined.
    ASSERT_NE(at, lines.end());
    ASSERT_NE(at + 1, lines.end());
    EXPECT_NE((at + 1)->mText.find("undeclared"), std::string::npos) << (at + 1)->mText;
    // The wording of the log differs between drivers, so only the offending name and the upper
    // bound of 512 characters are checked.
    EXPECT_LE((at + 1)->mText.size(), 512u);
    EXPECT_FALSE(shader.IsUsable());
    glDeleteProgram(shader.mProgram);
}

TEST_F(ShaderCompile, SettersSetByNameAndIgnoreUndeclaredNames)
{
    TolvekTest::TempDir folder;
    // Each uniform contributes to gl_Position. A uniform that does not affect the output may be
    // dropped by the linker, and its name would then have no location to read back.
    folder.Write("a.vs", "#version 330 core\n"
                         "uniform mat4 u_matrix;\n"
                         "uniform float u_number;\n"
                         "uniform int u_count;\n"
                         "layout (location = 4) in vec3 a_position;\n"
                         "void main() { gl_Position = u_matrix * vec4(a_position * u_number, "
                         "float(u_count)); }\n");
    folder.Write("a.fs", kFragment);
    Shader shader;
    shader.Load(0, "probe", folder.Path().string() + "\\a.vs", folder.Path().string() + "\\a.fs",
                "");
    ASSERT_TRUE(shader.IsUsable());
    // glUniform calls write to the program in use, so it is made current before the setters run.
    glUseProgram(shader.mProgram);
    EngineLogCapture log;
    float4x4 matrix;
    // Fills the fourth column, where a translation sits. GL returns a matrix column by column, so
    // its x is element 3 * 4 + 0 = 12 and its z is element 14; a transposed upload would put them
    // at 3 and 11.
    matrix[3] = {1.0f, 2.0f, 3.0f, 1.0f};
    shader.SetMat4(matrix, "u_matrix");
    shader.SetVec3({0.25f, 0.5f, 0.75f}, "u_color");
    shader.SetFloat(2.5f, "u_number");
    shader.SetInt(7, "u_count");
    // An undeclared name has location -1, which GL ignores in uniform uploads. The two checks
    // after these calls require the setters to be just as quiet in the log.
    shader.SetFloat(1.0f, "u_notDeclared");
    shader.SetMat4(matrix, "u_notDeclaredEither");
    TolvekTest::ExpectNoGLError();
    EXPECT_TRUE(log.Lines().empty());

    float values[16] = {};
    glGetUniformfv(shader.mProgram, glGetUniformLocation(shader.mProgram, "u_matrix"), values);
    EXPECT_FLOAT_EQ(values[12], 1.0f);
    EXPECT_FLOAT_EQ(values[14], 3.0f);
    // The array is reused: a vec3 query overwrites elements 0 to 2 and a float query only element
    // 0, so each check reads an element its own query wrote.
    glGetUniformfv(shader.mProgram, glGetUniformLocation(shader.mProgram, "u_color"), values);
    EXPECT_FLOAT_EQ(values[1], 0.5f);
    glGetUniformfv(shader.mProgram, glGetUniformLocation(shader.mProgram, "u_number"), values);
    EXPECT_FLOAT_EQ(values[0], 2.5f);
    GLint count = 0;
    glGetUniformiv(shader.mProgram, glGetUniformLocation(shader.mProgram, "u_count"), &count);
    EXPECT_EQ(count, 7);
    // GL only marks a program for deletion while it is in use, so it is released first.
    glUseProgram(0);
    glDeleteProgram(shader.mProgram);
}

// After a good link 2D samplers read unit 0 and cube samplers unit 1, arrays included.
TEST_F(ShaderCompile, SamplersStartOnTheDefaultUnitOfTheirKind)
{
    TolvekTest::TempDir folder;
    folder.Write("a.vs", kVertex);
    // Linking leaves samplers on unit 0, and a draw fails in GL when samplers of different types
    // share a unit, hence the separate unit for cubes. The shader reads each sampler so that none
    // is dropped; the array is read at index 2, and both of its ends are checked below.
    folder.Write("a.fs", "#version 330 core\n"
                         "uniform sampler2D u_flat;\n"
                         "uniform samplerCube u_cube;\n"
                         "uniform samplerCube u_cubes[3];\n"
                         "struct S { sampler2D tex; };\n"
                         "uniform S s;\n"
                         "out vec4 FragColor;\n"
                         "void main() { FragColor = texture(u_flat, vec2(0.5)) + "
                         "texture(u_cube, vec3(1.0)) + texture(u_cubes[2], vec3(1.0)) + "
                         "texture(s.tex, vec2(0.5)); }\n");
    Shader shader;
    shader.Load(0, "probe", folder.Path().string() + "\\a.vs", folder.Path().string() + "\\a.fs",
                "");
    ASSERT_TRUE(shader.IsUsable());
    const struct
    {
        const char* name;
        int unit;
    } cases[] = {{"u_flat", 0}, {"u_cube", 1}, {"u_cubes[0]", 1}, {"u_cubes[2]", 1}, {"s.tex", 0}};
    for (const auto& c : cases)
    {
        // A query on a missing name leaves the variable unwritten. Starting at -1 keeps that from
        // passing as unit 0, which two of the rows expect.
        GLint unit = -1;
        glGetUniformiv(shader.mProgram, glGetUniformLocation(shader.mProgram, c.name), &unit);
        EXPECT_EQ(unit, c.unit) << c.name;
    }
    glDeleteProgram(shader.mProgram);
}

// The editor's reload of slot "basic": three path lines, the last one empty, then the name.
TEST_F(ShaderCompile, ReloadOfBasicLogsItsPathsAndReplacesTheProgram)
{
    // This is the engine's own slot, held by reference. The reload replaces its program for later
    // users too, so the test does not delete it.
    Shader& basic = RenderEngine::GetInstance().mShaders[kShaderBasic];
    const unsigned before = basic.mProgram;
    EngineLogCapture log;
    basic.Reload();
    const auto& lines = log.Lines();
    // Must stop the test on a mismatch, since the lines below are indexed directly.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].mText, basic.mVertexPath);
    EXPECT_EQ(lines[1].mText, basic.mFragmentPath);
    EXPECT_EQ(lines[2].mText, "");
    EXPECT_EQ(lines[3].mText, "basic has been reloaded.");
    for (const auto& line : lines)
        EXPECT_EQ(line.mLevel, spdlog::level::info);
    EXPECT_TRUE(basic.IsUsable());
    // GL may give out a freed name again, so this comparison relies on the new program being
    // created while the old one still exists.
    EXPECT_NE(basic.mProgram, before);
    EXPECT_FALSE(glIsProgram(before));
}

TEST_F(ShaderCompile, AReloadFromABrokenFileKeepsTheOldProgram)
{
    TolvekTest::TempDir folder;
    folder.Write("a.vs", kVertex);
    folder.Write("a.fs", kFragment);
    Shader shader;
    shader.Load(0, "probe", folder.Path().string() + "\\a.vs", folder.Path().string() + "\\a.fs",
                "");
    ASSERT_TRUE(shader.IsUsable());
    const unsigned before = shader.mProgram;

    // Overwrites the file that the slot already points to, so Reload reads the broken text from an
    // unchanged path.
    folder.Write("a.fs", "#version 330 core\nthis is not GLSL\n");
    EngineLogCapture log;
    shader.Reload();
    // The replacement has to be proven good before the old program is given up. The same name,
    // still known to GL, shows that the failed attempt did not touch it.
    EXPECT_EQ(shader.mProgram, before);
    EXPECT_TRUE(shader.IsUsable());
    EXPECT_TRUE(glIsProgram(before));
    EXPECT_FALSE(log.Contains("has been reloaded."));
    EXPECT_TRUE(log.Contains("ERROR::SHADER::COULD_NOT_COMPILE_SHADER: "));

    // It still draws.
    TolvekTest::OffscreenTarget target;
    // Clearing to black means that the green expected below can only come from the draw.
    target.Clear({0.0f, 0.0f, 0.0f, 1.0f});
    TolvekTest::TestQuad3D quad;
    glUseProgram(shader.mProgram);
    shader.SetVec3({0.0f, 1.0f, 0.0f}, "u_color");
    quad.Draw();
    glUseProgram(0);
    TolvekTest::ExpectPixelNear(80, 60, {0.0f, 1.0f, 0.0f, 1.0f});
    glDeleteProgram(shader.mProgram);
}
