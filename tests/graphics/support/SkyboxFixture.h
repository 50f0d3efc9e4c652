#pragma once

// Skybox files in a temporary folder: six solid-coloured 4 x 4 faces, for the tests that check
// which face shows where, or faces coloured texel by texel.

#include "engine/core/math/MathTypes.h"
#include "tests/support/ShellSupport.h"

#include <functional>
#include <string>

namespace TolvekTest
{

class SkyboxFixture
{
public:
    // The face colours in face order: right, left, top, bottom, front, back.
    static const float4 kFaceColours[6];

    // Writes the faces and "<name>.skybox"; with missingFace the top face's file is absent.
    // Returns the skybox file's path.
    std::string Write(const std::string& name, bool missingFace);

    // The colour of texel (x, y), counted from the file's first row, of face 0 to 5.
    using FaceTexels = std::function<float4(int face, int x, int y)>;
    // Writes "<name>.skybox" and six size x size faces coloured texel by texel. Returns the
    // skybox file's path.
    std::string WriteFaces(const std::string& name, int size, const FaceTexels& texels);

private:
    std::string WriteSkybox(const std::string& name, int size, const FaceTexels& texels,
                            int missingFace);

    TempDir mFolder;
};

} // namespace TolvekTest
