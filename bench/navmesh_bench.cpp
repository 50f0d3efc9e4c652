// The navigation builder's whole chain for one volume (voxels to triangles) over a floor with 16
// boxes, at 64, 128 and 256 cells a side, 8 high. The target is one 16.7 ms frame for 128.
#include "engine/core/Logger.h"
#include "engine/core/Random.h"
#include "engine/systems/navigation/NavMeshBuilder.h"

#include <benchmark/benchmark.h>

#include <vector>

using namespace TolvekEngine;

namespace
{

NavInputMesh MakeBox(const float3& min, const float3& max)
{
    NavInputMesh mesh = MakeUnitBoxMesh();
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

void BM_BuildVolume(benchmark::State& state)
{
    Logger::GetInstance().Init();
    const float size = static_cast<float>(state.range(0));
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

} // namespace

BENCHMARK(BM_BuildVolume)
    ->Arg(64)
    ->Arg(128)
    ->Arg(256)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
