#pragma once

// World-space box meshes and one-call volume builds for the navigation tests and benchmark
// (header only, so the benchmark needs no test framework).

#include "engine/systems/navigation/NavMeshBuilder.h"

#include <memory>
#include <vector>

namespace TolvekTest
{

// The unit box stretched over the box from min to max.
inline TolvekEngine::NavInputMesh MakeBox(const float3& min, const float3& max)
{
    TolvekEngine::NavInputMesh mesh = TolvekEngine::MakeUnitBoxMesh();
    const float3 centre{(min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f, (min.z + max.z) * 0.5f};
    const float3 size{max.x - min.x, max.y - min.y, max.z - min.z};
    for (float3& v : mesh.mVertices)
    {
        v = {centre.x + v.x * size.x, centre.y + v.y * size.y, centre.z + v.z * size.z};
    }
    mesh.mBoundsMin = min;
    mesh.mBoundsMax = max;
    return mesh;
}

// Runs the whole chain for a volume with those bounds over those obstacle meshes.
inline std::unique_ptr<TolvekEngine::NavVolume>
BuildVolume(const float3& min, const float3& max, std::vector<TolvekEngine::NavInputMesh> meshes,
            TolvekEngine::NavVertexPool& pool)
{
    TolvekEngine::NavVolumeRecord record;
    record.mEntity = 1;
    record.mBoundsMin = min;
    record.mBoundsMax = max;
    TolvekEngine::NavMeshBuilder builder(record, pool);
    builder.AddUnitBox();
    builder.mObstacleMeshes = std::move(meshes);
    builder.Build();
    return std::move(builder.mResult);
}

// The index of the span at cell (x, z) whose top is top, -1 when there is none.
inline int32_t FindSpan(const TolvekEngine::NavCompactHeightfield& field, int32_t x, int32_t z,
                        float top)
{
    for (size_t i = 0; i < field.mSpans.size(); ++i)
    {
        const TolvekEngine::NavCompactSpan& s = field.mSpans[i];
        if (s.mX == x && s.mZ == z && s.mTop == top)
        {
            return static_cast<int32_t>(i);
        }
    }
    return -1;
}

} // namespace TolvekTest
