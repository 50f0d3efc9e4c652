/*
 * Fits a set of meshes into a common size by moving and scaling their vertex positions in place.
 * PositionBounds walks every vertex to find one box, and NormalizePositions then maps each
 * position from that box to one centred on the origin. Axis lets the same arithmetic run over x, y
 * and z by number.
 */
#include "engine/graphics/NormalizePositions.h"

#include <algorithm>
#include <cmath>

namespace TolvekEngine
{
namespace
{

float& Axis(float3& v, int axis)
{
    return axis == 0 ? v.x : (axis == 1 ? v.y : v.z);
}

float Axis(const float3& v, int axis)
{
    return axis == 0 ? v.x : (axis == 1 ? v.y : v.z);
}

} // namespace

void PositionBounds(const std::vector<const Mesh*>& meshes, float3& minimum, float3& maximum)
{
    // Starting from zero rather than from the first vertex is what puts the origin in the box, and
    // gives an empty list a box of size 0.
    minimum = float3{};
    maximum = float3{};
    for (const Mesh* mesh : meshes)
    {
        for (const MeshVertex& vertex : mesh->mVertices)
        {
            minimum = {std::min(minimum.x, vertex.mPosition.x),
                       std::min(minimum.y, vertex.mPosition.y),
                       std::min(minimum.z, vertex.mPosition.z)};
            maximum = {std::max(maximum.x, vertex.mPosition.x),
                       std::max(maximum.y, vertex.mPosition.y),
                       std::max(maximum.z, vertex.mPosition.z)};
        }
    }
}

void NormalizePositions(const std::vector<Mesh*>& meshes)
{
    float3 minimum;
    float3 maximum;
    PositionBounds({meshes.begin(), meshes.end()}, minimum, maximum);
    const float3 extent{maximum.x - minimum.x, maximum.y - minimum.y, maximum.z - minimum.z};
    const float diagonal =
        std::sqrt(extent.x * extent.x + extent.y * extent.y + extent.z * extent.z);
    // A model with every vertex at the origin has nothing to scale.
    if (diagonal <= 0.0f)
        return;
    for (Mesh* mesh : meshes)
    {
        for (MeshVertex& vertex : mesh->mVertices)
        {
            for (int axis = 0; axis < 3; ++axis)
            {
                // An axis of extent 0 (a flat model in a plane through the origin) has every
                // coordinate 0 already; the factor would be 0 / 0.
                const float e = Axis(extent, axis);
                if (e == 0.0f)
                    continue;
                float& c = Axis(vertex.mPosition, axis);
                // The factor reduces to 2 / diagonal on each axis, which keeps proportions.
                // Extents 3, 4, 0 from the origin give diagonal 5 and factor 0.4, so x = 3 becomes
                // (3 - 1.5) * 0.4 = 0.6.
                c = (c - (Axis(minimum, axis) + e * 0.5f)) * ((e / diagonal) / e * 2.0f);
            }
        }
    }
}

} // namespace TolvekEngine
