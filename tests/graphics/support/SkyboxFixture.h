#pragma once

// Skybox files of six solid-coloured 4 x 4 faces in a temporary folder, for the tests that
// check which face shows where.

#include "engine/core/math/MathTypes.h"
#include "tests/support/ShellSupport.h"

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

private:
    TempDir mFolder;
};

} // namespace TolvekTest
