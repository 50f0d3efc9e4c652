#pragma once

#include "engine/graphics/Mesh.h"

#include <vector>

namespace TolvekEngine
{

// Treats the meshes as one model: centres their vertex positions on the box around them and
// the origin, and scales them uniformly so that the box's diagonal becomes 2. An axis of
// extent 0 keeps its coordinates; a box of diagonal 0 leaves the positions as they are.
void NormalizePositions(const std::vector<Mesh*>& meshes);

// The box around every vertex position of the meshes and the origin.
void PositionBounds(const std::vector<const Mesh*>& meshes, float3& minimum, float3& maximum);

} // namespace TolvekEngine
