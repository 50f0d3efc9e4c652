#pragma once

#include "engine/systems/navigation/NavInputMesh.h"
#include "engine/systems/navigation/NavVertexPool.h"
#include "engine/systems/navigation/NavVolume.h"

#include <memory>
#include <vector>

namespace TolvekEngine
{

class NavMeshData;

// One build of one volume, discarded afterwards: obstacle meshes in world space go in, the
// walkable triangles and their graph vertices come out in mResult.
class NavMeshBuilder
{
public:
    NavMeshBuilder(const NavVolumeRecord& record, NavVertexPool& vertexPool,
                   NavMeshData* data = nullptr);

    // Appends the unit box to the input meshes; obstacle boxes are made from it.
    void AddUnitBox();

    // One world-space box mesh per obstacle of the record whose body is a box: the unit box
    // scaled to the Bullet box, turned by the Transform's rotation and centred on the body's
    // world origin. Other shapes are left out.
    void CollectObstacleMeshes();

    // Runs the chain over the record's bounds and mObstacleMeshes (for a scene build, one
    // with a NavMeshData, CollectObstacleMeshes fills them first): voxels, walkable spans and
    // their distance field, regions and contours, polygons, triangles. A volume whose bounds are
    // not finite or that would need more than 4,194,304 columns or 16,777,216 voxels is left
    // empty, with an error line.
    void Build();

    // Fills the result's heightfield with the solid spans of the obstacle meshes; false (and the
    // heightfield left empty) when they would need more than 16,777,216 voxels.
    bool Voxelise();

    static constexpr double kMaxColumns = 4194304.0;
    static constexpr double kMaxVoxels = 16777216.0;

    const NavVolumeRecord& mRecord;
    std::unique_ptr<NavVolume> mResult;
    NavMeshData* mData = nullptr;
    std::vector<NavInputMesh> mInputMeshes;
    std::vector<NavInputMesh> mObstacleMeshes;

private:
    NavVertexPool& mVertexPool;
};

} // namespace TolvekEngine
