#include "engine/graphics/Shader.h"

#include "engine/core/Logger.h"
#include "engine/graphics/GLContext.h"
#include "engine/graphics/ShaderSource.h"

#include <glad/gl.h>

#include <vector>

namespace TolvekEngine
{
namespace
{

// The drivers' info logs are read up to this many characters.
constexpr GLsizei kInfoLogLength = 512;

// An info log without the line end the drivers put after their last message.
std::string TrimmedLog(const char* text)
{
    std::string log(text);
    while (!log.empty() && (log.back() == '\n' || log.back() == '\r'))
        log.pop_back();
    return log;
}

bool Compiled(GLuint shader)
{
    GLint status = GL_FALSE;
    if (shader != 0)
        glGetShaderiv(shader, GL_COMPILE_STATUS, &status);
    return status == GL_TRUE;
}

// The default unit of a sampler type; -1 for the kinds the engine does not use.
int DefaultUnitOf(GLenum samplerType)
{
    switch (samplerType)
    {
    case GL_SAMPLER_2D:
    case GL_SAMPLER_2D_SHADOW:
        return kDefault2DTextureUnit;
    case GL_SAMPLER_CUBE:
    case GL_SAMPLER_CUBE_SHADOW:
        return kDefaultCubeTextureUnit;
    default:
        return -1;
    }
}

// Every sampler of a freshly linked program starts on the default unit of its kind: a sampler
// left at unit 0 whatever its kind would put a 2D and a cube sampler on one unit, and Mesa
// refuses such draws.
void PointSamplersAtDefaults(GLuint program)
{
    GLint count = 0;
    glGetProgramiv(program, GL_ACTIVE_UNIFORMS, &count);
    glUseProgram(program);
    for (GLint i = 0; i < count; ++i)
    {
        char name[256];
        GLsizei length = 0;
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(program, static_cast<GLuint>(i), sizeof(name), &length, &size, &type,
                           name);
        const int unit = DefaultUnitOf(type);
        if (unit < 0 || size <= 0)
            continue;
        const std::vector<GLint> units(static_cast<std::size_t>(size), unit);
        glUniform1iv(glGetUniformLocation(program, name), size, units.data());
    }
}

// A new program from the given stages (0 for an absent one); logs a failed link.
GLuint LinkStages(GLuint vertex, GLuint fragment, GLuint geometry, bool& linked)
{
    const GLuint program = glCreateProgram();
    for (GLuint stage : {vertex, fragment, geometry})
    {
        // Attaching object 0 is a GL error; a stage that was never made is left out.
        if (stage != 0)
            glAttachShader(program, stage);
    }
    glLinkProgram(program);
    GLint status = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &status);
    linked = status == GL_TRUE;
    if (!linked)
    {
        char log[kInfoLogLength] = {};
        glGetProgramInfoLog(program, kInfoLogLength, nullptr, log);
        TV_ENGINE_LOG()->error("ERROR::SHADER::COULD_NOT_LINK_PROGRAM");
        TV_ENGINE_LOG()->error("{0}", TrimmedLog(log));
    }
    else
    {
        PointSamplersAtDefaults(program);
    }
    glUseProgram(0);
    return program;
}

} // namespace

std::string RewriteVersionDirective(std::string_view source, int major, int minor)
{
    std::string text(source);
    const auto at = text.find("#version");
    if (at == std::string::npos)
        return text;
    const std::string directive = "#version " + std::to_string(major) + std::to_string(minor) + "0";
    text.replace(at, 12, directive);
    return text;
}

void Shader::Load(int index, const std::string& name, const std::string& vertexPath,
                  const std::string& fragmentPath, const std::string& geometryPath)
{
    mIndex = index;
    mName = name;
    mVertexPath = vertexPath;
    mFragmentPath = fragmentPath;
    mGeometryPath = geometryPath;

    const GLuint vertex = mVertexPath.empty() ? 0 : CompileStage(GL_VERTEX_SHADER, mVertexPath);
    const GLuint fragment =
        mFragmentPath.empty() ? 0 : CompileStage(GL_FRAGMENT_SHADER, mFragmentPath);
    const GLuint geometry =
        mGeometryPath.empty() ? 0 : CompileStage(GL_GEOMETRY_SHADER, mGeometryPath);
    Link(vertex, fragment, geometry);
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    glDeleteShader(geometry);
}

unsigned Shader::CompileStage(unsigned stageType, const std::string& path)
{
    const ShaderSource source = ReadShaderSource(path);
    const GLVersion& version = ContextVersion();
    const std::string text = RewriteVersionDirective(source.mText, version.mMajor, version.mMinor);

    const GLuint shader = glCreateShader(stageType);
    const char* chars = text.c_str();
    glShaderSource(shader, 1, &chars, nullptr);
    glCompileShader(shader);
    if (!Compiled(shader))
    {
        char log[kInfoLogLength] = {};
        glGetShaderInfoLog(shader, kInfoLogLength, nullptr, log);
        TV_ENGINE_LOG()->error("ERROR::SHADER::COULD_NOT_COMPILE_SHADER: {0}", path);
        TV_ENGINE_LOG()->error("{0}", TrimmedLog(log));
        // The driver's messages name a file by its source number only.
        for (std::size_t i = 1; i < source.mFiles.size(); ++i)
            TV_ENGINE_LOG()->error("source {0}: {1}", i, source.mFiles[i]);
    }
    return shader;
}

bool Shader::Link(unsigned vertex, unsigned fragment, unsigned geometry)
{
    mProgram = LinkStages(vertex, fragment, geometry, mLinked);
    return mLinked;
}

unsigned Shader::Build(bool& good)
{
    const std::string* paths[3] = {&mVertexPath, &mFragmentPath, &mGeometryPath};
    const GLenum types[3] = {GL_VERTEX_SHADER, GL_FRAGMENT_SHADER, GL_GEOMETRY_SHADER};
    GLuint stages[3] = {0, 0, 0};
    bool compiled = true;
    for (int i = 0; i < 3; ++i)
    {
        if (paths[i]->empty())
            continue;
        stages[i] = CompileStage(types[i], *paths[i]);
        compiled = compiled && Compiled(stages[i]);
    }
    bool linked = false;
    const GLuint program = LinkStages(stages[0], stages[1], stages[2], linked);
    for (GLuint stage : stages)
        glDeleteShader(stage);
    good = compiled && linked;
    return program;
}

void Shader::Reload()
{
    TV_ENGINE_LOG()->info("{0}", mVertexPath);
    TV_ENGINE_LOG()->info("{0}", mFragmentPath);
    TV_ENGINE_LOG()->info("{0}", mGeometryPath);
    bool good = false;
    const GLuint program = Build(good);
    if (!good)
    {
        // The slot goes on drawing with what it had rather than with a broken program.
        glDeleteProgram(program);
        TV_ENGINE_LOG()->error("ERROR::SHADER::COULD_NOT_RELOAD: {0} keeps its previous program",
                               mName);
        return;
    }
    if (mProgram != 0)
        glDeleteProgram(mProgram);
    mProgram = program;
    mLinked = true;
    TV_ENGINE_LOG()->info("{0} has been reloaded.", mName);
}

void Shader::SetVec3(const float3& value, const std::string& name) const
{
    if (!IsUsable())
        return;
    const float data[3] = {value.x, value.y, value.z};
    glUniform3fv(glGetUniformLocation(mProgram, name.c_str()), 1, data);
}

void Shader::SetFloat(float value, const std::string& name) const
{
    if (!IsUsable())
        return;
    glUniform1f(glGetUniformLocation(mProgram, name.c_str()), value);
}

void Shader::SetInt(int value, const std::string& name) const
{
    if (!IsUsable())
        return;
    glUniform1i(glGetUniformLocation(mProgram, name.c_str()), value);
}

void Shader::SetMat4(const float4x4& value, const std::string& name) const
{
    if (!IsUsable())
        return;
    glUniformMatrix4fv(glGetUniformLocation(mProgram, name.c_str()), 1, GL_FALSE, value.Data());
}

} // namespace TolvekEngine
