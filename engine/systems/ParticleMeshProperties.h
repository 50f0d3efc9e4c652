#pragma once

#include "engine/core/math/MathTypes.h"

namespace TolvekEngine
{

// One particle instance in the particle renderer's instance buffer: its model matrix (the
// columns at locations 0 to 3) and a four-float value of its own (location 5). It brings no
// attribute layout: the particle renderer's Init sets one up.
struct ParticleMeshProperties
{
    float4x4 mModelMatrix;
    float4 mValue;
};
static_assert(sizeof(ParticleMeshProperties) == 80, "the record is the instance buffer's layout");

} // namespace TolvekEngine
