/*
 * Plays small scenes frame by frame and checks when the navigation mesh is built, re-baked,
 * queried and thrown away. A test places volumes, boxes and cells, lets BuildMesh or PlayFrame
 * carry the system forward, then reads its state through Nav(). Path requests go into a queue
 * there, and their answers arrive in the script of the asking cell. Obstacles come from the
 * overlaps physics has found, so tests that skip the frame after placing bodies compute the pairs
 * themselves. Re-bakes hang on a timer, which the tests set just short of running out.
 */
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/systems/ParticleSystem.h"
#include "engine/systems/navigation/NavMeshBuilder.h"
#include "tests/systems/navmesh/NavMeshTestSupport.h"

#include <algorithm>

using namespace NavMeshTestSupport;

namespace
{

class NavMeshSystemTest : public NavMeshTest
{
protected:
    // A volume 16 x 8 x 16 with a floor slab one unit thick, whose top lies at y 0. The returned
    // entity is the volume; the floor box is reached through the obstacles of its record. Floors
    // at x 0 and 40 leave a gap of 24, so they do not touch.
    static int FloorVolume(float x)
    {
        const int volume = Volume({x, -1, 0}, {x + 16, 7, 16});
        StaticBox({x, -1, 0}, {x + 16, 0, 16});
        return volume;
    }

    // An entity with neither ghost nor script, though listed among the pipes, is not taken for
    // one; the test of FindPipeForCell relies on that difference.
    static int Pipe(const float3& position)
    {
        const int pipe = Place(position);
        AddGhost(pipe, float3{0.5f, 0.5f, 0.5f});
        AddScript(pipe, "class PipeScript");
        return pipe;
    }

    // Slot order tells which volume was rebuilt last, since a rebuilt one leaves its slot and is
    // added again at the end.
    static std::vector<int32_t> VolumeOrder()
    {
        std::vector<int32_t> keys;
        for (int32_t slot = 0; slot < Nav().mData->mVolumes.Count(); ++slot)
        {
            keys.push_back(Nav().mData->mVolumes.Key(slot));
        }
        return keys;
    }

    // Copies the positions, so the list can be compared with the mesh after a rebuild has replaced
    // it. The volume must have been built already: the entry is dereferenced without a check.
    static std::vector<float3> VolumeVertices(int32_t volume)
    {
        std::vector<float3> positions;
        for (const auto& v : Nav().mData->mBuilt.Get(volume)->mVertices)
        {
            positions.push_back(v->mPosition);
        }
        return positions;
    }
};

} // namespace

TEST_F(NavMeshSystemTest, OneVolumePerFrameThenRequestsFromTheNextFrame)
{
    FloorVolume(0);
    FloorVolume(40);
    const int cell = Cell({3, 0.5f, 3});
    {
        // A capture for each frame lets the messages of that frame be counted by themselves.
        TolvekTest::EngineLogCapture log;
        PlayFrame();
        EXPECT_EQ(log.Count(spdlog::level::info, "[NAVMESH] Creating NavMesh... Please wait..."),
                  1);
        EXPECT_FALSE(Nav().mCreated);
        EXPECT_EQ(Nav().mData->mBuilt.Count(), 1);
    }
    // Queued before the frame that finishes the mesh, yet not served in it: building the last
    // volume takes that frame, and the answer comes in the one after.
    Nav().mPathRequests.push_back({cell, {13, 0.5f, 13}});
    {
        TolvekTest::EngineLogCapture log;
        PlayFrame();
        EXPECT_TRUE(Nav().mCreated);
        EXPECT_EQ(log.Count(spdlog::level::info, "[NAVMESH] NavMesh created successfully"), 1);
        EXPECT_EQ(log.Count(spdlog::level::info, "Setting up triangles"), 1);
        EXPECT_FALSE(CellScript(cell).mPathReady);
    }
    PlayFrame();
    EXPECT_TRUE(CellScript(cell).mPathReady);
    ASSERT_GE(CellScript(cell).mPath.size(), 2u);
    EXPECT_FLOAT_EQ(CellScript(cell).mPath.front().x, 3.0f);
    EXPECT_FLOAT_EQ(CellScript(cell).mPath.back().z, 13.0f);
    EXPECT_TRUE(Nav().mPathRequests.empty());
}

TEST_F(NavMeshSystemTest, RequestsAreServedFirstInFirstOutOnePerFrame)
{
    FloorVolume(0);
    const int a = Cell({3, 0.5f, 3});
    const int b = Cell({5, 0.5f, 3});
    BuildMesh();
    // The cell created second is queued first, so the order of service can only come from the
    // queue and not from the entity numbers.
    Nav().mPathRequests.push_back({b, {13, 0.5f, 13}});
    Nav().mPathRequests.push_back({a, {13, 0.5f, 13}});
    PlayFrame();
    EXPECT_TRUE(CellScript(b).mPathReady);
    EXPECT_FALSE(CellScript(a).mPathReady);
    PlayFrame();
    EXPECT_TRUE(CellScript(a).mPathReady);
}

TEST_F(NavMeshSystemTest, WhilePausedNothingIsServedAndTheTimerStandsButBuildingGoesOn)
{
    FloorVolume(0);
    const int cell = Cell({3, 0.5f, 3});
    PlayFrame(true);
    EXPECT_TRUE(Nav().mCreated); // one volume: built in the frame that created the data
    EXPECT_FLOAT_EQ(Nav().mRebakeTimer, 1.0f);
    Nav().mPathRequests.push_back({cell, {13, 0.5f, 13}});
    for (int i = 0; i < 3; ++i)
    {
        PlayFrame(true);
    }
    EXPECT_FALSE(CellScript(cell).mPathReady);
    EXPECT_FLOAT_EQ(Nav().mRebakeTimer, 1.0f);
    PlayFrame();
    EXPECT_TRUE(CellScript(cell).mPathReady);
    // One frame step of 1/60 has been taken off, although four paused frames went before: the
    // timer did not catch up on them.
    EXPECT_FLOAT_EQ(Nav().mRebakeTimer, 1.0f - 0.016666668f);
}

TEST_F(NavMeshSystemTest, TheTimerRunningOutRightAfterAPauseResetsWithoutARebake)
{
    const int volume = FloorVolume(0);
    BuildMesh();
    // A real obstacle of the volume, so that the later re-bake has a volume to work on.
    const int floorObstacle = Nav().mData->mVolumes.Get(volume)->mObstacles.at(0);

    PlayFrame(true);
    Nav().mDynamicObstacles = {floorObstacle};
    // Less than a frame step of about 0.0167, so the next frame runs the timer out. That frame
    // follows a paused one, which is the case under test.
    Nav().mRebakeTimer = 0.01f;
    PlayFrame();
    EXPECT_FLOAT_EQ(Nav().mRebakeTimer, 1.0f);
    EXPECT_EQ(Nav().mDynamicObstacles.size(), 1u); // no re-bake ran

    // The same setting again, now after an unpaused frame. A re-bake empties the obstacle list, so
    // the list tells whether one ran.
    Nav().mRebakeTimer = 0.01f;
    PlayFrame();
    EXPECT_FLOAT_EQ(Nav().mRebakeTimer, 1.0f);
    EXPECT_TRUE(Nav().mDynamicObstacles.empty());
}

TEST_F(NavMeshSystemTest, StoppingPlayResetsAndStartingAgainRebuilds)
{
    FloorVolume(0);
    const int cell = Cell({3, 0.5f, 3});
    BuildMesh();
    // Each field gets a value that differs from its reset state, otherwise the checks below would
    // pass without any reset.
    Nav().mRBCCount = 3;
    Nav().mWBCCount = 2;
    Nav().mPlateletCount = 1;
    Nav().mPipePositions = {{1, 2, 3}};
    Nav().mPipeEntities = {cell};
    Nav().mPathRequests.push_back({cell, {1, 0, 1}});

    Gui().mPlaying = false;
    Nav().Update();
    EXPECT_FALSE(Nav().mCreated);
    // The request flag is up again while the data is gone, and the next played frame builds from
    // scratch.
    EXPECT_TRUE(Nav().mCreateRequested);
    EXPECT_EQ(Nav().mData, nullptr);
    EXPECT_EQ(Nav().mRBCCount + Nav().mWBCCount + Nav().mPlateletCount, 0);
    EXPECT_TRUE(Nav().mPipePositions.empty());
    EXPECT_TRUE(Nav().mPipeEntities.empty());
    EXPECT_TRUE(Nav().mPathRequests.empty());
    EXPECT_TRUE(Nav().mVertexPool.Vertices().empty());

    TolvekTest::EngineLogCapture log;
    PlayFrame();
    EXPECT_EQ(log.Count(spdlog::level::info, "[NAVMESH] Creating NavMesh... Please wait..."), 1);
    EXPECT_TRUE(Nav().mCreated);
}

TEST_F(NavMeshSystemTest, FindPipeForCell)
{
    // Without pipes and outside every volume: none.
    const int lost = Cell({50, 0.5f, 50});
    EXPECT_EQ(Nav().FindPipeForCell(lost), -1);

    // Registered pipes: the first stays unless a later one is nearer and within 5 in height.
    const int first = Pipe({50, 20, 50});      // 19.5 above the cell
    const int higher = Pipe({51, 6, 50});      // nearer, 5.5 above: passed over
    const int level = Pipe({58, 0.5f, 50});    // nearer than the first, level with the cell
    const int gone = Place({50, 0.5f, 50.5f}); // registered, but no pipe (any more)
    // The distances from the cell are 19.5 for first, about 5.6 for higher and 0.5 for gone. First
    // wins although it is the farthest, because the height limit does not apply to the pipe that
    // opens the search.
    Nav().mPipeEntities = {first, higher, gone};
    EXPECT_EQ(Nav().FindPipeForCell(lost), first);
    // Level is 8 away, farther than higher, but its height difference is 0, so it may replace
    // first.
    Nav().mPipeEntities = {first, higher, level, gone};
    EXPECT_EQ(Nav().FindPipeForCell(lost), level);

    // A cell inside a volume that also holds a pipe body gets that pipe.
    Volume({0, -1, 0}, {16, 7, 16});
    const int pipeBody = Place({8, 1, 8});
    AddBody(pipeBody, 0.0f, float3{0.5f, 0.5f, 0.5f});
    AddScript(pipeBody, "class PipeScript");
    const int inside = Cell({4, 0.5f, 4});
    // No frame is played here, so without this call the volume would not yet know that it overlaps
    // the cell and the pipe body.
    Physics().mWorld->computeOverlappingPairs();
    // The pipe body is not in mPipeEntities, so it can only have been found through the volume.
    EXPECT_EQ(Nav().FindPipeForCell(inside), pipeBody);
}

TEST_F(NavMeshSystemTest, ARebuiltVolumeMovesToTheLastSlotAndAnUnchangedOneComesBackTheSame)
{
    const int a = FloorVolume(0);
    const int b = FloorVolume(40);
    BuildMesh();
    ASSERT_EQ(VolumeOrder(), (std::vector<int32_t>{a, b}));
    const std::vector<float3> before = VolumeVertices(a);
    ASSERT_FALSE(before.empty());

    Nav().mData->mPendingVolumes = {a};
    Nav().mData->RebuildPending();
    // Taking a out of slot 0 moves b there, and a is added again in slot 1.
    EXPECT_EQ(VolumeOrder(), (std::vector<int32_t>{b, a}));
    EXPECT_TRUE(Nav().mData->mPendingVolumes.empty());
    const std::vector<float3> after = VolumeVertices(a);
    ASSERT_EQ(after.size(), before.size());
    // Compared exactly, without a tolerance: the same input has to give the same vertices in the
    // same order.
    for (size_t i = 0; i < before.size(); ++i)
    {
        EXPECT_EQ(after[i].x, before[i].x);
        EXPECT_EQ(after[i].y, before[i].y);
        EXPECT_EQ(after[i].z, before[i].z);
    }

    // Listed twice, rebuilt twice: each build draws its debug colours from the generator.
    SeedRand(5);
    Nav().mData->mPendingVolumes = {a};
    Nav().mData->RebuildPending();
    const int afterOne = Rand();
    // From the same seed, the next number drawn shows how many went before. If the double entry
    // were built once, Rand() would return afterOne again.
    SeedRand(5);
    Nav().mData->mPendingVolumes = {a, a};
    Nav().mData->RebuildPending();
    EXPECT_NE(Rand(), afterOne);
    EXPECT_EQ(VolumeOrder(), (std::vector<int32_t>{b, a}));
}

TEST_F(NavMeshSystemTest, ObstacleMeshesFollowTheBodyAndOnlyBoxesCount)
{
    const int volume = Volume({0, -1, 0}, {16, 7, 16});
    const int box = Place({8, 0.5f, 8}, {0, 45, 0});
    AddBody(box, 0.0f, float3{1.0f, 0.5f, 1.0f}, [](RigidBody& b) { b.mOffset = float3{2, 0, 0}; });
    const int ball = Place({3, 0.5f, 3});
    AddBody(ball, 0.0f, float3{0.5f, 0.5f, 0.5f},
            [](RigidBody& b)
            {
                b.mShapeType.mSelectedIndex = 1; // "Sphere"
                b.mRadius = 0.5f;
            });
    // The volume's obstacles are gathered from its overlaps, so the pairs must be current before
    // GatherVolumes runs.
    Physics().mWorld->computeOverlappingPairs();

    // A second data object, separate from Nav().mData, so that gathering and collecting can be run
    // as single steps.
    NavMeshData data(Nav().mVertexPool);
    data.GatherVolumes();
    const NavVolumeRecord& record = *data.mVolumes.Get(volume);
    // The ball is gathered like the box; it drops out later, when the meshes are made.
    EXPECT_EQ(record.mObstacles.size(), 2u);
    NavMeshBuilder builder(record, Nav().mVertexPool, &data);
    builder.AddUnitBox();
    builder.CollectObstacleMeshes();
    ASSERT_EQ(builder.mObstacleMeshes.size(), 1u); // the ball leaves no trace
    const NavInputMesh& mesh = builder.mObstacleMeshes[0];
    float3 sum;
    for (const float3& v : mesh.mVertices)
    {
        sum = {sum.x + v.x, sum.y + v.y, sum.z + v.z};
        // Turned by 45 degrees: each corner of the 2 x 2 footprint lies on an axis through the
        // centre, sqrt(2) out.
        const float dx = v.x - 10.0f;
        const float dz = v.z - 8.0f;
        EXPECT_NEAR(std::sqrt(dx * dx + dz * dz), std::sqrt(2.0f), 1e-4f);
        EXPECT_NEAR(std::min(std::fabs(dx), std::fabs(dz)), 0.0f, 1e-4f);
    }
    // Centred on the body's world origin (Transform position + offset), not on the Transform.
    EXPECT_NEAR(sum.x / 8.0f, 10.0f, 1e-4f);
    EXPECT_NEAR(sum.y / 8.0f, 0.5f, 1e-4f);
    EXPECT_NEAR(sum.z / 8.0f, 8.0f, 1e-4f);
    // The bounds are in world space too: the farthest corner lies at 10 + sqrt(2), about 11.41.
    EXPECT_GT(mesh.mBoundsMax.x, 10.0f);
}

TEST_F(NavMeshSystemTest, AMovedKinematicBoxIsRebakedInAndThePathChanges)
{
    FloorVolume(0);
    // Outside the volume at first, so the first bake leaves the floor open and the path is a
    // straight line of two points.
    const int gate = Place({50, 1.5f, 6});
    AddBody(gate, 0.0f, float3{1.0f, 1.5f, 6.0f}, [](RigidBody& b) { b.mIsKinematic = true; });
    const int cell = Cell({3, 0.5f, 3});
    BuildMesh();
    std::vector<float3> open;
    ASSERT_TRUE(Nav().FindPath(cell, {3, 0.5f, 3}, {13, 0.5f, 3}, open));
    EXPECT_EQ(open.size(), 2u);

    // With half extents of 1 and 6 the gate now covers x 7 to 9 and z 0 to 12. The way from x 3 to
    // 13 is left open only beyond z 12, which the last check looks for.
    TransformOf(gate).mPosition = float3{8, 1.5f, 6};
    // Changing the Transform does not by itself move the body, and the re-bake works from the
    // physics side, so the new position is passed on first.
    Physics().SyncEntityToPhysics(gate);
    Nav().mDynamicObstacles = {gate};
    Nav().mRebakeTimer = 0.001f;
    PlayFrame();
    EXPECT_TRUE(Nav().mDynamicObstacles.empty());

    std::vector<float3> around;
    ASSERT_TRUE(Nav().FindPath(cell, {3, 0.5f, 3}, {13, 0.5f, 3}, around));
    EXPECT_GT(around.size(), 2u);
    EXPECT_TRUE(
        std::any_of(around.begin(), around.end(), [](const float3& p) { return p.z >= 12.0f; }));
}

TEST_F(NavMeshSystemTest, ParticlesOfABurstInADoorwayAreNoObstaclesOfTheRebake)
{
    const int volume = FloorVolume(0);
    // A wall across the floor with a doorway from x 6 to 10.
    StaticBox({0, 0, 7}, {6, 4, 9});
    StaticBox({10, 0, 7}, {16, 4, 9});
    const int cell = Cell({8, 0.5f, 3});
    BuildMesh();
    std::vector<float3> path;
    ASSERT_TRUE(Nav().FindPath(cell, {8, 0.5f, 3}, {8, 0.5f, 13}, path));

    // Debris of a burst hanging at head height across the doorway when the re-bake comes:
    // a row of particle bodies (unit boxes) that the volume's ghost overlaps.
    ParticleSystem& particles = ParticleSystem::GetInstance();
    const int32_t countBefore = particles.mParticleCount;
    // No spawn radius, force or gravity: each particle stays exactly where it is emitted and
    // outlives the few frames of the test.
    EmitterComponent burst;
    burst.numOfParticlesPerInterval = 1;
    burst.startSpawnRadius = 0.0f;
    burst.endSpawnRadius = 0.0f;
    burst.particleLifeTimeLow = burst.particleLifeTimeHigh = 2.0f;
    burst.forceStr = 0.0f;
    burst.gravity = false;
    std::vector<int> debris;
    // Unit boxes centred half a unit apart from the door posts fill x 6 to 10 without a gap, so
    // baking them in would close the doorway.
    for (const float x : {6.5f, 7.5f, 8.5f, 9.5f})
    {
        Transform at;
        at.mPosition = float3{x, 1.5f, 8.0f};
        // A fresh copy for each emission, so that nothing Emit may store in the component carries
        // over to the next.
        EmitterComponent once = burst;
        particles.Emit(once, at, 0.0f);
        const auto list = Registry().GetComponentList<ParticleComponent>();
        ASSERT_NE(list, nullptr);
        // The newest component is the last entry of the dense list, which gives the entity just
        // emitted.
        debris.push_back(list->mDense[static_cast<size_t>(list->mCount - 1)]);
        ASSERT_NE(BodyOf(debris.back()).OwnBody(), nullptr);
    }
    // The particle system is a singleton that outlives this test, so its count is put back for the
    // tests that follow.
    particles.mParticleCount = countBefore;
    Physics().mWorld->computeOverlappingPairs();
    const std::vector<int> overlapping =
        Registry().GetComponent<GhostObject>(volume).GetOverlappingEntities();
    // Makes sure the particles really are among the overlaps; otherwise their absence from the
    // obstacles would prove nothing.
    for (const int particle : debris)
    {
        ASSERT_NE(std::find(overlapping.begin(), overlapping.end(), particle), overlapping.end());
    }

    Nav().mData->mPendingVolumes = {volume};
    Nav().mRebakeTimer = 0.001f;
    PlayFrame();
    ASSERT_TRUE(Nav().mData->mPendingVolumes.empty());
    for (const int obstacle : Nav().mData->mVolumes.Get(volume)->mObstacles)
    {
        EXPECT_TRUE(std::find(debris.begin(), debris.end(), obstacle) == debris.end())
            << "particle " << obstacle << " baked as an obstacle";
    }
    path.clear();
    ASSERT_TRUE(Nav().FindPath(cell, {8, 0.5f, 3}, {8, 0.5f, 13}, path))
        << "the doorway stays open";
    bool crossed = false;
    for (size_t i = 1; i < path.size(); ++i)
    {
        const float3& a = path[i - 1];
        const float3& b = path[i];
        // Skips legs that stay on one side of the wall's middle line z = 8. The second condition
        // catches a leg lying on that line, where the division below would be by zero.
        if ((a.z - 8.0f) * (b.z - 8.0f) > 0.0f || a.z == b.z)
        {
            continue;
        }
        // The x at which the leg crosses z = 8, by linear interpolation: from (7, 3) to (9, 13) in
        // x and z it is 7 + 2 * 5 / 10 = 8, inside the doorway.
        const float x = a.x + (b.x - a.x) * (8.0f - a.z) / (b.z - a.z);
        EXPECT_GT(x, 6.0f);
        EXPECT_LT(x, 10.0f);
        crossed = true;
    }
    // Without a crossing the checks in the loop would never have run.
    EXPECT_TRUE(crossed);
}

TEST_F(NavMeshSystemTest, ASceneLoadedDuringPlayGetsItsOwnMesh)
{
    FloorVolume(0);
    BuildMesh();
    ASSERT_TRUE(Nav().mCreated);
    Nav().mPipeEntities = {1, 2};
    Nav().mPipePositions = {{1, 1, 1}};
    Nav().mPathRequests.push_back({1, {0, 0, 0}});

    Gui().mPlaying = true;
    // Play goes on while the scene is cleared, so the reset has to come from the clearing and not
    // from a stop.
    ClearScene();
    EXPECT_FALSE(Nav().mCreated);
    EXPECT_TRUE(Nav().mPipeEntities.empty());
    EXPECT_TRUE(Nav().mPipePositions.empty());
    EXPECT_TRUE(Nav().mPathRequests.empty());
    EXPECT_TRUE(Nav().mVertexPool.Vertices().empty());

    // At x 100, far from the first floor, so that a vertex below 100 would be a leftover of the
    // old mesh.
    const int volume = FloorVolume(100);
    const int cell = Cell({103, 0.5f, 3});
    PlayFrame();
    ASSERT_TRUE(Nav().mCreated);
    ASSERT_EQ(Nav().mData->mBuilt.Count(), 1);
    EXPECT_FLOAT_EQ(Nav().mData->mBuilt.Get(volume)->mCorners[0].x, 100.0f);
    ASSERT_FALSE(Nav().mVertexPool.Vertices().empty());
    for (const auto& v : Nav().mVertexPool.Vertices())
    {
        EXPECT_GE(v->mPosition.x, 100.0f);
    }
    Nav().mPathRequests.push_back({cell, {113, 0.5f, 13}});
    PlayFrame();
    EXPECT_TRUE(CellScript(cell).mPathReady);
    EXPECT_FALSE(CellScript(cell).mPath.empty());
}

TEST_F(NavMeshSystemTest, AFailedSearchStillAnswersTheCell)
{
    FloorVolume(0);
    const int cell = Cell({3, 0.5f, 3});
    BuildMesh();
    // An old path is put in first, to show that a failed search clears it. Ready with an empty
    // path is how the cell learns that there is no way.
    CellScript(cell).mPath = {{7, 7, 7}};
    Nav().mPathRequests.push_back({cell, {500, 0.5f, 3}});
    PlayFrame();
    EXPECT_TRUE(CellScript(cell).mPathReady);
    EXPECT_TRUE(CellScript(cell).mPath.empty());
}

TEST_F(NavMeshSystemTest, ScenesWithoutUsableVolumesBuildWithoutTrouble)
{
    {
        TolvekTest::EngineLogCapture log;
        PlayFrame();
        EXPECT_TRUE(Nav().mCreated);
        EXPECT_EQ(log.Count(spdlog::level::info,
                            "[NAVMESH] No Navigation Box Volume detected in the scene"),
                  1);
        std::vector<float3> path;
        EXPECT_FALSE(Nav().FindPath(-1, {0, 0, 0}, {1, 0, 1}, path));
    }
    // The empty scene counts as created, so the state is reset before the second part can build.
    ResetNavigation();

    // A volume over nothing and a giant one.
    const int empty = Volume({0, -1, 0}, {16, 7, 16});
    const int giant = Volume({-2500, -5, -2500}, {2500, 5, 2500});
    // This box lies outside the empty volume but inside the giant one, so the giant stays without
    // triangles because of its size and not for lack of obstacles.
    StaticBox({-10, -1, -10}, {-5, 0, -5});
    TolvekTest::EngineLogCapture log;
    BuildMesh();
    ASSERT_TRUE(Nav().mCreated);
    EXPECT_TRUE(Nav().mData->mBuilt.Get(empty)->mTriangles->empty());
    EXPECT_TRUE(Nav().mData->mBuilt.Get(giant)->mTriangles->empty());
    EXPECT_TRUE(log.Contains("(VOLUME TOO LARGE)"));
    const int cell = Cell({3, 0.5f, 3});
    std::vector<float3> path;
    EXPECT_FALSE(Nav().FindPath(cell, {3, 0.5f, 3}, {10, 0.5f, 10}, path));

    // Debug drawing draws nothing for volumes without spans, three lines a triangle else.
    Nav().mDebugDraw = true;
    Lines().Clear();
    Nav().Update();
    EXPECT_EQ(Lines().mCount, 0u);
}

TEST_F(NavMeshSystemTest, DebugDrawingDrawsThreeLinesPerTriangle)
{
    FloorVolume(0);
    BuildMesh();
    Nav().mDebugDraw = true;
    // Cleared just before the frame, so the count below covers the lines of that frame alone.
    Lines().Clear();
    PlayFrame();
    size_t triangles = Nav().mData->mBuilt.Value(0)->mTriangles->size();
    ASSERT_GT(triangles, 0u);
    // mCount counts line ends, not lines: three lines with two ends each make 6 per triangle.
    EXPECT_EQ(Lines().mCount, 6 * triangles);
    EXPECT_FLOAT_EQ(Lines().mVertices[0].mColour.x, 1.0f);
    EXPECT_FLOAT_EQ(Lines().mVertices[0].mColour.y, 0.0f);
    EXPECT_FLOAT_EQ(Lines().mVertices[0].mColour.z, 1.0f);
}
