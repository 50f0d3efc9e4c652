// Reading a skeletal model file against importing its source: LoadSkeletalModel of
// animation_with_skeleton.sa (generated at start from the assimp test model) and assimp's import
// of the .fbx with the skinned import's flags, in the same run. The goal: the file loads in at
// most a tenth of the import's time.
#include "engine/core/Logger.h"
#include "engine/graphics/assets/SkeletalModelFile.h"
#include "engine/systems/SkeletalModel.h"

#include <assimp/Importer.hpp> // the anchor: assimp reading the source
#include <assimp/scene.h>
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

using namespace TolvekEngine;

namespace
{

const std::string kSource = "/usr/share/assimp/models/FBX/animation_with_skeleton.fbx";

const std::string& GeneratedFile()
{
    static const std::string path = []
    {
        const std::string file =
            (std::filesystem::temp_directory_path() / "tolvek_bench_animation_with_skeleton.sa")
                .string();
        SkeletalModel model;
        if (!AssetHelper::GenerateSkeletalModelFile("animation_with_skeleton", kSource, file,
                                                    model))
            return std::string();
        return file;
    }();
    return path;
}

void BM_LoadSkeletalModelFile(benchmark::State& state)
{
    const std::string& file = GeneratedFile();
    if (file.empty())
    {
        state.SkipWithError("the fixture could not be converted");
        return;
    }
    for (auto _ : state)
    {
        SkeletalModel model;
        if (!AssetHelper::LoadSkeletalModel(file, model))
            state.SkipWithError("the file did not load");
        benchmark::DoNotOptimize(model.mRenderers.data());
    }
}
BENCHMARK(BM_LoadSkeletalModelFile)->Unit(benchmark::kMillisecond);

void BM_AssimpImport(benchmark::State& state)
{
    for (auto _ : state)
    {
        Assimp::Importer importer;
        const aiScene* scene = importer.ReadFile(kSource, 0x00900A2A);
        if (!scene)
            state.SkipWithError("assimp could not read the fixture");
        benchmark::DoNotOptimize(scene);
    }
}
BENCHMARK(BM_AssimpImport)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    Logger::GetInstance().Init();
    // The loader's info line would be timed with the load; keep warnings and errors.
    TV_ENGINE_LOG()->set_level(spdlog::level::warn);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove(GeneratedFile());
    return 0;
}
