// Saving and loading a scene of 6000 entities with a realistic mix of components, next to what
// rapidjson alone needs to parse and to write the same text, so that the serializer's own
// share is visible: at the end the program prints our load over the bare parse and our save
// over the bare write.
//
// The mix: every entity has a name, a Transform, a RenderComponent, a RigidBody and Tags; a
// third of them carry a PlatformScript; a quarter are children of the entity before them.

#include "engine/core/FileSystem.h"
#include "engine/core/Logger.h"
#include "engine/core/SceneManager.h"
#include "engine/core/components/Components.h"
#include "engine/core/ecs/ComponentRegistration.h"
#include "engine/core/ecs/ECSWorld.h"
#include "engine/graphics/assets/AssetsLoader.h"
#include "engine/meta/Serializer.h"
#include "engine/scripting/RegisterScripts.h"
#include "engine/systems/PhysicsSystem.h"
#include "game/scripts/PlatformScript.h"

#include "bench/RatioReporter.h"

#include <benchmark/benchmark.h>
#include <rapidjson/document.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>
#include <spdlog/sinks/null_sink.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <string>
#include <system_error>

#include <unistd.h>

using namespace TolvekEngine;

namespace
{

constexpr int kEntities = 6000;

struct Fixture
{
    std::filesystem::path mFolder;
    std::string mScenePath; // stored form, below the working directory
    std::string mText;      // the saved scene
};

Fixture& TheFixture()
{
    static Fixture fixture;
    return fixture;
}

void FillWorld()
{
    EntityRegistry& registry = ECSWorld::GetInstance().mRegistry;
    auto scripts = registry.mScriptSection.GetList<PlatformScript>();
    const char* const tags[] = {"RBC", "WBC", "Platelet", "Floor"};
    for (int i = 0; i < kEntities; ++i)
    {
        const int e = registry.CreateEntity();
        registry.AddComponent<EntityNameComponent>(e);
        registry.GetComponent<EntityNameComponent>(e).mName = "Entity_" + std::to_string(i);
        registry.AddComponent<Transform>(e);
        Transform& t = registry.GetComponent<Transform>(e);
        // Scattered over a level-sized volume, as a level's objects are. (Thousands of bodies
        // inserted in sorted order along a line degrade the broadphase tree; that is a
        // worst case of the physics library, not of the scene code.)
        const unsigned h = static_cast<unsigned>(i) * 2654435761u;
        t.mPosition =
            float3{static_cast<float>(h % 1000) * 0.2f, static_cast<float>((h >> 10) % 50) * 0.5f,
                   static_cast<float>((h >> 16) % 1000) * 0.2f};
        t.mRotation = float3{0.0f, static_cast<float>(i % 360), 0.0f};
        t.mScale = float3{1.0f, 1.0f + (i % 3) * 0.1f, 1.0f};
        registry.AddComponent<RenderComponent>(e);
        RenderComponent& render = registry.GetComponent<RenderComponent>(e);
        render.mName = "Model_" + std::to_string(i % 40);
        render.mMaterialName = "Material_" + std::to_string(i % 25);
        registry.AddComponent<RigidBody>(e);
        registry.AddComponent<Tags>(e);
        registry.GetComponent<Tags>(e).mName = tags[i % 4];
        if (i % 3 == 0)
        {
            scripts->Add(e);
            PlatformScript* script = &scripts->Get(e);
            script->movementspeed = float3{0.0f, 1.5f, 0.0f};
            script->startpos = t.mPosition;
            script->maxMovementThreshold = 4.0f;
        }
        if (i % 4 == 1)
            registry.SetParent(e - 1, e);
    }
}

std::string ReadText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void SetUpOnce()
{
    static bool done = false;
    if (done)
        return;
    done = true;

    // The log lines of every load would otherwise be timed with the load.
    auto& logger = Logger::GetInstance();
    logger.Init();
    for (auto* l : {&logger.GetEngineLogger(), &logger.GetClientLogger()})
    {
        (*l)->sinks().clear();
        (*l)->sinks().push_back(std::make_shared<spdlog::sinks::null_sink_mt>());
    }

    Fixture& fixture = TheFixture();
    // A folder of this run's own: two runs at once would otherwise write each other's scene
    // between one's save and its loads, and the two sides would no longer read the same text.
    fixture.mFolder = std::filesystem::temp_directory_path() /
                      ("tolvek-scene-bench-" + std::to_string(static_cast<long>(getpid())));
    std::filesystem::create_directories(fixture.mFolder / "Assets/Scene");
    std::filesystem::current_path(fixture.mFolder);
    fixture.mScenePath = "Assets\\Scene\\Bench.scene";

    PhysicsSystem::GetInstance().Init();
    RegisterComponents();
    RegisterScripts();
    FillWorld();
    ECSWorld& world = ECSWorld::GetInstance();
    Serializer::GetInstance().SaveScene(world.mRegistry, fixture.mScenePath);
    fixture.mText = ReadText(fixture.mFolder / "Assets/Scene/Bench.scene");
}

void BM_SaveScene(benchmark::State& state)
{
    SetUpOnce();
    ECSWorld& world = ECSWorld::GetInstance();
    // The world as the fixture built it (a load benchmark may have run before).
    ClearScene();
    Serializer::GetInstance().LoadScene(world.mRegistry, TheFixture().mScenePath, true, true);
    for (auto _ : state)
        benchmark::DoNotOptimize(
            Serializer::GetInstance().SaveScene(world.mRegistry, "Assets\\Scene\\BenchSave.scene"));
    state.counters["bytes"] = static_cast<double>(TheFixture().mText.size());
}

// The save's two halves apart: the text into a buffer (the serializer's own work, set beside
// the bare write below) and the safe replace of the file with the same bytes (written beside
// the old file, then renamed over it), which is the file system's.
void BM_SaveSceneText(benchmark::State& state)
{
    SetUpOnce();
    ECSWorld& world = ECSWorld::GetInstance();
    ClearScene();
    Serializer::GetInstance().LoadScene(world.mRegistry, TheFixture().mScenePath, true, true);
    for (auto _ : state)
    {
        rapidjson::StringBuffer buffer(nullptr, TheFixture().mText.size() + 4096);
        Serializer::GetInstance().WriteSceneText(world.mRegistry, buffer);
        benchmark::DoNotOptimize(buffer.GetSize());
    }
}

void BM_ReplaceFile(benchmark::State& state)
{
    SetUpOnce();
    for (auto _ : state)
        benchmark::DoNotOptimize(
            WriteFileWhole("Assets\\Scene\\BenchSave.scene", TheFixture().mText));
}

void BM_LoadScene(benchmark::State& state)
{
    SetUpOnce();
    ECSWorld& world = ECSWorld::GetInstance();
    for (auto _ : state)
    {
        state.PauseTiming();
        ClearScene();
        state.ResumeTiming();
        benchmark::DoNotOptimize(Serializer::GetInstance().LoadScene(
            world.mRegistry, TheFixture().mScenePath, true, true));
    }
    state.counters["entities"] = world.mRegistry.GetLiveCount();
}

// The same load without a physics world: the share of the bodies and picking boxes that the
// post-load set-up builds (two Bullet objects per entity here) shows as the difference.
void BM_LoadSceneWithoutPhysics(benchmark::State& state)
{
    SetUpOnce();
    ECSWorld& world = ECSWorld::GetInstance();
    ClearScene();
    PhysicsSystem::GetInstance().Shutdown();
    for (auto _ : state)
    {
        state.PauseTiming();
        ClearScene();
        state.ResumeTiming();
        benchmark::DoNotOptimize(Serializer::GetInstance().LoadScene(
            world.mRegistry, TheFixture().mScenePath, true, true));
    }
    ClearScene();
    PhysicsSystem::GetInstance().Init();
}

// Reading the file into memory, whole in one read (as the prefab and animator readers do) and
// character by character through a stream iterator: the difference is part of a load's cost
// that has nothing to do with JSON.
void BM_ReadFileWhole(benchmark::State& state)
{
    SetUpOnce();
    for (auto _ : state)
    {
        std::string text;
        benchmark::DoNotOptimize(ReadFileWhole(TheFixture().mScenePath, text));
    }
}

void BM_ReadFileByCharacter(benchmark::State& state)
{
    SetUpOnce();
    const auto path = TheFixture().mFolder / "Assets/Scene/Bench.scene";
    for (auto _ : state)
    {
        std::ifstream in(path, std::ios::binary);
        std::string text;
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        benchmark::DoNotOptimize(text.size());
    }
}

// The reader parses without recursion (a deeply nested file cannot exhaust the stack); this
// is the bare cost of that mode next to rapidjson's default one below.
void BM_RapidjsonParseIterative(benchmark::State& state)
{
    SetUpOnce();
    const std::string& text = TheFixture().mText;
    for (auto _ : state)
    {
        rapidjson::Document document;
        document.Parse<rapidjson::kParseIterativeFlag>(text.data(), text.size());
        benchmark::DoNotOptimize(document.HasParseError());
    }
}

// The reader's own mode: iterative and in place, over a copy of the text it owns (strings
// are decoded into the text instead of being copied out of it).
void BM_RapidjsonParseInPlace(benchmark::State& state)
{
    SetUpOnce();
    for (auto _ : state)
    {
        state.PauseTiming();
        std::string text = TheFixture().mText;
        state.ResumeTiming();
        rapidjson::Document document;
        document.ParseInsitu<rapidjson::kParseIterativeFlag>(text.data());
        benchmark::DoNotOptimize(document.HasParseError());
    }
}

void BM_RapidjsonParse(benchmark::State& state)
{
    SetUpOnce();
    const std::string& text = TheFixture().mText;
    for (auto _ : state)
    {
        rapidjson::Document document;
        document.Parse(text.data(), text.size());
        benchmark::DoNotOptimize(document.HasParseError());
    }
}

void BM_RapidjsonWrite(benchmark::State& state)
{
    SetUpOnce();
    rapidjson::Document document;
    document.Parse(TheFixture().mText.c_str());
    for (auto _ : state)
    {
        rapidjson::StringBuffer buffer;
        rapidjson::PrettyWriter<rapidjson::StringBuffer> writer(buffer);
        document.Accept(writer);
        benchmark::DoNotOptimize(buffer.GetSize());
    }
}

BENCHMARK(BM_SaveScene)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveSceneText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReplaceFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadScene)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadSceneWithoutPhysics)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadFileWhole)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadFileByCharacter)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RapidjsonParseIterative)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RapidjsonParseInPlace)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RapidjsonParse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RapidjsonWrite)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    const int result = TolvekBench::RunWithRatios(
        argc, argv,
        {
            {"BM_LoadScene", "BM_RapidjsonParse", "load / bare parse (goal 2x), ms"},
            {"BM_LoadSceneWithoutPhysics", "BM_RapidjsonParse",
             "load without physics bodies / bare parse (goal 1.5x), ms"},
            {"BM_RapidjsonParseIterative", "BM_RapidjsonParse", "iterative / default parse, ms"},
            {"BM_SaveScene", "BM_RapidjsonWrite", "save / bare write (goal 1.5x), ms"},
            {"BM_SaveSceneText", "BM_RapidjsonWrite", "save's text alone / bare write, ms"},
            {"BM_ReplaceFile", "BM_RapidjsonWrite", "save's file replace alone / bare write, ms"},
        });
    if (!TheFixture().mFolder.empty())
    {
        std::error_code error;
        std::filesystem::current_path(std::filesystem::temp_directory_path(), error);
        std::filesystem::remove_all(TheFixture().mFolder, error);
    }
    return result;
}
