#pragma once

#include "engine/core/math/MathTypes.h"

namespace TolvekEngine
{

// The per-instance record of an instanced static mesh: its model matrix, read by the programs
// as the columns at locations 0 to 3.
struct MeshProperties
{
    float4x4 mModelMatrix;

    // Points locations 0 to 3 (one column each, per instance) at the array buffer bound now,
    // one record per instance.
    static void SetupAttributes();
};
static_assert(sizeof(MeshProperties) == 64, "the record is the instance buffer's layout");

} // namespace TolvekEngine
