// The navigation builder's whole chain for one volume (voxels to triangles) over a floor with 16
// boxes, at 64, 128 and 256 cells a side, 8 high: the target is one 16.7 ms frame for 128. And
// a path search corner to corner over the 128 volume in a world whose broadphase also holds 1000
// static boxes and 5000 picking boxes: the target is 2 ms, with the rays it casts reported.
// Where Recast is installed the same triangles also go through its pipeline as the anchor, each
// size right after ours: our build should take no longer than Recast's at 128 and 256.
#include "bench/RatioReporter.h"
#include "engine/core/GUITool.h"
#include "engine/core/Logger.h"
#include "engine/core/Random.h"
#include "engine/core/components/Components.h"
#include "engine/core/ecs/ComponentRegistration.h"
#include "engine/core/ecs/ECSWorld.h"
#include "engine/scripting/RegisterScripts.h"
#include "engine/systems/NavMeshSystem.h"
#include "engine/systems/PhysicsSystem.h"
#include "engine/systems/navigation/NavMeshBuilder.h"
#include "tests/systems/navigation/NavFixtures.h"

#include <benchmark/benchmark.h>

#ifdef TOLVEK_HAVE_RECAST
#include <recastnavigation/Recast.h>
#endif

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

using namespace TolvekEngine;
using TolvekTest::MakeBox;

namespace
{

// A floor of side size and 16 boxes of 2 to 9 units a side and 0.5, 1 or 3 high, placed from a
// fixed seed.
std::vector<NavInputMesh> MakeScene(float size)
{
    SeedRand(7);
    std::vector<NavInputMesh> meshes{MakeBox({0, -1, 0}, {size, 0, size})};
    const float heights[3] = {0.5f, 1.0f, 3.0f};
    for (int i = 0; i < 16; ++i)
    {
        const float w = 2.0f + static_cast<float>(Rand() % 8);
        const float d = 2.0f + static_cast<float>(Rand() % 8);
        const float x = static_cast<float>(Rand() % static_cast<int>(size - w));
        const float z = static_cast<float>(Rand() % static_cast<int>(size - d));
        const float h = heights[Rand() % 3];
        meshes.push_back(MakeBox({x, 0, z}, {x + w, h, z + d}));
    }
    return meshes;
}

void BM_BuildVolume(benchmark::State& state, int cells)
{
    Logger::GetInstance().Init();
    const float size = static_cast<float>(cells);
    const std::vector<NavInputMesh> scene = MakeScene(size);
    NavVolumeRecord record;
    record.mEntity = 1;
    record.mBoundsMin = {0, -1, 0};
    record.mBoundsMax = {size, 7, size};
    size_t triangles = 0;
    size_t vertices = 0;
    for (auto _ : state)
    {
        NavVertexPool pool;
        NavMeshBuilder builder(record, pool);
        builder.AddUnitBox();
        builder.mObstacleMeshes = scene;
        builder.Build();
        triangles = builder.mResult->mTriangles->size();
        vertices = builder.mResult->mVertices.size();
        benchmark::DoNotOptimize(builder.mResult);
    }
    state.counters["triangles"] = static_cast<double>(triangles);
    state.counters["vertices"] = static_cast<double>(vertices);
}

int Place(EntityRegistry& registry, const float3& position)
{
    const int entity = registry.CreateEntity();
    registry.AddComponent<Transform>(entity);
    registry.GetComponent<Transform>(entity).mPosition = position;
    return entity;
}

void AddPicking(EntityRegistry& registry, int entity, const float3& half)
{
    registry.AddComponent<PickingComponent>(entity);
    registry.GetComponent<PickingComponent>(entity).Create(registry.GetComponent<Transform>(entity),
                                                           half);
}

// A static box from min to max, with its picking box as the scene reader gives every entity.
void AddStaticBox(EntityRegistry& registry, const float3& min, const float3& max)
{
    const float3 half{(max.x - min.x) * 0.5f, (max.y - min.y) * 0.5f, (max.z - min.z) * 0.5f};
    const int entity = Place(registry, {min.x + half.x, min.y + half.y, min.z + half.z});
    registry.AddComponent<RigidBody>(entity);
    RigidBody& body = registry.GetComponent<RigidBody>(entity);
    body.mHalfExtent = half;
    body.Create(registry.GetComponent<Transform>(entity), float3{}, float3{});
    AddPicking(registry, entity, half);
}

// The world of the path benchmark, built once for all its runs.
void BuildPathWorld()
{
    Logger::GetInstance().Init();
    Logger::GetInstance().GetEngineLogger()->set_level(spdlog::level::warn);
    RegisterComponents();
    RegisterScripts();
    PhysicsSystem& physics = PhysicsSystem::GetInstance();
    physics.Init();
    EntityRegistry& registry = ECSWorld::GetInstance().mRegistry;

    // The 128 scene of the build benchmark, inside one volume.
    const int volume = Place(registry, {64, 3, 64});
    registry.AddComponent<GhostObject>(volume);
    GhostObject& ghost = registry.GetComponent<GhostObject>(volume);
    ghost.HalfExtent = {64, 4, 64};
    ghost.Create(registry.GetComponent<Transform>(volume));
    registry.AddComponent<NavMeshBoxVolume>(volume);
    for (const NavInputMesh& mesh : MakeScene(128.0f))
    {
        AddStaticBox(registry, mesh.mBoundsMin, mesh.mBoundsMax);
    }
    // The rest of the level beside the volume, and the picking boxes of scattered props.
    SeedRand(11);
    for (int i = 0; i < 1000; ++i)
    {
        const float x = 140.0f + static_cast<float>(Rand() % 400);
        const float z = static_cast<float>(Rand() % 400);
        AddStaticBox(registry, {x, 0, z}, {x + 2, 2, z + 2});
    }
    for (int i = 0; i < 4000; ++i)
    {
        const float x = static_cast<float>(Rand() % 540);
        const float z = static_cast<float>(Rand() % 400);
        AddPicking(registry, Place(registry, {x, 1, z}), {0.5f, 0.5f, 0.5f});
    }
    physics.StepSimulation(0.016666668f, 10, 0.016666668f); // the ghost's overlaps

    TolvekEditor::GUITool::GetInstance().mPlaying = true;
    NavMeshSystem& navigation = NavMeshSystem::GetInstance();
    for (int frame = 0; frame < 10 && !navigation.mCreated; ++frame)
    {
        navigation.Update();
    }
}

void BM_FindPath(benchmark::State& state)
{
    static const bool built = (BuildPathWorld(), true);
    (void)built;
    NavMeshSystem& navigation = NavMeshSystem::GetInstance();
    const float3 start{1.5f, 0.5f, 1.5f};
    const float3 goal{126.5f, 0.5f, 126.5f};
    size_t waypoints = 0;
    bool found = false;
    for (auto _ : state)
    {
        std::vector<float3> path;
        found = navigation.FindPath(-1, start, goal, path);
        waypoints = path.size();
        benchmark::DoNotOptimize(path);
    }
    state.counters["found"] = found ? 1.0 : 0.0;
    state.counters["rays"] = navigation.mLastRayCasts;
    state.counters["waypoints"] = static_cast<double>(waypoints);
    state.counters["graph_vertices"] =
        static_cast<double>(navigation.mVertexPool.Vertices().size());
}

#ifdef TOLVEK_HAVE_RECAST

// Recast's pipeline up to the polygon mesh over the triangles of MakeScene(size), in the volume
// of BM_BuildVolume. Settings as close to ours as Recast has: cell 1.0, cell height 0.5,
// walkable height 2 (4 voxels), climb 0.5 (1 voxel), region merge 3, simplification error 0.5.
// The rest at the Recast demo's defaults: agent radius 0.6 (erosion of 1 cell), slope 45
// degrees, minimum region 8 x 8 cells, edge length 12, 6 vertices a polygon, watershed regions,
// the three span filters, no border, no tiles, no detail mesh.
void BM_RecastBuild(benchmark::State& state, int cells)
{
    const float size = static_cast<float>(cells);
    // Recast takes one indexed soup whose upward faces wind counter-clockwise seen from above;
    // our box mesh winds the other way, so each triangle's last two corners swap.
    std::vector<float> vertices;
    std::vector<int> triangles;
    for (const NavInputMesh& mesh : MakeScene(size))
    {
        const int base = static_cast<int>(vertices.size() / 3);
        for (const float3& v : mesh.mVertices)
        {
            vertices.insert(vertices.end(), {v.x, v.y, v.z});
        }
        for (size_t i = 0; i + 2 < mesh.mIndices.size(); i += 3)
        {
            triangles.insert(triangles.end(), {base + mesh.mIndices[i], base + mesh.mIndices[i + 2],
                                               base + mesh.mIndices[i + 1]});
        }
    }
    const int vertexCount = static_cast<int>(vertices.size() / 3);
    const int triangleCount = static_cast<int>(triangles.size() / 3);

    rcConfig config{};
    config.cs = 1.0f;
    config.ch = 0.5f;
    config.walkableSlopeAngle = 45.0f;
    config.walkableHeight = static_cast<int>(std::ceil(2.0f / config.ch));
    config.walkableClimb = static_cast<int>(std::floor(0.5f / config.ch));
    config.walkableRadius = static_cast<int>(std::ceil(0.6f / config.cs));
    config.maxEdgeLen = 12;
    config.maxSimplificationError = 0.5f;
    config.minRegionArea = 8 * 8;
    config.mergeRegionArea = 3;
    config.maxVertsPerPoly = 6;
    const float boundsMin[3] = {0.0f, -1.0f, 0.0f};
    const float boundsMax[3] = {size, 7.0f, size};
    rcVcopy(config.bmin, boundsMin);
    rcVcopy(config.bmax, boundsMax);
    rcCalcGridSize(config.bmin, config.bmax, config.cs, &config.width, &config.height);

    rcContext context(false);
    std::vector<unsigned char> areas(static_cast<size_t>(triangleCount));
    int polygons = 0;
    int meshVertices = 0;
    bool built = true;
    for (auto _ : state)
    {
        rcHeightfield* solid = rcAllocHeightfield();
        rcCompactHeightfield* compact = rcAllocCompactHeightfield();
        rcContourSet* contours = rcAllocContourSet();
        rcPolyMesh* mesh = rcAllocPolyMesh();
        std::fill(areas.begin(), areas.end(), 0);
        bool ok = rcCreateHeightfield(&context, *solid, config.width, config.height, config.bmin,
                                      config.bmax, config.cs, config.ch);
        rcMarkWalkableTriangles(&context, config.walkableSlopeAngle, vertices.data(), vertexCount,
                                triangles.data(), triangleCount, areas.data());
        ok = ok && rcRasterizeTriangles(&context, vertices.data(), vertexCount, triangles.data(),
                                        areas.data(), triangleCount, *solid, config.walkableClimb);
        rcFilterLowHangingWalkableObstacles(&context, config.walkableClimb, *solid);
        rcFilterLedgeSpans(&context, config.walkableHeight, config.walkableClimb, *solid);
        rcFilterWalkableLowHeightSpans(&context, config.walkableHeight, *solid);
        ok = ok && rcBuildCompactHeightfield(&context, config.walkableHeight, config.walkableClimb,
                                             *solid, *compact);
        ok = ok && rcErodeWalkableArea(&context, config.walkableRadius, *compact);
        ok = ok && rcBuildDistanceField(&context, *compact);
        ok = ok &&
             rcBuildRegions(&context, *compact, 0, config.minRegionArea, config.mergeRegionArea);
        ok = ok && rcBuildContours(&context, *compact, config.maxSimplificationError,
                                   config.maxEdgeLen, *contours);
        ok = ok && rcBuildPolyMesh(&context, *contours, config.maxVertsPerPoly, *mesh);
        built = built && ok;
        polygons = mesh->npolys;
        meshVertices = mesh->nverts;
        benchmark::DoNotOptimize(mesh->polys);
        rcFreePolyMesh(mesh);
        rcFreeContourSet(contours);
        rcFreeCompactHeightfield(compact);
        rcFreeHeightField(solid);
    }
    if (!built)
    {
        state.SkipWithError("a Recast stage failed");
    }
    state.counters["polygons"] = polygons;
    state.counters["vertices"] = meshVertices;
}

#endif

} // namespace

int main(int argc, char** argv)
{
    benchmark::RegisterBenchmark("BM_FindPath", BM_FindPath)->Unit(benchmark::kMillisecond);
    // One name per size, so that each size gets its own ratio line; the names outlive the run.
    const int sizes[] = {64, 128, 256};
    std::vector<std::string> ours, recast, labels;
    for (const int cells : sizes)
    {
        ours.push_back("BM_BuildVolume/" + std::to_string(cells));
        recast.push_back("BM_RecastBuild/" + std::to_string(cells));
        labels.push_back("navmesh build / Recast, " + std::to_string(cells) +
                         (cells >= 128 ? " (goal <= 1.0x), ms" : ", ms"));
    }
    std::vector<TolvekBench::Ratio> ratios;
    for (size_t i = 0; i < std::size(sizes); ++i)
    {
        benchmark::RegisterBenchmark(ours[i].c_str(), BM_BuildVolume, sizes[i])
            ->Unit(benchmark::kMillisecond)
            ->Repetitions(5)
            ->ReportAggregatesOnly(true);
#ifdef TOLVEK_HAVE_RECAST
        benchmark::RegisterBenchmark(recast[i].c_str(), BM_RecastBuild, sizes[i])
            ->Unit(benchmark::kMillisecond)
            ->Repetitions(5)
            ->ReportAggregatesOnly(true);
        ratios.push_back({ours[i].c_str(), recast[i].c_str(), labels[i].c_str()});
#endif
    }
#ifndef TOLVEK_HAVE_RECAST
    std::printf("Recast not found at build time: the navmesh build runs without its anchor\n");
#endif
    return TolvekBench::RunWithRatios(argc, argv, std::move(ratios));
}
