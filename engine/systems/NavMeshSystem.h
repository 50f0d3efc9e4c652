#pragma once

#include "engine/core/Singleton.h"
#include "engine/core/math/MathTypes.h"
#include "engine/systems/navigation/NavMeshData.h"
#include "engine/systems/navigation/NavVertexPool.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

namespace TolvekEngine
{

// A cell's wish to reach goal, queued for the navigation mesh.
struct PathRequest
{
    int32_t mEntity = -1;
    float3 mGoal;
};

// Owns the level's navigation mesh: built one volume per frame when play starts, then serving
// the queued path requests of cells one per frame and re-baking, once a second, the volumes that
// moved obstacles touched. It also holds the lists and counters the game scripts share through
// it.
class NavMeshSystem : public Singleton<NavMeshSystem>
{
public:
    // One frame: debug drawing, the play-state changes, one build step or one served request
    // and the re-bake timer.
    void Update();
    // Gathers the volumes of the current scene afresh (after Clear).
    void Create();
    // Drops the mesh data, the moved obstacles and the vertex pool.
    void Clear();
    // Rebuilds the volumes whose ghosts overlap a moved obstacle, and the pending ones.
    void Rebake();
    // A way from start to goal over the volume the requester is in; false, with path
    // untouched, when there is none.
    bool FindPath(int32_t requester, const float3& start, const float3& goal,
                  std::vector<float3>& path);
    // The pipe of the volume the cell is in, else the nearest registered pipe within 5 in
    // height (the first one whatever its height); -1 without pipes.
    int32_t FindPipeForCell(int32_t cell);
    // The pooled graph vertex at position (created when there is none).
    const std::shared_ptr<NM_Vertex>& GetOrCreateVertex(const float3& position);
    // Drops the pooled vertices nothing else holds.
    void PruneVertices();
    // The scene is being cleared: with play on, the new scene gets its own mesh, created in the
    // next Update. Pipes and queued requests belong to the old scene and go.
    void OnSceneCleared();

    // Writes a served request's answer into the cell's script: its path emptied and, when
    // found is true, replaced by path; its path-served flag set. False when the entity has no
    // CellBehaviourScript. Installed by the script registration, which knows the script types.
    using CellAnswer = bool (*)(int32_t entity, bool found, std::vector<float3>& path);

    std::vector<int32_t> mDynamicObstacles;
    int32_t mRBCCount = 0;
    int32_t mWBCCount = 0;
    int32_t mPlateletCount = 0;
    std::vector<float3> mPipePositions;
    std::vector<int32_t> mPipeEntities;
    std::deque<PathRequest> mPathRequests;
    bool mCreated = false;
    bool mDebugDraw = false;
    bool mWasUnpaused = false;
    bool mCreateRequested = true;
    float mRebakeTimer = 0.0f;
    float mRebakePeriod = 1.0f;
    NavVertexPool mVertexPool;
    std::unique_ptr<NavMeshData> mData;

    // A scene was loaded while play stays on: Update creates its mesh like a requested one.
    bool mSceneChanged = false;
    CellAnswer mAnswerCell = nullptr;
    // Rays cast by the last FindPath, for the benchmark.
    int32_t mLastRayCasts = 0;

private:
    friend class Singleton<NavMeshSystem>;
    NavMeshSystem() = default;
    ~NavMeshSystem() override;

    void DebugDraw() const;
    void ServeRequest();
};

} // namespace TolvekEngine
