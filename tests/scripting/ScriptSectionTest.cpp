#include "engine/core/ecs/ScriptSection.h"
#include "engine/scripting/ScriptHooks.h"
#include "tests/scripting/ProbeScript.h"

#include <gtest/gtest.h>

#include <typeindex>

using namespace TolvekEngine;

namespace
{

class ScriptSectionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ProbeScript::Log() = {};
        ScriptHooks::GetInstance().ResetMarkers();
        section.RegisterScript<ProbeScript>();
        section.RegisterScript<QuietScript>();
    }
    void TearDown() override
    {
        ProbeScript::Log() = {};
        ScriptHooks::GetInstance().ResetMarkers();
    }

    ScriptSection section;
    std::type_index probe{typeid(ProbeScript)};
    std::type_index quiet{typeid(QuietScript)};
};

TEST_F(ScriptSectionTest, RegistrationFilesListNameAndSwitchOnlyForSwitchedTypes)
{
    EXPECT_EQ(section.mScriptLists.size(), 2u);
    EXPECT_EQ(section.mScriptNames.at("struct ProbeScript"), probe);
    EXPECT_EQ(section.mScriptNames.at("struct QuietScript"), quiet);
    EXPECT_EQ(section.mUpdateEnabled.size(), 1u);
    EXPECT_TRUE(section.mUpdateEnabled.at(probe));
    EXPECT_FALSE(section.mUpdateEnabled.contains(quiet));
    EXPECT_NE(section.FindListByName("struct ProbeScript"), nullptr);
    EXPECT_EQ(section.FindListByName("ProbeScript"), nullptr); // short names are not keys
}

TEST_F(ScriptSectionTest, RegisteringAgainReplacesTheListInPlace)
{
    auto first = section.GetList<ProbeScript>();
    first->Add(1);
    section.mUpdateEnabled.at(probe) = false;

    section.RegisterScript<ProbeScript>();
    auto second = section.GetList<ProbeScript>();
    EXPECT_NE(first, second);
    EXPECT_FALSE(second->Has(1));
    EXPECT_TRUE(section.mUpdateEnabled.at(probe));
    EXPECT_EQ(section.mScriptLists.size(), 2u);
    EXPECT_EQ(section.mScriptLists.begin()->first, probe); // still first in the walk
}

TEST_F(ScriptSectionTest, SwitchesAreRewrittenOnlyWhenTheFirstOneDiffers)
{
    section.RegisterScriptList<QuietScript>(quiet); // no switch either way
    struct Dummy
    {
    };
    // A second switched entry to see the rewrite of all of them.
    section.mUpdateEnabled.insert_or_assign(std::type_index(typeid(Dummy)), true);

    EXPECT_FALSE(section.SyncUpdateSwitches(true));
    section.mUpdateEnabled.at(std::type_index(typeid(Dummy))) = false; // one turned off by hand
    EXPECT_FALSE(section.SyncUpdateSwitches(true));                    // the first agrees: kept
    EXPECT_FALSE(section.mUpdateEnabled.at(std::type_index(typeid(Dummy))));

    EXPECT_TRUE(section.SyncUpdateSwitches(false));
    for (auto& [type, on] : section.mUpdateEnabled)
        EXPECT_FALSE(on);
    EXPECT_TRUE(section.SyncUpdateSwitches(true));
    for (auto& [type, on] : section.mUpdateEnabled)
        EXPECT_TRUE(on);

    ScriptSection empty;
    EXPECT_FALSE(empty.SyncUpdateSwitches(false));
}

TEST_F(ScriptSectionTest, FirstPlayingFrameRunsInitOnceAfterTheInitialSceneLoad)
{
    auto list = section.GetList<ProbeScript>();
    list->Add(0);
    auto& hooks = ScriptHooks::GetInstance();

    // First frame: the scene manager loads the initial scene while playing, then the play
    // block runs.
    hooks.RunSceneLoadInits(section, nullptr);
    hooks.RunPlayingFrame(section, nullptr, false, false);
    EXPECT_EQ(ProbeScript::Log().mInit, (std::vector<int>{0}));
    EXPECT_EQ(ProbeScript::Log().mUpdate, (std::vector<int>{0}));

    hooks.RunPlayingFrame(section, nullptr, false, false);
    EXPECT_EQ(ProbeScript::Log().mInit.size(), 1u);

    // A later scene load while playing: Init once more, from the load only.
    list->Clear();
    list->Add(5);
    hooks.RunSceneLoadInits(section, nullptr);
    hooks.RunPlayingFrame(section, nullptr, false, false);
    EXPECT_EQ(ProbeScript::Log().mInit, (std::vector<int>{0, 5}));
}

TEST_F(ScriptSectionTest, PlayStartWithoutALoadRunsInitOnceAndStopRunsExitOnce)
{
    section.GetList<ProbeScript>()->Add(2);
    auto& hooks = ScriptHooks::GetInstance();

    hooks.RunStoppedFrame(section, nullptr); // never started: no Exit
    EXPECT_TRUE(ProbeScript::Log().mExit.empty());

    hooks.RunPlayingFrame(section, nullptr, false, false);
    hooks.RunPlayingFrame(section, nullptr, false, false);
    EXPECT_EQ(ProbeScript::Log().mInit.size(), 1u);
    EXPECT_EQ(ProbeScript::Log().mUpdate.size(), 2u);

    hooks.RunStoppedFrame(section, nullptr);
    hooks.RunStoppedFrame(section, nullptr);
    EXPECT_EQ(ProbeScript::Log().mExit, (std::vector<int>{2}));

    // Play again: Init again, once.
    hooks.RunPlayingFrame(section, nullptr, false, false);
    EXPECT_EQ(ProbeScript::Log().mInit.size(), 2u);
}

TEST_F(ScriptSectionTest, PauseStatesDecideWhichTypesUpdate)
{
    section.GetList<ProbeScript>()->Add(1);
    // QuietScript has no handlers; the probe stands for the switched types. Without a switch
    // a type keeps updating while the game is paused; that is checked on the real types.
    auto& hooks = ScriptHooks::GetInstance();
    hooks.RunPlayingFrame(section, nullptr, true, false); // game paused
    EXPECT_TRUE(ProbeScript::Log().mUpdate.empty());
    EXPECT_EQ(ProbeScript::Log().mInit.size(), 1u); // a pending Init still runs
    EXPECT_FALSE(section.mUpdateEnabled.at(probe));

    hooks.RunPlayingFrame(section, nullptr, false, true); // play bar paused
    EXPECT_TRUE(ProbeScript::Log().mUpdate.empty());
    EXPECT_TRUE(section.mUpdateEnabled.at(probe)); // switches follow the game pause only

    hooks.RunPlayingFrame(section, nullptr, false, false);
    EXPECT_EQ(ProbeScript::Log().mUpdate, (std::vector<int>{1}));
}

} // namespace
