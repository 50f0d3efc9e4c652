#pragma once

#include "engine/core/math/MathTypes.h"

#include <cstdint>
#include <vector>

namespace TolvekEngine
{

// A triangle mesh handed to the navigation builder: three indices per triangle.
struct NavInputMesh
{
    std::vector<float3> mVertices;
    std::vector<int32_t> mIndices;
    float3 mBoundsMin;
    float3 mBoundsMax;
};

// The box of side 1 centred on the origin, two triangles per face; obstacle boxes are this mesh
// scaled, turned and moved into place. Its bounds are left zero.
NavInputMesh MakeUnitBoxMesh();

} // namespace TolvekEngine
