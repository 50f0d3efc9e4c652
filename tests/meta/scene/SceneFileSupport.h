#pragma once

// Helpers of the scene-file tests: a world with every type registered and emptied the way a
// scene clear empties it, a scratch folder for written files, and a record of the ENGINE log.

#include "engine/core/Logger.h"
#include "engine/core/components/Components.h"
#include "engine/core/ecs/ComponentRegistration.h"
#include "engine/core/ecs/ECSEditorHandler.h"
#include "engine/core/ecs/ECSWorld.h"
#include "engine/graphics/RenderEngine.h"
#include "engine/graphics/assets/AssetsLoader.h"
#include "engine/meta/ArchetypeManager.h"
#include "engine/meta/Serializer.h"
#include "engine/scripting/RegisterScripts.h"
#include "engine/systems/PhysicsSystem.h"
#include "tests/support/EngineLogCapture.h"
#include "tests/support/EngineState.h"
#include "tests/support/ShellSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace SceneFileSupport
{

using namespace TolvekEngine;

inline std::string Fixture(const std::string& name)
{
    return std::string(TOLVEK_SOURCE_DIR) + "/tests/fixtures/scenes/" + name;
}

inline std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline void WriteFile(const std::filesystem::path& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

using EngineLog = TolvekTest::EngineLogCapture;
using TolvekTest::LogLine;

// A scratch folder whose paths the scene tests build with "/".
class ScratchFolder
{
public:
    std::string operator/(const std::string& name) const { return (Path() / name).string(); }
    const std::filesystem::path& Path() const { return mFolder.Path(); }

private:
    TolvekTest::TempDir mFolder;
};

// The world as start-up leaves it, emptied as a scene clear empties it.
class SceneFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ECSWorld& world = ECSWorld::GetInstance();
        if (world.mRegistry.mComponentLists.empty())
            RegisterComponents();
        if (world.mRegistry.mScriptSection.mScriptLists.empty())
            RegisterScripts();
        PhysicsSystem::GetInstance().Init();
        Reset();
    }
    void TearDown() override { Reset(); }

    static void Reset()
    {
        ECSWorld::GetInstance().mRegistry.ClearEntities();
        ArchetypeManager::GetInstance().ClearInstances();
        RenderEngine& render = RenderEngine::GetInstance();
        render.mCurrentSkybox = -1;
        render.mSkyboxes.clear();
        render.mRequestedSkybox = -1;
        render.mClearColor = float4{0.0f, 0.0f, 0.0f, 1.0f};
        TolvekTest::DropQueuedAssets();
        AssetsLoader::GetInstance().mLoaders = {};
    }

    // A listed skybox made current by hand: without a GL context no skybox can be built, and
    // only a built one becomes current through LoadSkybox.
    static void MakeCurrentStandIn(const std::string& path)
    {
        RenderEngine& render = RenderEngine::GetInstance();
        render.mSkyboxes.emplace_back();
        render.mSkyboxes.back().mFilePath = path;
        render.mCurrentSkybox = static_cast<int>(render.mSkyboxes.size()) - 1;
    }

    EntityRegistry& Registry() { return ECSWorld::GetInstance().mRegistry; }
    Serializer& Files() { return Serializer::GetInstance(); }

    bool Load(const std::string& path, bool entities = true, bool drain = true)
    {
        return Files().LoadScene(Registry(), path, entities, drain);
    }
    // Loads a scene given as text from a scratch file.
    bool LoadText(const std::string& text, bool entities = true, bool drain = true)
    {
        const std::string path = mScratch / "input.scene";
        WriteFile(path, text);
        return Load(path, entities, drain);
    }
    // Saves the world and returns the file's text.
    std::string SaveText()
    {
        const std::string path = mScratch / "output.scene";
        EXPECT_TRUE(Files().SaveScene(Registry(), path));
        return ReadFile(path);
    }

    ScratchFolder mScratch;
};

} // namespace SceneFileSupport
