/*
 * Runs the navigation mesh through its life: created when play starts, built step by step over
 * several frames, then used for paths and repaired around moved obstacles. Update is the driver,
 * and mCreated separates the building phase from the serving phase. Path requests wait in a queue
 * until the mesh is ready, and each answer goes back through the mAnswerCell callback. A path
 * joins the start and the goal to graph vertices they can see, searches between those vertices and
 * smooths the result.
 */
#include "engine/systems/NavMeshSystem.h"

#include "engine/core/GUITool.h"
#include "engine/core/Logger.h"
#include "engine/core/components/Components.h"
#include "engine/core/ecs/ECSWorld.h"
#include "engine/graphics/DebugDraw.h"
#include "engine/graphics/RenderEngine.h"
#include "engine/systems/PhysicsSystem.h"
#include "engine/systems/navigation/NavPathFinding.h"

// The ghost's world origin.
#include <BulletCollision/CollisionDispatch/btGhostObject.h>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace TolvekEngine
{

namespace
{

// The re-bake timer counts fixed steps, not measured time.
constexpr float kFixedStep = 0.016666668f;
// Graph vertices at least this far from a point are not candidates for it.
constexpr float kMaxVertexDistance = 100.0f;
constexpr float kPipeHeightWindow = 5.0f;
const float4 kTriangleColour{1.0f, 0.0f, 1.0f, 1.0f};

EntityRegistry& Registry()
{
    return ECSWorld::GetInstance().mRegistry;
}

float Distance(const float3& a, const float3& b)
{
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// The nearest vertex with links that point sees, less than 100 away; on equal distances the
// first in list order. Rays go out nearest first and stop at the first clear one, which is the
// vertex a ray to every candidate would choose.
NM_Vertex* NearestVisibleVertex(const std::vector<std::shared_ptr<NM_Vertex>>& vertices,
                                const float3& point, int32_t& rayCasts)
{
    // The raw pointers are good only as long as the caller's vertex list keeps its shared
    // pointers.
    struct Candidate
    {
        float mDistance;
        NM_Vertex* mVertex;
    };
    std::vector<Candidate> candidates;
    for (const std::shared_ptr<NM_Vertex>& vertex : vertices)
    {
        // A vertex without links leads nowhere, so a search starting or ending there could not
        // succeed.
        if (vertex->mNode->mNeighbours.empty())
        {
            continue;
        }
        const float distance = Distance(point, vertex->mPosition);
        if (distance < kMaxVertexDistance)
        {
            candidates.push_back({distance, vertex.get()});
        }
    }
    // The sort has to be stable, or vertices at equal distance could change places and give
    // another path.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate& a, const Candidate& b)
                     { return a.mDistance < b.mDistance; });
    // With candidates at 4, 9 and 30 units and only the first one hidden, two rays are cast and
    // the one at 9 is returned.
    for (const Candidate& candidate : candidates)
    {
        ++rayCasts;
        if (NavSightClear(point, candidate.mVertex->mPosition))
        {
            return candidate.mVertex;
        }
    }
    return nullptr;
}

} // namespace

NavMeshSystem::~NavMeshSystem()
{
    Clear();
}

// The order matters: the stop branch returns early, a requested mesh is created before any step is
// taken, and mWasUnpaused is written last so that the timer code still sees the previous frame's
// value.
void NavMeshSystem::Update()
{
    const auto& gui = TolvekEditor::GUITool::GetInstance();

    DebugDraw();

    if (!gui.mPlaying)
    {
        mSceneChanged = false;
        // The flag also marks that the clean-up below has been done, so it runs once per stop and
        // not in every idle frame.
        if (mCreateRequested)
        {
            return;
        }
        mWasUnpaused = false;
        mCreateRequested = true;
        mCreated = false;
        Clear();
        mRBCCount = 0;
        mWBCCount = 0;
        mPlateletCount = 0;
        mPipePositions.clear();
        // Pipes register again in their Init when play starts; ids may be other entities then.
        mPipeEntities.clear();
        mPathRequests.clear();
        return;
    }

    if (mCreateRequested || mSceneChanged)
    {
        mCreateRequested = false;
        mSceneChanged = false;
        Create();
        // The timer counts down only after the build is finished, so the first re-bake comes a
        // full period after that.
        mRebakeTimer = mRebakePeriod;
    }

    if (mCreated)
    {
        if (!gui.mPaused)
        {
            ServeRequest();
            mRebakeTimer -= kFixedStep;
            // With the default period of 1 this happens after about 60 unpaused frames, whatever
            // time they really took.
            if (mRebakeTimer < 0.0f)
            {
                // If the previous frame was paused, the re-bake is skipped and waits for another
                // whole period.
                if (mWasUnpaused)
                {
                    Rebake();
                }
                mRebakeTimer = mRebakePeriod;
            }
        }
    }
    else if (mData && mData->mVolumes.Count() > 0)
    {
        // The build is outside the pause check, so it goes on while the game is paused.
        if (mData->BuildStep())
        {
            mCreated = true;
            TV_ENGINE_LOG()->info("[NAVMESH] NavMesh created successfully");
        }
    }

    mWasUnpaused = !(gui.mPlaying && gui.mPaused);
}

void NavMeshSystem::ServeRequest()
{
    if (mPathRequests.empty())
    {
        return;
    }
    // Copied, because pop_front destroys the element a reference would point to.
    const PathRequest request = mPathRequests.front();
    mPathRequests.pop_front();
    // The path starts where the cell is now, not where it was when it queued the request.
    const float3 start = Registry().GetComponent<RigidBody>(request.mEntity).GetPosition();
    std::vector<float3> path;
    const bool found = FindPath(request.mEntity, start, request.mGoal, path);
    // A failed search is reported as well, so the cell learns that its request is finished.
    // Without a callback the request is used up silently.
    if (mAnswerCell != nullptr)
    {
        mAnswerCell(request.mEntity, found, path);
    }
}

void NavMeshSystem::DebugDraw() const
{
    if (!mDebugDraw || !mData)
    {
        return;
    }
    DebugLineRenderer& lines = RenderEngine::GetInstance().mDebugLines;
    for (int32_t slot = 0; slot < mData->mBuilt.Count(); ++slot)
    {
        const std::unique_ptr<NavVolume>& volume = mData->mBuilt.Value(slot);
        // During the build some slots may still be empty or lack triangles; only finished ones are
        // drawn.
        if (!volume || !volume->mCompactHeightfield ||
            volume->mCompactHeightfield->mSpans.empty() || !volume->mTriangles)
        {
            continue;
        }
        for (const NavTriangle& triangle : *volume->mTriangles)
        {
            const float3& a = triangle.mCorners[0]->mPosition;
            const float3& b = triangle.mCorners[1]->mPosition;
            const float3& c = triangle.mCorners[2]->mPosition;
            DebugDrawLine(lines, DebugLine{a, b, kTriangleColour});
            DebugDrawLine(lines, DebugLine{b, c, kTriangleColour});
            DebugDrawLine(lines, DebugLine{c, a, kTriangleColour});
        }
    }
}

// mCreated must already be false on entry, which the stop branch of Update and OnSceneCleared see
// to; otherwise Update would serve requests and never run the build steps.
void NavMeshSystem::Create()
{
    Clear();
    mData = std::make_unique<NavMeshData>(mVertexPool);
    mData->GatherVolumes();
    if (mData->mVolumes.Count() == 0)
    {
        // Counts as created even with nothing to build, so that queued requests are still taken
        // and answered.
        mCreated = true;
        TV_ENGINE_LOG()->info("[NAVMESH] No Navigation Box Volume detected in the scene");
    }
    else
    {
        TV_ENGINE_LOG()->info("[NAVMESH] Creating NavMesh... Please wait...");
    }
}

void NavMeshSystem::Clear()
{
    TV_ENGINE_LOG()->info("[NAVMESH] Clearing Navigation Mesh Data: BEGIN");
    // The mesh data was constructed over the vertex pool, so it goes before the pool is emptied.
    mData.reset();
    mDynamicObstacles.clear();
    // Pooled vertices keep the links of earlier builds; a later level must not walk them.
    mVertexPool.Clear();
    TV_ENGINE_LOG()->info("[NAVMESH] Clearing Navigation Mesh Data: DONE");
}

void NavMeshSystem::OnSceneCleared()
{
    if (TolvekEditor::GUITool::GetInstance().mPlaying)
    {
        Clear();
        mCreated = false;
        // A separate flag from mCreateRequested: should play stop before the next Update, the stop
        // branch must still find that one false and do its full clean-up.
        mSceneChanged = true;
    }
    mPipeEntities.clear();
    mPipePositions.clear();
    mPathRequests.clear();
}

void NavMeshSystem::Rebake()
{
    // Volumes can be pending without any moved obstacle, so both lists have to be empty before the
    // work is skipped.
    if (!mData || mData->mVolumes.Count() == 0 ||
        (mDynamicObstacles.empty() && mData->mPendingVolumes.empty()))
    {
        return;
    }
    EntityRegistry& registry = Registry();
    for (int32_t slot = 0; slot < mData->mVolumes.Count(); ++slot)
    {
        const int32_t volume = mData->mVolumes.Key(slot);
        // Without a ghost there is no overlap list to compare with the obstacles.
        if (!registry.HasComponent<GhostObject>(volume))
        {
            continue;
        }
        const std::vector<int> overlapping =
            registry.GetComponent<GhostObject>(volume).GetOverlappingEntities();
        // One overlapping obstacle is enough, and the search stops there; the volume is rebuilt as
        // a whole.
        const bool touched =
            std::any_of(mDynamicObstacles.begin(), mDynamicObstacles.end(),
                        [&](int32_t obstacle) {
                            return std::find(overlapping.begin(), overlapping.end(), obstacle) !=
                                   overlapping.end();
                        });
        if (touched)
        {
            mData->mPendingVolumes.push_back(volume);
        }
    }
    if (!mData->mPendingVolumes.empty())
    {
        mData->RebuildPending();
    }
    // The obstacles are dealt with now; one that moves again has to be listed again for the next
    // round.
    mDynamicObstacles.clear();
}

bool NavMeshSystem::FindPath(int32_t requester, const float3& start, const float3& goal,
                             std::vector<float3>& path)
{
    mLastRayCasts = 0;
    if (!mData)
    {
        return false;
    }
    // The volume is chosen by the requester and the start alone. A goal outside it is still tied
    // to the nearest vertex of this volume that it can see.
    const int32_t volume = mData->FindVolumeFor(requester, start);
    if (volume < 0)
    {
        return false;
    }
    const std::unique_ptr<NavVolume>& built = mData->mBuilt.Get(volume);
    if (!built || built->mVertices.empty())
    {
        return false;
    }
    NM_Vertex* from = NearestVisibleVertex(built->mVertices, start, mLastRayCasts);
    // The goal's rays are saved when the start already sees no vertex.
    NM_Vertex* to = from ? NearestVisibleVertex(built->mVertices, goal, mLastRayCasts) : nullptr;
    if (from == nullptr || to == nullptr)
    {
        return false;
    }
    // Both ends see the same vertex, so no search is needed. The points are appended, which is why
    // ServeRequest passes in an empty path.
    if (from == to)
    {
        path.push_back(start);
        path.push_back(goal);
        return true;
    }
    std::deque<AStarNode*> chain;
    // The qualified name is needed because this method hides the free function of the same name.
    if (!TolvekEngine::FindPath(*from->mNode, *to->mNode, chain))
    {
        return false;
    }
    int rays = 0;
    path = SmoothPath(start, goal, chain, &rays);
    mLastRayCasts += rays;
    return true;
}

// The overlap test comes first because sharing a volume is a better sign of belonging together
// than distance. The distance search is used only when no such pipe is found.
int32_t NavMeshSystem::FindPipeForCell(int32_t cell)
{
    EntityRegistry& registry = Registry();
    if (registry.GetComponentList<GhostObject>() != nullptr &&
        registry.GetComponentList<NavMeshBoxVolume>() != nullptr)
    {
        const auto view = registry.GetView<GhostObject, NavMeshBoxVolume>();
        for (auto it = view.begin(); it != view.end(); ++it)
        {
            const std::vector<int> overlapping = it.Get<GhostObject>().GetOverlappingEntities();
            if (std::find(overlapping.begin(), overlapping.end(), cell) == overlapping.end())
            {
                continue;
            }
            for (const int entity : overlapping)
            {
                if (registry.HasScriptByName(entity, "class PipeScript"))
                {
                    return entity;
                }
            }
        }
    }

    const float3 p = registry.GetComponent<RigidBody>(cell).GetPosition();
    int32_t candidate = -1;
    float best = 0.0f;
    for (const int32_t pipe : mPipeEntities)
    {
        // An entry of an entity that is no pipe any more (destroyed, or its id reused).
        if (!registry.HasScriptByName(pipe, "class PipeScript"))
        {
            continue;
        }
        const GhostObject& ghost = registry.GetComponent<GhostObject>(pipe);
        // The offset serves as the position when the pipe has no Bullet ghost to ask.
        float3 position = ghost.OffSet;
        if (const btGhostObject* object = ghost.OwnGhost())
        {
            const btVector3& origin = object->getWorldTransform().getOrigin();
            position = {origin.x(), origin.y(), origin.z()};
        }
        const float distance = Distance(p, position);
        // Say the first pipe is 20 away and 12 higher: it is taken. One at 15 but 6 higher is
        // refused by the height window, and one at 18 and 2 higher then replaces the first.
        if (candidate < 0 || (distance < best && std::fabs(p.y - position.y) < kPipeHeightWindow))
        {
            candidate = pipe;
            best = distance;
        }
    }
    return candidate;
}

const std::shared_ptr<NM_Vertex>& NavMeshSystem::GetOrCreateVertex(const float3& position)
{
    return mVertexPool.GetOrCreateVertex(position);
}

// Vertices of built volumes survive this, since their mVertices lists share ownership.
void NavMeshSystem::PruneVertices()
{
    mVertexPool.PruneVertices();
}

} // namespace TolvekEngine
