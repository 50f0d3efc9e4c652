#pragma once

#include "engine/core/math/MathTypes.h"
#include "engine/systems/navigation/NavCompactHeightfield.h"
#include "engine/systems/navigation/NavContourSet.h"
#include "engine/systems/navigation/NavGraph.h"
#include "engine/systems/navigation/NavHeightfield.h"
#include "engine/systems/navigation/NavPolyMesh.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace TolvekEngine
{

// One gathered navigation volume: its entity, its box and the obstacles inside it.
struct NavVolumeRecord
{
    int32_t mEntity = -1;
    float3 mBoundsMin;
    float3 mBoundsMax;
    std::vector<int32_t> mObstacles;
};

// One built navigation volume with every stage's result. mVertices keeps the graph vertices of
// its triangles alive.
struct NavVolume
{
    // The box corners: the four bottom ones (min.x, min.z), (min.x, max.z), (max.x, max.z),
    // (max.x, min.z), then the four top ones in the same order.
    std::vector<float3> mCorners;
    std::unique_ptr<NavHeightfield> mHeightfield;
    std::unique_ptr<NavCompactHeightfield> mCompactHeightfield;
    std::unique_ptr<NavContourSet> mContours;
    std::vector<NavRegion> mRegions;
    std::unique_ptr<NavPolyMesh> mPolyMesh;
    std::unique_ptr<std::vector<NavTriangle>> mTriangles;
    std::vector<std::shared_ptr<NM_Vertex>> mVertices;
};

} // namespace TolvekEngine
