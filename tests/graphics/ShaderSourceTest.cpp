/*
 * Writes small shader files to a temporary folder and checks what ReadShaderSource makes of them,
 * then how Shader compiles, links and reloads the result, and last runs the asset stages through
 * an external validator. An expanded text carries #line directives whose second number is an index
 * into mFiles: 0 is the stage file, and included files count up from 1 in the order they are first
 * met. A refused set gives mGood false, an empty text and one logged error. A log capture has to
 * exist before the call whose lines it checks.
 */
#include "engine/graphics/ShaderSource.h"
#include "engine/graphics/Shader.h"
#include "tests/graphics/support/GLHarness.h"
#include "tests/support/EngineLogCapture.h"
#include "tests/support/ShellSupport.h"

#include <glad/gl.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

using namespace TolvekEngine;
using TolvekTest::EngineLogCapture;
using TolvekTest::GLTest;
using TolvekTest::TempDir;

namespace
{

// The stored form the engine passes: the folder, a backslash, the file name.
std::string StoredPath(const TempDir& folder, const std::string& name)
{
    // The backslash is added by hand, as a path operator would put in the platform's own separator
    // and the expected strings could stop matching.
    return folder.Path().string() + "\\" + name;
}

// The files of a chain stage.fs -> d1.glsl -> ... -> d<depth>.glsl, the last one declaring x.
std::map<std::string, std::string> Chain(int depth)
{
    // Chain(2) gives stage.fs including d1.glsl, d1.glsl including d2.glsl, and d2.glsl holding x.
    // At depth 1 the loop does not run and d1.glsl is the last file.
    std::map<std::string, std::string> files = {{"stage.fs", "#include \"d1.glsl\"\n"}};
    for (int i = 1; i < depth; ++i)
        files["d" + std::to_string(i) + ".glsl"] =
            "#include \"d" + std::to_string(i + 1) + ".glsl\"\n";
    files["d" + std::to_string(depth) + ".glsl"] = "float x;\n";
    return files;
}

// The names come in the order the files are met, so the name at index i has source number i + 1.
std::vector<std::string> ChainNames(int depth)
{
    std::vector<std::string> names;
    for (int i = 1; i <= depth; ++i)
        names.push_back("d" + std::to_string(i) + ".glsl");
    return names;
}

std::string ChainText(int depth)
{
    std::string text;
    for (int i = 1; i <= depth; ++i)
        text += "#line 1 " + std::to_string(i) + "\n";
    text += "float x;\n";
    for (int i = depth - 1; i >= 0; --i)
        text += "#line 2 " + std::to_string(i) + "\n";
    return text;
}

} // namespace

// What the include step makes of small file sets: the text, the source numbers and, for a
// refused set, the one error that names the including file and line. "@/" in the expected
// texts stands for the folder's stored prefix.
TEST(ShaderIncludes, ExpandOrRefuseEachFileSet)
{
    // A row is either good or refused, and an empty error marks it as good. Several refused rows
    // write the file they name, such as sub/a.glsl, other.fs or d9.glsl, so that the refusal comes
    // from the rule and not from a file that cannot be read.
    const struct
    {
        const char* what;
        std::map<std::string, std::string> files; // stage.fs and what it includes
        std::string text;                         // expected text when good
        // A repeated file is listed once: including a, b and a again gives a.glsl number 1 and
        // b.glsl number 2.
        std::vector<std::string> numbered;        // source numbers 1 and on, by file name
        // The line is the directive's own in the file that holds it: in the two-file cycle b.glsl
        // starts with two empty lines, hence b.glsl:3.
        std::string error;                        // expected error when refused
    } cases[] = {
        {"no include: the text line by line, a last line end added",
         {{"stage.fs", "#version 330 core\nvoid main() {}"}},
         "#version 330 core\nvoid main() {}\n",
         {},
         ""},
        {"a plain include between two lines, each line keeping its number",
         {{"stage.fs", "#version 330 core\n#include \"a.glsl\"\nvoid main() {}\n"},
          {"a.glsl", "float a;\nfloat b;\n"}},
         "#version 330 core\n#line 1 1\nfloat a;\nfloat b;\n#line 3 0\nvoid main() {}\n",
         {"a.glsl"},
         ""},
        {"blanks around the directive and a CRLF line end",
         {{"stage.fs", "  #  include   \"a.glsl\"  \r\nx\n"}, {"a.glsl", "float a;\n"}},
         "#line 1 1\nfloat a;\n#line 2 0\nx\n",
         {"a.glsl"},
         ""},
        {"nested: the inner file is numbered after the outer, each return keeps its line",
         {{"stage.fs", "s1\n#include \"outer.glsl\"\ns3\n"},
          {"outer.glsl", "o1\n#include \"inner.glsl\"\no3\n"},
          {"inner.glsl", "i1\n"}},
         "s1\n#line 1 1\no1\n#line 1 2\ni1\n#line 3 1\no3\n#line 3 0\ns3\n",
         {"outer.glsl", "inner.glsl"},
         ""},
        {"a file included twice keeps its one number",
         {{"stage.fs", "#include \"a.glsl\"\n#include \"b.glsl\"\n#include \"a.glsl\"\n"},
          {"a.glsl", "a\n"},
          {"b.glsl", "b\n"}},
         "#line 1 1\na\n#line 2 0\n#line 1 2\nb\n#line 3 0\n#line 1 1\na\n#line 4 0\n",
         {"a.glsl", "b.glsl"},
         ""},
        {"words that only begin like the directive pass through",
         {{"stage.fs", "#includes \"a.glsl\"\n#include_x\n// #include \"a.glsl\"\n"}},
         "#includes \"a.glsl\"\n#include_x\n// #include \"a.glsl\"\n",
         {},
         ""},
        {"eight files deep", Chain(8), ChainText(8), ChainNames(8), ""},
        {"nine files deep",
         Chain(9),
         "",
         {},
         "@/d8.glsl:1: \"d9.glsl\" nests includes deeper than 8"},
        {"a missing include",
         {{"stage.fs", "x\n#include \"missing.glsl\"\n"}},
         "",
         {},
         "@/stage.fs:2: cannot read \"@/missing.glsl\""},
        {"a file that includes itself",
         {{"stage.fs", "#include \"a.glsl\"\n"}, {"a.glsl", "a\n#include \"a.glsl\"\n"}},
         "",
         {},
         "@/a.glsl:2: \"a.glsl\" is already being included (a.glsl -> a.glsl)"},
        {"a cycle through two files",
         {{"stage.fs", "#include \"a.glsl\"\n"},
          {"a.glsl", "#include \"b.glsl\"\n"},
          {"b.glsl", "\n\n#include \"a.glsl\"\n"}},
         "",
         {},
         "@/b.glsl:3: \"a.glsl\" is already being included (a.glsl -> b.glsl -> a.glsl)"},
        {"a parent folder",
         {{"stage.fs", "#include \"../a.glsl\"\n"}},
         "",
         {},
         "@/stage.fs:1: \"../a.glsl\" is not a .glsl file name beside the stage file"},
        {"a sub-folder with a slash",
         {{"stage.fs", "#include \"sub/a.glsl\"\n"}, {"sub/a.glsl", "a\n"}},
         "",
         {},
         "@/stage.fs:1: \"sub/a.glsl\" is not a .glsl file name beside the stage file"},
        {"a sub-folder with a backslash",
         {{"stage.fs", "#include \"sub\\a.glsl\"\n"}, {"sub/a.glsl", "a\n"}},
         "",
         {},
         "@/stage.fs:1: \"sub\\a.glsl\" is not a .glsl file name beside the stage file"},
        {"an absolute path",
         {{"stage.fs", "#include \"/a.glsl\"\n"}},
         "",
         {},
         "@/stage.fs:1: \"/a.glsl\" is not a .glsl file name beside the stage file"},
        {"another stage file",
         {{"stage.fs", "#include \"other.fs\"\n"}, {"other.fs", "a\n"}},
         "",
         {},
         "@/stage.fs:1: \"other.fs\" is not a .glsl file name beside the stage file"},
        {"the extension alone",
         {{"stage.fs", "#include \".glsl\"\n"}},
         "",
         {},
         "@/stage.fs:1: \".glsl\" is not a .glsl file name beside the stage file"},
        {"angle brackets",
         {{"stage.fs", "#include <a.glsl>\n"}},
         "",
         {},
         "@/stage.fs:1: not of the form #include \"name.glsl\""},
        {"no name",
         {{"stage.fs", "#include\n"}},
         "",
         {},
         "@/stage.fs:1: not of the form #include \"name.glsl\""},
        {"text after the name",
         {{"stage.fs", "#include \"a.glsl\" // lights\n"}, {"a.glsl", "a\n"}},
         "",
         {},
         "@/stage.fs:1: not of the form #include \"name.glsl\""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        TempDir folder;
        for (const auto& [name, text] : c.files)
            folder.Write(name, text);
        const std::string prefix = folder.Path().string() + "\\";
        // Replaces each "@/", since one error can hold two paths. The search restarts from the
        // front, so it ends only as long as the prefix itself holds no "@/".
        const auto expand = [&](std::string text)
        {
            for (auto at = text.find("@/"); at != std::string::npos; at = text.find("@/"))
                text.replace(at, 2, prefix);
            return text;
        };

        EngineLogCapture log;
        const ShaderSource source = ReadShaderSource(StoredPath(folder, "stage.fs"));
        // The stage file is listed even when the set is refused. A failed ASSERT ends the whole
        // test, so later rows would not run.
        ASSERT_FALSE(source.mFiles.empty());
        EXPECT_EQ(source.mFiles[0], StoredPath(folder, "stage.fs"));
        if (c.error.empty())
        {
            EXPECT_TRUE(source.mGood);
            EXPECT_TRUE(log.Lines().empty());
            EXPECT_EQ(source.mText, c.text);
            ASSERT_EQ(source.mFiles.size(), c.numbered.size() + 1);
            for (std::size_t i = 0; i < c.numbered.size(); ++i)
                EXPECT_EQ(source.mFiles[i + 1], StoredPath(folder, c.numbered[i]));
        }
        else
        {
            EXPECT_FALSE(source.mGood);
            EXPECT_EQ(source.mText, "");
            // The size and the count together mean that this error was logged and nothing else.
            // The size check also guards Lines()[0] in the failure message.
            ASSERT_EQ(log.Lines().size(), 1u);
            EXPECT_EQ(log.Count(spdlog::level::err,
                                "ERROR::SHADER::COULD_NOT_INCLUDE: " + expand(c.error)),
                      1)
                << log.Lines()[0].mText;
        }
    }
}

// A stage file that cannot be opened has its own message, not the include one, and the size check
// rules out a second line. The blank in "OPEN_ FILE" is part of the compared text.
TEST(ShaderIncludes, AMissingStageFileLogsTheOpenErrorOnly)
{
    TempDir folder;
    EngineLogCapture log;
    const ShaderSource source = ReadShaderSource(StoredPath(folder, "missing.fs"));
    EXPECT_FALSE(source.mGood);
    EXPECT_EQ(source.mText, "");
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Count(spdlog::level::err,
                        "ERROR::SHADER::COULD_NOT_OPEN_ FILE: " + StoredPath(folder, "missing.fs")),
              1);
}

namespace
{

constexpr const char* kVertex = "#version 330 core\n"
                                "layout (location = 4) in vec3 a_position;\n"
                                "void main() { gl_Position = vec4(a_position, 1.0); }\n";

std::string InfoLog(unsigned shader)
{
    char log[2048] = {};
    glGetShaderInfoLog(shader, sizeof(log), nullptr, log);
    return log;
}

class ShaderIncludeCompile : public GLTest
{
};

} // namespace

// The driver numbers an error inside an included file by that file's source number and its own
// line, and an error in the stage file after an include by the stage file's line.
TEST_F(ShaderIncludeCompile, ErrorsPointAtTheFileAndLineTheyAreOn)
{
    TempDir folder;
    folder.Write("colour.glsl", "uniform vec3 u_color;\n"
                                "\n"
                                "vec3 Broken() { return undeclaredInInclude; }\n");
    folder.Write("stage.fs", "#version 330 core\n"
                             "out vec4 FragColor;\n"
                             "#include \"colour.glsl\"\n"
                             "\n"
                             "void main() { FragColor = vec4(undeclaredInStage); }\n");
    EngineLogCapture log;
    Shader shader;
    // CompileStage returns the shader object even when compiling fails, so the test can query it
    // and has to delete it.
    const unsigned stage = shader.CompileStage(GL_FRAGMENT_SHADER, StoredPath(folder, "stage.fs"));
    GLint status = GL_TRUE;
    glGetShaderiv(stage, GL_COMPILE_STATUS, &status);
    EXPECT_EQ(status, GL_FALSE);
    const std::string info = InfoLog(stage);
    // Mesa writes "source:line(column): error: ...".
    EXPECT_NE(info.find("1:3("), std::string::npos) << info;
    // The bracket ends the number, so an error on a line such as 50 does not match.
    EXPECT_NE(info.find("0:5("), std::string::npos) << info;
    EXPECT_EQ(log.Count(spdlog::level::err, "source 1: " + StoredPath(folder, "colour.glsl")), 1);
    glDeleteShader(stage);
}

// An include that goes missing fails the build as a missing stage does; a reload then keeps
// the program it had, and once the file is back a reload takes it up.
TEST_F(ShaderIncludeCompile, AMissingIncludeFailsTheBuildAndAReloadKeepsTheOldProgram)
{
    TempDir folder;
    folder.Write("a.vs", kVertex);
    folder.Write("colour.glsl", "vec3 Colour() { return vec3(1.0, 0.0, 0.0); }\n");
    folder.Write("a.fs", "#version 330 core\n"
                         "out vec4 FragColor;\n"
                         "#include \"colour.glsl\"\n"
                         "void main() { FragColor = vec4(Colour(), 1.0); }\n");
    const std::string vertex = StoredPath(folder, "a.vs");
    const std::string fragment = StoredPath(folder, "a.fs");
    Shader good;
    good.Load(0, "probe", vertex, fragment, "");
    ASSERT_TRUE(good.IsUsable());

    std::filesystem::remove(folder.Path() / "colour.glsl");
    const std::string missing = "ERROR::SHADER::COULD_NOT_INCLUDE: " + fragment +
                                ":3: cannot read \"" + StoredPath(folder, "colour.glsl") + "\"";
    {
        EngineLogCapture log;
        Shader broken;
        broken.Load(1, "broken", vertex, fragment, "");
        EXPECT_FALSE(broken.IsUsable());
        EXPECT_EQ(log.Count(spdlog::level::err, missing), 1);
        EXPECT_EQ(log.Count(spdlog::level::err, "ERROR::SHADER::COULD_NOT_LINK_PROGRAM"), 1);
        // A failed link can still leave a program object in mProgram, so it is deleted here; GL
        // ignores a 0.
        glDeleteProgram(broken.mProgram);
    }
    {
        EngineLogCapture log;
        const unsigned before = good.mProgram;
        good.Reload();
        EXPECT_EQ(good.mProgram, before);
        EXPECT_TRUE(good.IsUsable());
        EXPECT_EQ(log.Count(spdlog::level::err, missing), 1);
    }
    folder.Write("colour.glsl", "vec3 Colour() { return vec3(0.0, 1.0, 0.0); }\n");
    const unsigned before = good.mProgram;
    good.Reload();
    // GL may hand out a deleted name again, so this check relies on the new program being made
    // while the old one still exists.
    EXPECT_NE(good.mProgram, before);
    EXPECT_TRUE(good.IsUsable());
    glDeleteProgram(good.mProgram);
    TolvekTest::ExpectNoGLError();
}

// Every stage file of the assets, expanded as the engine expands it, passes the reference
// validator; the include files are not stages of their own.
TEST(ShaderStageFiles, PassTheValidatorAsTheEngineExpandsThem)
{
    const std::map<std::string, std::string> stages = {
        {".vs", "vert"}, {".fs", "frag"}, {".gs", "geom"}};
    const std::filesystem::path shaders =
        std::filesystem::path(TOLVEK_SOURCE_DIR) / "Assets" / "Shaders";
    TempDir expanded;
    int checked = 0;
    for (const auto& entry : std::filesystem::directory_iterator(shaders))
    {
        const std::string name = entry.path().filename().string();
        const std::string extension = entry.path().extension().string();
        if (extension == ".glsl")
            continue;
        const auto stage = stages.find(extension);
        // An unknown extension fails the test but the loop goes on, so the other files are still
        // checked. The listing is not recursive, and a sub-folder without an extension would be
        // reported here too.
        if (stage == stages.end())
        {
            ADD_FAILURE() << "not a stage file: " << name;
            continue;
        }
        SCOPED_TRACE(name);
        const ShaderSource source = ReadShaderSource(entry.path().string());
        ASSERT_TRUE(source.mGood);
        const std::filesystem::path file = expanded.Write(name, source.mText);
        // -S names the stage outright. The quotes keep paths with spaces whole, and 2>&1 is needed
        // because popen reads standard output alone.
        const std::string command = std::string("\"") + GLSLANG_VALIDATOR + "\" -S " +
                                    stage->second + " \"" + file.string() + "\" 2>&1";
        FILE* pipe = popen(command.c_str(), "r");
        ASSERT_NE(pipe, nullptr) << command;
        std::string output;
        char buffer[512];
        // Read to the end before pclose, so the validator can finish writing and its full messages
        // reach the failure text.
        while (std::fgets(buffer, sizeof(buffer), pipe))
            output += buffer;
        // Validator messages carry source numbers, so a failure also prints which file each number
        // stands for.
        std::string numbers;
        for (std::size_t i = 0; i < source.mFiles.size(); ++i)
            numbers += "source " + std::to_string(i) + ": " + source.mFiles[i] + "\n";
        // pclose gives the shell's exit status, so a validator that cannot be started fails here
        // as well.
        EXPECT_EQ(pclose(pipe), 0) << output << numbers;
        ++checked;
    }
    EXPECT_GT(checked, 0) << "no stage files in " << shaders;
}
