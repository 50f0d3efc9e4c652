// The shipped camera-path files: each reads back through the camera manager without a complaint,
// every path can play (two keys or more), and every cutscene of a shipped scene names a shipped
// file that holds a playable path for each of its shots.

#include "engine/graphics/CameraManager.h"
#include "tests/game/content/ContentFiles.h"
#include "tests/support/EngineLogCapture.h"
#include "tests/support/ShellSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

using namespace TolvekEngine;
using namespace ContentTest;

namespace
{

// The trailing separator matters because file names are joined on by plain concatenation. A
// script's "cutsceneFile" is joined the same way, so it must be a bare file name.
constexpr const char* kCutsceneFolder = "Assets\\GameAssets\\Cutscene\\";

class CameraPathFiles : public ::testing::Test
{
protected:
    TolvekTest::ScopedWorkingDirectory mRoot{TOLVEK_SOURCE_DIR};
};

// The shipped ".csl" file names, sorted.
std::vector<std::string> ShippedPathFiles()
{
    // Listing the folder without an error code means a missing folder throws and fails the test,
    // instead of giving an empty list that the loops would pass over.
    std::vector<std::string> files;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::filesystem::path("Assets/GameAssets/Cutscene")))
    {
        if (entry.is_regular_file() && entry.path().extension() == ".csl")
            files.push_back(entry.path().filename().string());
    }
    // Directory order is unspecified, so sorting keeps the order of checks and failures the same
    // on each machine.
    std::sort(files.begin(), files.end());
    return files;
}

// Gives -1 both for a missing member and for one that is not an int. -1 is also the mark of an
// unused camera slot, so an absent slot and an unused one end a shot list alike. The value passed
// in must be a JSON object.
int IntOf(const rapidjson::Value& object, const char* key)
{
    const auto member = object.FindMember(key);
    return member != object.MemberEnd() && member->value.IsInt() ? member->value.GetInt() : -1;
}

TEST_F(CameraPathFiles, EachShippedFileLoadsAndEveryPathCanPlay)
{
    const auto files = ShippedPathFiles();
    // Without one name that has to be there, an empty folder would pass, since the loop below
    // would have nothing to check.
    EXPECT_NE(std::find(files.begin(), files.end(), "Tutorial.csl"), files.end());
    for (const std::string& file : files)
    {
        SCOPED_TRACE(file);
        // A new capture for each file ties a warning to the file named in the trace.
        TolvekTest::EngineLogCapture log;
        std::vector<CameraPath> paths;
        ASSERT_TRUE(CameraManager::LoadCameraMovement(kCutsceneFolder + file, paths));
        for (const auto& line : log.Lines())
            EXPECT_LT(line.mLevel, spdlog::level::warn) << line.mText;
        EXPECT_FALSE(paths.empty());
        for (const CameraPath& path : paths)
        {
            EXPECT_GE(path.size(), 2u) << "a path of fewer than two keys never plays";
            for (const CameraKey& key : path)
                EXPECT_GT(key.mDuration, 0.0f);
        }
    }
}

// Works in two passes over each scene: the first gathers every camera's path and every cutscene
// script, the second checks the scripts. A script may stand before the cameras it names, so it
// can't be checked during the walk.
TEST_F(CameraPathFiles, EveryShippedCutsceneHasAPlayablePathForEachShot)
{
    int cutscenes = 0;
    for (const std::string& scene : ShippedFiles("Scene", ".scene"))
    {
        SCOPED_TRACE(scene);
        const auto document = ReadJson(scene);
        // Each camera's movement path, by entity id.
        std::map<int, int> pathOf;
        // These point into the parsed document, which therefore has to stay alive until the second
        // pass is done.
        std::vector<const rapidjson::Value*> scripts;
        ForEachEntity(*document,
                      [&](const rapidjson::Value& record)
                      {
                          const auto all = record.FindMember("EntityScripts");
                          if (all == record.MemberEnd() || !all->value.IsObject())
                              return;
                          const auto movement = all->value.FindMember("CameraMovementScript");
                          if (movement != all->value.MemberEnd())
                              pathOf[IntOf(record, "eId")] = IntOf(movement->value, "pathIndex");
                          // Both script types keep their file and cameras under the same keys, so
                          // one check serves both.
                          for (const char* type : {"TutorialCameraScript", "GenericCutsceneScript"})
                          {
                              const auto script = all->value.FindMember(type);
                              if (script != all->value.MemberEnd())
                                  scripts.push_back(&script->value);
                          }
                      });
        for (const rapidjson::Value* script : scripts)
        {
            ++cutscenes;
            const std::string file = StringOf(*script, "cutsceneFile");
            SCOPED_TRACE(file);
            std::vector<CameraPath> paths;
            ASSERT_TRUE(CameraManager::LoadCameraMovement(kCutsceneFolder + file, paths));
            int shots = 0;
            // Shots are numbered from 1 and the first -1 ends them. With camIndex1 = 12, camIndex2
            // = 15 and camIndex3 = -1, two shots are checked and camIndex4 is not looked at.
            for (int i = 1; i <= 9; ++i)
            {
                const int camera = IntOf(*script, ("camIndex" + std::to_string(i)).c_str());
                if (camera == -1)
                    break;
                ++shots;
                // This comes before the lookup with [], which would add a missing camera with path
                // 0 and so make it look valid.
                ASSERT_EQ(pathOf.count(camera), 1u)
                    << "shot camera " << camera << " has no movement";
                const int path = pathOf[camera];
                // A movement script without an int "pathIndex" was stored as -1, which has to be
                // caught here, before the cast to an unsigned index.
                ASSERT_GE(path, 0);
                ASSERT_LT(static_cast<std::size_t>(path), paths.size());
                EXPECT_GE(paths[static_cast<std::size_t>(path)].size(), 2u);
            }
            EXPECT_GE(shots, 1);
        }
    }
    EXPECT_GE(cutscenes, 1) << "the first level opens with a cutscene";
}

} // namespace
