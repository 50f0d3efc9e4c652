/*
 * Checks the wiring that start-up builds: one script list per type in the world's ScriptSection,
 * with the serializer and inspector adaptors pointing at those same lists. The section, adaptors
 * and hook markers live in singletons, so whatever a test leaves behind is seen by the next one.
 * Tests on real lists therefore remove their instances, and the frame tests walk a copy of the
 * section whose lists are replaced by spies. ScriptHooks is reset around those walks because it
 * remembers earlier frames.
 */
#include "editor/inspector/InspectorDispatcher.h"
#include "engine/core/ecs/ComponentRegistration.h"
#include "engine/core/ecs/ECSWorld.h"
#include "engine/core/ecs/ScriptSection.h"
#include "engine/meta/Serializer.h"
#include "engine/scripting/RegisterScripts.h"
#include "engine/scripting/ScriptHooks.h"
#include "game/scripts/ScriptTypeTable.h"
#include "game/scripts/Scripts.h"
#include "tests/support/NullScriptList.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <typeindex>
#include <vector>

using namespace TolvekEngine;

namespace
{

// The types without an update switch, which keep updating while the game is paused. Keep them in
// table order, because the pause test compares this array with the recorded updates position by
// position.
constexpr const char* kMenuTypes[] = {
    "struct UI_ButtonChangeScene", "struct UI_PauseMenuManager", "struct UI_OptionsControl",
    "struct UI_VolumeBar",         "struct UI_FollowMouse",      "struct UI_MenuKeyboardControl"};

// Registers the script types once for the whole program, as start-up does.
class ScriptRegistrationTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The world outlives the suite, so lists that are already registered are kept instead of
        // being registered again.
        if (ECSWorld::GetInstance().mRegistry.mScriptSection.mScriptLists.empty())
        {
            RegisterComponents();
            RegisterScripts();
        }
    }

    static ScriptSection& Section() { return ECSWorld::GetInstance().mRegistry.mScriptSection; }
    // Searches the name map backwards, from type to full name, and returns an empty string for a
    // type that is not registered.
    static std::string FullNameOf(std::type_index type)
    {
        for (const auto& [name, t] : Section().mScriptNames)
        {
            if (t == type)
                return name;
        }
        return {};
    }
};

// Records which types the walks reach, standing in for a type's list.
struct SpyList final : TolvekTest::NullScriptList
{
    // Keeps a pointer to the caller's vector, which must outlive the spy. Spies sharing one vector
    // record the order of calls across types.
    SpyList(std::string name, std::vector<std::string>* calls)
        : mName(std::move(name)), mCalls(calls)
    {
    }
    void Init(EntityRegistry*) override { mCalls->push_back("init " + mName); }
    // Updates are logged as the bare name and the other hooks with a prefix, so the updates can be
    // picked out and compared with kMenuTypes directly.
    void Update(EntityRegistry*) override { mCalls->push_back(mName); }
    void Exit(EntityRegistry*) override { mCalls->push_back("exit " + mName); }

    std::string mName;
    std::vector<std::string>* mCalls;
};

TEST_F(ScriptRegistrationTest, StartUpFilesThirtySevenTypesInTableOrder)
{
    const ScriptSection& section = Section();
    ASSERT_EQ(section.mScriptLists.size(), 37u);
    ASSERT_EQ(section.mScriptNames.size(), 37u);
    // 31 types with a switch and the 6 in kMenuTypes make up the 37.
    EXPECT_EQ(section.mUpdateEnabled.size(), 31u);
    for (const auto& [type, on] : section.mUpdateEnabled)
        EXPECT_TRUE(on);

    int classes = 0;
    int structs = 0;
    std::size_t row = 0;
    for (const auto& [name, type] : section.mScriptNames)
    {
        // Stops the test before the lines below would index past the end of the table.
        ASSERT_LT(row, kScriptTypeTable.size());
        EXPECT_EQ(name, kScriptTypeTable[row].mFullName);
        EXPECT_EQ(section.mUpdateEnabled.contains(type), kScriptTypeTable[row].mUpdateSwitch)
            << name;
        // The walk over the lists meets the types in the same order.
        EXPECT_EQ((section.mScriptLists.begin() + row)->first, type) << name;
        // Finding the text at position 0 makes this a prefix test. Full names carry the keyword
        // the type was declared with, and 29 classes plus 8 structs again give 37.
        classes += name.rfind("class ", 0) == 0 ? 1 : 0;
        structs += name.rfind("struct ", 0) == 0 ? 1 : 0;
        ++row;
    }
    EXPECT_EQ(classes, 29);
    EXPECT_EQ(structs, 8);
    EXPECT_EQ(section.mScriptNames.at("struct Checkpoint"), std::type_index(typeid(Checkpoint)));
    EXPECT_EQ(section.mScriptNames.at("class GateScript"), std::type_index(typeid(GateScript)));

    std::set<std::string> unswitched;
    for (const auto& [name, type] : section.mScriptNames)
    {
        if (!section.mUpdateEnabled.contains(type))
            unswitched.insert(name);
    }
    // Both sides are sets, so this compares membership and not order.
    EXPECT_EQ(unswitched, std::set<std::string>(std::begin(kMenuTypes), std::end(kMenuTypes)));
}

TEST_F(ScriptRegistrationTest, SectionAndBothAdaptorsShareEachList)
{
    const auto& inspector = TolvekEditor::InspectorDispatcher::GetInstance();
    EXPECT_EQ(Serializer::GetInstance().mScriptHelpers.size(), 37u);
    EXPECT_EQ(Serializer::GetInstance().mScriptHelpersByName.size(), 37u);
    EXPECT_EQ(inspector.mScriptHelpers.size(), 37u);
    EXPECT_NE(Serializer::GetInstance().FindScriptHelper(std::string("Checkpoint")), nullptr);
    // The serializer looks types up by short name, whereas the section's map uses the full name
    // with its keyword. The two are not interchangeable.
    EXPECT_EQ(Serializer::GetInstance().FindScriptHelper(std::string("struct Checkpoint")),
              nullptr);

    // A script read through the serializer's adaptor lands in the list the frame walks and the
    // inspector edits.
    auto list = Section().GetList<GateScript>();
    // The cast is unchecked: it relies on the adaptor filed under this name having been built for
    // GateScript.
    auto* byName = static_cast<ScriptSerializerHelper<GateScript>*>(
        Serializer::GetInstance().FindScriptHelper(std::string("GateScript")));
    ASSERT_NE(byName, nullptr);
    EXPECT_EQ(byName->mList, list);
    auto* inspected = static_cast<TolvekEditor::ScriptInspectorHelper<GateScript>*>(
        inspector.FindScriptHelper(std::type_index(typeid(GateScript))));
    ASSERT_NE(inspected, nullptr);
    EXPECT_EQ(inspected->mList, list);
}

TEST_F(ScriptRegistrationTest, PauseStatesChooseWhichTypesUpdate)
{
    std::vector<std::string> calls;
    ScriptSection walked = Section(); // same keys and switches, lists replaced by spies
    // Replaces the pointers in the copy, so the real lists stay registered and none of their
    // scripts run.
    for (auto& [type, list] : walked.mScriptLists)
        list = std::make_shared<SpyList>(FullNameOf(type), &calls);
    ScriptHooks& hooks = ScriptHooks::GetInstance();
    hooks.ResetMarkers();

    struct Case
    {
        const char* state;
        bool gamePaused;
        bool toolPaused;
        std::size_t updates;
    };
    // The rows run in order against the same markers and switches. A game pause leaves the 37 - 31
    // = 6 unswitched types running, a play bar pause stops everything even when both are set, and
    // the last row shows that the switches come back on.
    const Case cases[] = {
        {"playing", false, false, 37},         {"game paused", true, false, 6},
        {"still game paused", true, false, 6}, {"play bar paused", false, true, 0},
        {"both paused", true, true, 0},        {"resumed", false, false, 37},
    };
    for (const Case& c : cases)
    {
        calls.clear();
        hooks.RunPlayingFrame(walked, nullptr, c.gamePaused, c.toolPaused);
        std::vector<std::string> updates;
        // Init calls land in the same vector, so they are filtered out before the updates are
        // counted.
        std::copy_if(calls.begin(), calls.end(), std::back_inserter(updates),
                     [](const std::string& s) { return s.rfind("init ", 0) != 0; });
        EXPECT_EQ(updates.size(), c.updates) << c.state;
        if (c.updates == 6)
        {
            EXPECT_EQ(updates,
                      std::vector<std::string>(std::begin(kMenuTypes), std::end(kMenuTypes)))
                << c.state;
        }
        if (c.updates == 37)
        {
            EXPECT_EQ(updates.front(), "class DoorSwitchScript") << c.state;
        }
    }

    // Exit of every list, once, when play stops; then nothing more.
    calls.clear();
    hooks.RunStoppedFrame(walked, nullptr);
    // The second stopped frame must add nothing; a repeated Exit would make 74 calls instead of
    // 37.
    hooks.RunStoppedFrame(walked, nullptr);
    EXPECT_EQ(calls.size(), 37u);
    EXPECT_EQ(calls.front(), "exit class DoorSwitchScript");
    EXPECT_EQ(calls.back(), "exit struct UI_MenuKeyboardControl");
    hooks.ResetMarkers();
}

TEST_F(ScriptRegistrationTest, ASceneClearWhilePausedIsUndoneBeforeAnyUpdate)
{
    std::vector<std::string> calls;
    ScriptSection walked = Section();
    for (auto& [type, list] : walked.mScriptLists)
        list = std::make_shared<SpyList>(FullNameOf(type), &calls);
    ScriptHooks& hooks = ScriptHooks::GetInstance();
    hooks.ResetMarkers();
    // This frame turns the 31 switches off, which gives the clear below something to undo.
    hooks.RunPlayingFrame(walked, nullptr, true, false);

    walked.SyncUpdateSwitches(true); // what the registry's clear does to the switches
    calls.clear();
    hooks.RunPlayingFrame(walked, nullptr, true, false);
    // The clear turned the switches back on while the pause state stayed the same, so a frame that
    // reacted only to a change of pause would run all 37. The calls are not filtered here, so a
    // repeated Init would also push the count past 6.
    EXPECT_EQ(calls.size(), 6u);
    hooks.ResetMarkers();
}

TEST_F(ScriptRegistrationTest, PrefabTemplateReadFromAFileInstantiatesWithDefaultsAndOwner)
{
    ECSWorld& world = ECSWorld::GetInstance();
    EntityRegistry& registry = world.mRegistry;
    auto list = Section().GetList<GateScript>();
    const int archetype = 900; // far from what other tests use

    rapidjson::Document json;
    // Names just two fields, so the others must keep what the constructor gave them.
    json.Parse(R"({"mSpeed": 5.0, "mDirection": {"selectedIndex": 2}})");
    Serializer::GetInstance()
        .FindScriptHelper(std::string("GateScript"))
        ->DeserializeArchetype(registry, archetype, json);
    ASSERT_EQ(list->mArchetypes.count(archetype), 1u);
    // A template belongs to no entity; the instance made from it below gets the new entity as
    // owner.
    EXPECT_EQ(list->mArchetypes.at(archetype).mOwner, -1);

    registry.ClearEntities(); // templates survive a scene clear
    const int entity = registry.CreateEntity();
    list->AddIfInArchetype(entity, archetype);
    ASSERT_TRUE(list->Has(entity));
    const GateScript& gate = list->Get(entity);
    EXPECT_EQ(gate.mOwner, entity);
    EXPECT_FLOAT_EQ(gate.mSpeed, 5.0f);
    EXPECT_EQ(gate.mDirection.mSelectedIndex, 2);
    EXPECT_FLOAT_EQ(gate.mDistance, 0.0f); // constructor default
    EXPECT_EQ(gate.mDoorPartner, 0);
    EXPECT_TRUE(list->IsActive(entity));
    // Removes the instance from the shared registry. The template under 900 stays in the list.
    registry.ClearEntities();
}

TEST_F(ScriptRegistrationTest, HudAndPauseMenuKeepTheirInstancesWhenAPrefabIsReapplied)
{
    auto gui = Section().GetList<GUIScript>();
    auto pause = Section().GetList<UI_PauseMenuManager>();
    auto gate = Section().GetList<GateScript>();
    const int archetype = 901;
    gui->mArchetypes.emplace(archetype, GUIScript(-1));
    pause->mArchetypes.emplace(archetype, UI_PauseMenuManager(-1));
    gate->mArchetypes.emplace(archetype, GateScript(-1));

    // This id is not created through the registry, so the instances are removed list by list at
    // the end.
    const int entity = 4321;
    // None of the three lists has an instance for this entity. Reapplying adds one from the
    // template for GateScript but must do nothing for the other two types, even though they have a
    // template under the same id.
    gui->ApplyArchetype(entity, archetype);
    pause->ApplyArchetype(entity, archetype);
    gate->ApplyArchetype(entity, archetype);
    EXPECT_FALSE(gui->Has(entity));
    EXPECT_FALSE(pause->Has(entity));
    EXPECT_TRUE(gate->Has(entity));

    // Instantiation does give both their templates.
    gui->AddIfInArchetype(entity, archetype);
    pause->AddIfInArchetype(entity, archetype);
    EXPECT_EQ(gui->Get(entity).mOwner, entity);
    EXPECT_EQ(pause->Get(entity).mOwner, entity);
    gui->Remove(entity);
    pause->Remove(entity);
    gate->Remove(entity);
}

TEST_F(ScriptRegistrationTest, TheEditedFlagIsSetThroughTheRegistry)
{
    EntityRegistry& registry = ECSWorld::GetInstance().mRegistry;
    auto list = Section().GetList<BGMScript>();
    // A fresh instance starts with the flag clear, so the change seen below comes from the
    // registry call.
    list->Add(12);
    registry.SetScriptDirty<BGMScript>(12, true);
    EXPECT_TRUE(list->IsDirty(12));
    registry.SetScriptDirty<BGMScript>(12, false);
    EXPECT_FALSE(list->IsDirty(12));
    registry.SetScriptDirty<BGMScript>(100000, true); // beyond the flags: nothing
    list->Remove(12);
}

TEST_F(ScriptRegistrationTest, HasScriptByNameTakesOnlyFullNames)
{
    EntityRegistry& registry = ECSWorld::GetInstance().mRegistry;
    // Starts from an empty registry, so the new entity cannot carry a script left by an earlier
    // test.
    registry.ClearEntities();
    const int entity = registry.CreateEntity();
    Section().GetList<Checkpoint>()->Add(entity);
    EXPECT_TRUE(registry.HasScriptByName(entity, "struct Checkpoint"));
    EXPECT_FALSE(registry.HasScriptByName(entity, "Checkpoint"));
    // The keyword is part of the match: Checkpoint is registered as a struct, so asking for a
    // class of that name fails.
    EXPECT_FALSE(registry.HasScriptByName(entity, "class Checkpoint"));
    registry.ClearEntities();
    // The name is still registered after the clear, so the answer depends on the entity having an
    // instance and not just on a known name.
    EXPECT_FALSE(registry.HasScriptByName(entity, "struct Checkpoint"));
}

} // namespace
