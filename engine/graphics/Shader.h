#pragma once

#include "engine/core/math/MathTypes.h"

#include <string>
#include <string_view>

namespace TolvekEngine
{

// The "#version" rewrite of a stage source: the 12 characters from the first "#version" on
// (fewer where the source ends sooner) become "#version " + major + minor + "0", so a line
// "#version 330 core" reads "#version 450 core" on a 4.5 context. A source without the
// directive comes back unchanged.
std::string RewriteVersionDirective(std::string_view source, int major, int minor);

// One slot of the shader table: a GL program built from a vertex, a fragment and an optional
// geometry stage file. The record owns its program; the render engine deletes it at shutdown.
class Shader
{
public:
    // Stores index, name and the three paths (geometry empty for none), then compiles the
    // stages and links the program. Failures are logged; the slot keeps its record and
    // whatever program the link produced, and reads unusable until a good link.
    void Load(int index, const std::string& name, const std::string& vertexPath,
              const std::string& fragmentPath, const std::string& geometryPath);
    // Reads one stage file with its includes expanded (ShaderSource.h), rewrites it to the
    // context's version and compiles it; the shader object comes back even when reading or
    // compiling failed (logged, the file table too when the stage has includes).
    unsigned CompileStage(unsigned stageType, const std::string& path);
    // Links the stages (geometry 0 for none) into a new program stored in mProgram; after a
    // good link every sampler points at the default unit of its kind. Returns the link status.
    bool Link(unsigned vertex, unsigned fragment, unsigned geometry);
    // Builds the program again from the stored paths. The new program replaces the old one
    // only when every stage compiled and the link succeeded; otherwise the old one stays.
    void Reload();

    // Each looks the name up on mProgram at every call; the caller has made the program
    // current. A name the program does not declare is ignored.
    void SetVec3(const float3& value, const std::string& name) const;
    void SetFloat(float value, const std::string& name) const;
    void SetInt(int value, const std::string& name) const;
    void SetMat4(const float4x4& value, const std::string& name) const;

    // Whether the slot holds a linked program that passes may use and set uniforms on.
    bool IsUsable() const { return mProgram != 0 && mLinked; }

    unsigned mProgram = 0;
    std::string mVertexPath;
    std::string mFragmentPath;
    std::string mGeometryPath;
    std::string mName;
    int mIndex = 0;
    bool mLinked = false;

private:
    // Compiles every stage with a path and links them into a fresh program. Returns the
    // program (0 when nothing could be made) and whether every stage compiled and linked.
    unsigned Build(bool& good);
};

// Texture units that always hold a 1x1 default texture, so that every sampler of a program
// reads a texture of its own kind: 2D kinds on unit 0, cube maps on unit 1.
inline constexpr int kDefault2DTextureUnit = 0;
inline constexpr int kDefaultCubeTextureUnit = 1;

} // namespace TolvekEngine
