#pragma once

// Helpers of the scene-file tests: a world with every type registered and emptied the way a
// scene clear empties it, a scratch folder for written files, and a record of the ENGINE log.

#include "engine/core/Logger.h"
#include "engine/core/components/Components.h"
#include "engine/core/ecs/ECSEditorHandler.h"
#include "engine/core/ecs/ECSWorld.h"
#include "engine/graphics/AssetsLoader.h"
#include "engine/graphics/RenderEngine.h"
#include "engine/meta/ArchetypeManager.h"
#include "engine/scripting/RegisterScripts.h"
#include "engine/systems/PhysicsSystem.h"

#include <spdlog/sinks/base_sink.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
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

struct LogLine
{
    spdlog::level::level_enum mLevel;
    std::string mText;
};

class RecordingSink final : public spdlog::sinks::base_sink<std::mutex>
{
public:
    std::vector<LogLine> mLines;

protected:
    void sink_it_(const spdlog::details::log_msg& msg) override
    {
        mLines.push_back({msg.level, std::string(msg.payload.data(), msg.payload.size())});
    }
    void flush_() override {}
};

// Records what the ENGINE logger prints while the object lives.
class EngineLog
{
public:
    EngineLog() : mSink(std::make_shared<RecordingSink>())
    {
        TV_ENGINE_LOG()->sinks().push_back(mSink);
    }
    ~EngineLog()
    {
        auto& sinks = TV_ENGINE_LOG()->sinks();
        sinks.erase(std::remove(sinks.begin(), sinks.end(), mSink), sinks.end());
    }
    EngineLog(const EngineLog&) = delete;
    EngineLog& operator=(const EngineLog&) = delete;

    int Count(spdlog::level::level_enum level, const std::string& text) const
    {
        return static_cast<int>(std::count_if(
            mSink->mLines.begin(), mSink->mLines.end(),
            [&](const LogLine& line) { return line.mLevel == level && line.mText == text; }));
    }
    bool Contains(const std::string& part) const
    {
        return std::any_of(mSink->mLines.begin(), mSink->mLines.end(),
                           [&](const LogLine& line)
                           { return line.mText.find(part) != std::string::npos; });
    }
    const std::vector<LogLine>& Lines() const { return mSink->mLines; }

private:
    std::shared_ptr<RecordingSink> mSink;
};

// A fresh folder below the system's temporary folder, removed with the object.
class ScratchFolder
{
public:
    ScratchFolder()
    {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "tolvek-scenefile-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            ADD_FAILURE() << "no scratch folder";
        mPath = pattern;
    }
    ~ScratchFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(mPath, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    std::string operator/(const std::string& name) const { return (mPath / name).string(); }
    const std::filesystem::path& Path() const { return mPath; }

private:
    std::filesystem::path mPath;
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
        render.mSkyboxColor = float4{0.0f, 0.0f, 0.0f, 1.0f};
        AssetsLoader& loader = AssetsLoader::GetInstance();
        loader.mMaterials.clear();
        loader.mModels.clear();
        loader.mInstanceModels.clear();
        loader.mSkeletalModels.clear();
        loader.mAnimators.clear();
        loader.mPending = 0;
        loader.mLoaders = {};
    }

    EntityRegistry& Registry() { return ECSWorld::GetInstance().mRegistry; }
    Serializer& Files() { return ECSWorld::GetInstance().mSerializer; }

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
