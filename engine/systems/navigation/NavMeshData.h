#pragma once

#include "engine/core/math/MathTypes.h"
#include "engine/systems/navigation/NavVertexPool.h"
#include "engine/systems/navigation/NavVolume.h"
#include "engine/systems/navigation/SparseSet.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace TolvekEngine
{

// The navigation mesh of the scene between builds: the gathered volumes, the built ones, the
// volumes waiting for a rebuild and how far the first build has come. Volumes are keyed by
// their entity; slot order is the order builds and searches visit them.
class NavMeshData
{
public:
    explicit NavMeshData(NavVertexPool& vertexPool);

    // A record for every entity with a GhostObject and a NavMeshBoxVolume, in view order.
    void GatherVolumes();
    // The record of one volume entity afresh; nothing when it has no GhostObject.
    void GatherVolume(int32_t volume);
    // Builds the volume in slot mBuildCursor and moves the cursor on; true when that was the
    // last one, after the triangles have been linked ("Setting up triangles").
    bool BuildStep();
    // Rebuilds every pending volume in order (its record moves to the last slot), prunes the
    // vertex pool, links the triangles and empties the pending list.
    void RebuildPending();
    // Joins the graph nodes of every triangle's corners.
    void LinkTriangles();
    // The first volume whose ghost overlaps the requester, else the volume with the corner
    // nearest to position; -1 when no volume is built.
    int32_t FindVolumeFor(int32_t requester, const float3& position) const;

    SparseSet<std::unique_ptr<NavVolume>> mBuilt;
    SparseSet<std::unique_ptr<NavVolumeRecord>> mVolumes;
    std::vector<int32_t> mPendingVolumes;
    int32_t mBuildCursor = 0;

private:
    std::unique_ptr<NavVolumeRecord> MakeRecord(int32_t volume) const;
    std::unique_ptr<NavVolume> BuildVolume(const NavVolumeRecord& record);
    void StoreBuilt(int32_t volume, std::unique_ptr<NavVolume> built);

    NavVertexPool& mVertexPool;
};

// Whether an entity counts as level geometry: a rigid body with a live Bullet body that takes
// contacts, and no Tags, ParticleComponent, AIStateComponent, BacteriaScript,
// CellBehaviourScript or LightComponent.
bool IsNavObstacle(int32_t entity);

} // namespace TolvekEngine
