/*
 * Turns the scene's navigation volumes into one linked path graph and renews parts of it on
 * demand. GatherVolumes records bounds and obstacles in mVolumes, BuildStep builds one record per
 * call into mBuilt, and LinkTriangles joins the corner nodes once the last is done. RebuildPending
 * repeats these steps for the volumes in mPendingVolumes. Both maps are keyed by the volume's
 * entity, and all builds draw on the same mVertexPool, through which volumes can share vertices
 * and so connect.
 */
#include "engine/systems/navigation/NavMeshData.h"

#include "engine/core/Logger.h"
#include "engine/core/components/Components.h"
#include "engine/core/ecs/ECSWorld.h"
#include "engine/systems/navigation/NavMeshBuilder.h"

// The collision flags of a body.
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

namespace TolvekEngine
{

namespace
{

EntityRegistry& Registry()
{
    return ECSWorld::GetInstance().mRegistry;
}

bool HasGhost(int32_t entity)
{
    return Registry().HasComponent<GhostObject>(entity) &&
           Registry().GetComponent<GhostObject>(entity).OwnGhost() != nullptr;
}

// The entities overlapping the volume's ghost; empty when it has none.
std::vector<int> Overlapping(int32_t volume)
{
    if (!HasGhost(volume))
    {
        return {};
    }
    return Registry().GetComponent<GhostObject>(volume).GetOverlappingEntities();
}

float Distance(const float3& a, const float3& b)
{
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

} // namespace

// An obstacle needs a live Bullet body that responds to contacts, since one without response lets
// others pass through it. A single excluded component or script is then enough to rule the entity
// out.
bool IsNavObstacle(int32_t entity)
{
    EntityRegistry& registry = Registry();
    if (!registry.HasComponent<RigidBody>(entity))
    {
        return false;
    }
    const btRigidBody* body = registry.GetComponent<RigidBody>(entity).OwnBody();
    if (body == nullptr ||
        (body->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) != 0)
    {
        return false;
    }
    // A particle's body meets only ghosts and lives a moment: baked in, the debris of a burst
    // caught by the next re-bake would stand as solid boxes in the way of every cell.
    return !registry.HasComponent<Tags>(entity) &&
           !registry.HasComponent<ParticleComponent>(entity) &&
           !registry.HasComponent<AIStateComponent>(entity) &&
           !registry.HasScriptByName(entity, "class BacteriaScript") &&
           !registry.HasScriptByName(entity, "class CellBehaviourScript") &&
           !registry.HasComponent<LightComponent>(entity);
}

NavMeshData::NavMeshData(NavVertexPool& vertexPool) : mVertexPool(vertexPool) {}

// The volume must have a GhostObject, which is fetched here unchecked; both callers make sure of
// it. If the component has no ghost of its own, the record simply lists no obstacles.
std::unique_ptr<NavVolumeRecord> NavMeshData::MakeRecord(int32_t volume) const
{
    auto record = std::make_unique<NavVolumeRecord>();
    record->mEntity = volume;
    const GhostAabb box = Registry().GetComponent<GhostObject>(volume).GetAabb();
    record->mBoundsMin = box.mMin;
    record->mBoundsMax = box.mMax;
    for (const int entity : Overlapping(volume))
    {
        if (IsNavObstacle(entity))
        {
            record->mObstacles.push_back(entity);
        }
    }
    return record;
}

void NavMeshData::GatherVolumes()
{
    EntityRegistry& registry = Registry();
    // The view is requested only when both component lists exist.
    if (registry.GetComponentList<GhostObject>() == nullptr ||
        registry.GetComponentList<NavMeshBoxVolume>() == nullptr)
    {
        return;
    }
    const auto view = registry.GetView<GhostObject, NavMeshBoxVolume>();
    for (auto it = view.begin(); it != view.end(); ++it)
    {
        const int32_t volume = *it;
        const int32_t slot = mVolumes.Insert(volume);
        if (slot >= 0)
        {
            mVolumes.Value(slot) = MakeRecord(volume);
        }
    }
}

void NavMeshData::GatherVolume(int32_t volume)
{
    if (!Registry().HasComponent<GhostObject>(volume))
    {
        return;
    }
    const int32_t slot = mVolumes.Insert(volume);
    if (slot >= 0)
    {
        mVolumes.Value(slot) = MakeRecord(volume);
    }
}

std::unique_ptr<NavVolume> NavMeshData::BuildVolume(const NavVolumeRecord& record)
{
    // The builder keeps a reference to the record, which is fine as it lives only for this call.
    NavMeshBuilder builder(record, mVertexPool, this);
    builder.AddUnitBox();
    builder.Build();
    // The result is a member and not a local variable, so it has to be moved explicitly.
    return std::move(builder.mResult);
}

void NavMeshData::StoreBuilt(int32_t volume, std::unique_ptr<NavVolume> built)
{
    // A volume that is already present is replaced in its slot, and the assignment frees the old
    // build.
    if (std::unique_ptr<NavVolume>* present = mBuilt.Find(volume))
    {
        *present = std::move(built);
        return;
    }
    const int32_t slot = mBuilt.Insert(volume);
    if (slot >= 0)
    {
        mBuilt.Value(slot) = std::move(built);
    }
}

// Returns true only from the call that builds the last volume. With the cursor at 0 and three
// volumes, successive calls give false, false, true and then false; with no volumes the answer is
// false from the start, so false does not mean that work remains.
bool NavMeshData::BuildStep()
{
    if (mBuildCursor < 0 || mBuildCursor >= mVolumes.Count())
    {
        return false;
    }
    const NavVolumeRecord& record = *mVolumes.Value(mBuildCursor);
    StoreBuilt(record.mEntity, BuildVolume(record));
    ++mBuildCursor;
    if (mBuildCursor < mVolumes.Count())
    {
        return false;
    }
    TV_ENGINE_LOG()->info("Setting up triangles");
    // Linking waits for the last volume so that one pass covers every triangle.
    LinkTriangles();
    return true;
}

void NavMeshData::RebuildPending()
{
    for (const int32_t volume : mPendingVolumes)
    {
        // The old build goes before the pruning because a volume keeps its vertices alive.
        mBuilt.Remove(volume);
        mVertexPool.PruneVertices();
        mVolumes.Remove(volume);
        // The record is made afresh to pick up the present bounds and obstacles. If the entity has
        // lost its GhostObject, nothing is gathered, the lookup below fails and the volume stays
        // removed.
        GatherVolume(volume);
        if (const std::unique_ptr<NavVolumeRecord>* record = mVolumes.Find(volume))
        {
            StoreBuilt(volume, BuildVolume(**record));
        }
    }
    // One pass over all volumes after the loop also ties new nodes to those of untouched volumes;
    // links that already exist are skipped by AddNeighbour.
    LinkTriangles();
    mPendingVolumes.clear();
}

void NavMeshData::LinkTriangles()
{
    for (int32_t slot = 0; slot < mBuilt.Count(); ++slot)
    {
        const std::unique_ptr<NavVolume>& volume = mBuilt.Value(slot);
        if (!volume || !volume->mTriangles)
        {
            continue;
        }
        for (const NavTriangle& triangle : *volume->mTriangles)
        {
            const std::shared_ptr<AStarNode>& a = triangle.mCorners[0]->mNode;
            const std::shared_ptr<AStarNode>& b = triangle.mCorners[1]->mNode;
            const std::shared_ptr<AStarNode>& c = triangle.mCorners[2]->mNode;
            // Six calls make three two-way links. An edge shared by two triangles is asked for
            // twice, and the second request changes nothing.
            a->AddNeighbour(b);
            a->AddNeighbour(c);
            b->AddNeighbour(a);
            b->AddNeighbour(c);
            c->AddNeighbour(a);
            c->AddNeighbour(b);
        }
    }
}

// A volume whose ghost overlaps the requester wins at once, built or not, even after a nearer
// corner was found in an earlier slot. Otherwise the built volume with the nearest corner is
// chosen, and -1 means there was neither. Corners count, not faces: beside the middle of a side
// 100 long, the nearest corner is at least 50 away, so a small volume with a corner 20 away is
// preferred.
int32_t NavMeshData::FindVolumeFor(int32_t requester, const float3& position) const
{
    int32_t candidate = -1;
    float best = 0.0f;
    for (int32_t slot = 0; slot < mVolumes.Count(); ++slot)
    {
        const int32_t volume = mVolumes.Key(slot);
        const std::vector<int> overlapping = Overlapping(volume);
        if (std::find(overlapping.begin(), overlapping.end(), requester) != overlapping.end())
        {
            return volume;
        }
        const std::unique_ptr<NavVolume>& built = mBuilt.Get(volume);
        if (!built)
        {
            continue;
        }
        for (const float3& corner : built->mCorners)
        {
            const float distance = Distance(corner, position);
            // The first corner is taken whatever its distance; on a tie the earlier one stays.
            if (candidate < 0 || distance < best)
            {
                candidate = volume;
                best = distance;
            }
        }
    }
    return candidate;
}

} // namespace TolvekEngine
