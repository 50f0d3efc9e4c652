// The image-based-lighting precomputation of a 512 x 512 skybox, under xvfb-run (the programs
// and the capture cube are read from Assets/ of the source root, where every benchmark starts):
// - BM_PrecomputeIBL: making the skybox current again redraws the irradiance and prefiltered
//   maps; the goal is at most 250 ms;
// - BM_PrecomputeIBLWithBrdf: the first precomputation of a run, which draws the BRDF table as
//   well; the goal is at most 500 ms.
// Each iteration waits for the GL work to finish.
#include "engine/core/Application.h"
#include "engine/core/FileSystem.h"
#include "engine/core/Logger.h"
#include "engine/graphics/RenderEngine.h"

#include <benchmark/benchmark.h>
#include <glad/gl.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

using namespace TolvekEngine;

namespace
{

constexpr int kFaceSize = 512;

// A ".texture" face: width, height, channels (int32), byte count (u64), RGB rows. Each face
// has its own hue with a gradient and stripes, so that no filter sees a flat sky.
bool WriteFace(const std::filesystem::path& file, int face)
{
    std::ofstream out(file, std::ios::binary);
    const std::int32_t header[3] = {kFaceSize, kFaceSize, 3};
    const std::uint64_t bytes = static_cast<std::uint64_t>(kFaceSize) * kFaceSize * 3;
    out.write(reinterpret_cast<const char*>(header), sizeof(header));
    out.write(reinterpret_cast<const char*>(&bytes), sizeof(bytes));
    std::string row(static_cast<std::size_t>(kFaceSize) * 3, '\0');
    for (int y = 0; y < kFaceSize; ++y)
    {
        for (int x = 0; x < kFaceSize; ++x)
        {
            const bool stripe = (x / 32 + y / 32) % 2 == 0;
            row[x * 3 + 0] = static_cast<char>((face * 40 + x / 4) % 256);
            row[x * 3 + 1] = static_cast<char>(stripe ? 220 : 30);
            row[x * 3 + 2] = static_cast<char>((255 - face * 30 + y / 4) % 256);
        }
        out.write(row.data(), static_cast<std::streamsize>(row.size()));
    }
    return static_cast<bool>(out);
}

// The skybox file's path, empty when the files could not be written.
std::string WriteSkybox()
{
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / "tolvek_bench_ibl";
    std::filesystem::create_directories(folder);
    const char* keys[6] = {"right", "left", "top", "bottom", "front", "back"};
    std::string structure = "{\"Structure\": {\"id\": \"bench\"";
    for (int face = 0; face < 6; ++face)
    {
        const std::filesystem::path file = folder / (std::string(keys[face]) + ".texture");
        if (!WriteFace(file, face))
            return std::string();
        structure += std::string(", \"") + keys[face] + "\": \"" + file.string() + "\"";
    }
    structure += "}}";
    const std::filesystem::path skybox = folder / "bench.skybox";
    std::ofstream(skybox) << structure;
    return skybox.string();
}

// The started engine with the benchmark's skybox loaded; empty when something failed.
const std::string& StartEngine()
{
    static const std::string path = []
    {
        Logger::GetInstance().Init();
        TolvekApplication::GetInstance().mWidth = 64;
        TolvekApplication::GetInstance().mHeight = 64;
        if (!CreateAppWindow())
            return std::string();
        FileSystem::GetInstance().Init();
        RenderEngine::GetInstance().Init();
        const std::string file = WriteSkybox();
        if (file.empty())
            return std::string();
        RenderEngine& render = RenderEngine::GetInstance();
        render.LoadSkybox(file, false);
        const int index = render.FindSkybox(file);
        if (index < 0 || !render.mSkyboxes[index].IsComplete())
            return std::string();
        return file;
    }();
    return path;
}

void Precompute(benchmark::State& state, bool withBrdf)
{
    const std::string& skybox = StartEngine();
    if (skybox.empty())
    {
        state.SkipWithError("no GL context or skybox");
        return;
    }
    RenderEngine& render = RenderEngine::GetInstance();
    for (auto _ : state)
    {
        if (withBrdf)
        {
            state.PauseTiming();
            render.mBrdfLut.Release();
            glFinish();
            state.ResumeTiming();
        }
        render.LoadSkybox(skybox, true);
        glFinish();
    }
    if (render.mPrefilterMap.mId == 0 || render.mBrdfLut.mId == 0)
        state.SkipWithError("the maps were not drawn");
}

void BM_PrecomputeIBL(benchmark::State& state)
{
    Precompute(state, false);
}
BENCHMARK(BM_PrecomputeIBL)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PrecomputeIBLWithBrdf(benchmark::State& state)
{
    Precompute(state, true);
}
BENCHMARK(BM_PrecomputeIBLWithBrdf)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
