/*
 * Checks the AI state component and the AI system through their public members. The component
 * tests cover the defaults, copying and moving, and a round trip from the registry through a scene
 * file and back, which shows what is saved and what is left out. The system tests read the records
 * that start-up leaves in the singleton, and follow the ownership of machine entries with a
 * counter. The registry and the systems are singletons shared by the whole test program, so the
 * scene test clears the entities before it starts and again when it ends.
 */
#include "engine/systems/AISystem.h"
#include "engine/core/components/AIStateComponent.h"
#include "engine/core/ecs/ECSWorld.h"
#include "engine/meta/Serializer.h"
#include "tests/support/EngineState.h"
#include "tests/support/ShellSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>

using namespace TolvekEngine;

namespace
{

// Index 10 is the last of the 11 options, so reading 4 and 10 pins both an inner position and the
// end of the list.
TEST(AIStateComponentTest, ANewComponentIsIdleTwiceWithElevenOptions)
{
    const AIStateComponent state;
    EXPECT_EQ(state.mAIState.GetSelectedString(), "Idle");
    EXPECT_EQ(state.mAIPrevState.GetSelectedString(), "Idle");
    EXPECT_EQ(state.mAIState.GetCount(), 11u);
    EXPECT_EQ(state.mAIPrevState.GetCount(), 11u);
    EXPECT_EQ(state.mAIState.GetString(4), "Deployed");
    EXPECT_EQ(state.mAIState.GetString(10), "Orphan");
    EXPECT_EQ(state.mDeployedSwitchID, -1);
    EXPECT_FLOAT_EQ(state.mSavedPosition.x, 0.0f);
}

// The two selections differ (3 and 1), so a copy that mixed up the current and the previous state
// would fail. The copy is taken before the move, while the source still holds its values.
TEST(AIStateComponentTest, CopyAndMoveCarryEveryMember)
{
    AIStateComponent state;
    state.mAIState.Select(3);
    state.mAIPrevState.Select(1);
    state.mDeployedSwitchID = 12;
    state.mSavedPosition = float3{1.0f, 2.0f, 3.0f};
    const AIStateComponent copy = state;
    const AIStateComponent moved = std::move(state);
    for (const AIStateComponent* c : {&copy, &moved})
    {
        EXPECT_EQ(c->mAIState.GetSelectedIndex(), 3);
        EXPECT_EQ(c->mAIPrevState.GetSelectedIndex(), 1);
        EXPECT_EQ(c->mDeployedSwitchID, 12);
        EXPECT_FLOAT_EQ(c->mSavedPosition.z, 3.0f);
    }
}

TEST(AIStateComponentTest, ASavedDeployedStateLoadsAsIndexFourWithoutThePosition)
{
    TolvekTest::RegisterTypesOnce();
    ECSWorld& world = ECSWorld::GetInstance();
    EntityRegistry& registry = world.mRegistry;
    // Entities left by earlier tests would otherwise be written into the scene file too.
    registry.ClearEntities();
    const int cell = registry.CreateEntity();
    registry.AddComponent<AIStateComponent>(cell);
    AIStateComponent& state = registry.GetComponent<AIStateComponent>(cell);
    state.mAIState.Select(4);
    state.mDeployedSwitchID = 7;
    // Set to something other than the default, so that the zeros read after loading show that the
    // position was not restored.
    state.mSavedPosition = float3{5.0f, 5.0f, 5.0f};

    const TolvekTest::TempDir folder;
    const std::string path = (folder.Path() / "cells.scene").string();
    ASSERT_TRUE(Serializer::GetInstance().SaveScene(registry, path));
    // The saved members, in their order; the remembered position is not among them.
    std::ifstream in(path);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t current = text.find("\"mAIState\"");
    const size_t previous = text.find("\"mAIPrevState\"");
    const size_t deployed = text.find("\"mDeployedSwitchID\"");
    ASSERT_NE(current, std::string::npos);
    EXPECT_LT(current, previous);
    EXPECT_LT(previous, deployed);
    // A missing name gives npos, the largest size_t, which would satisfy the order check above;
    // this separate check excludes that.
    EXPECT_NE(deployed, std::string::npos);
    EXPECT_EQ(text.find("mSavedPosition"), std::string::npos);
    // With the registry emptied, the values read below can only come from the file. The reference
    // taken before saving must not be used after this point, whereas the entity number is expected
    // to be valid again after the load.
    registry.ClearEntities();
    ASSERT_TRUE(Serializer::GetInstance().LoadScene(registry, path, true, true));
    ASSERT_TRUE(registry.HasComponent<AIStateComponent>(cell));
    const AIStateComponent& loaded = registry.GetComponent<AIStateComponent>(cell);
    EXPECT_EQ(loaded.mAIState.GetSelectedIndex(), 4);
    EXPECT_EQ(loaded.mAIState.GetSelectedString(), "Deployed");
    EXPECT_EQ(loaded.mDeployedSwitchID, 7);
    EXPECT_FLOAT_EQ(loaded.mSavedPosition.x, 0.0f);
    EXPECT_FLOAT_EQ(loaded.mSavedPosition.y, 0.0f);
    registry.ClearEntities();
}

TEST(AISystemTest, StartUpLeavesOneWalkRecordAndMachine)
{
    AISystem& ai = AISystem::GetInstance();
    ai.Init();
    // The second call must rebuild or keep the start-up data, not append to it: both lists still
    // hold one element.
    ai.Init();
    ASSERT_EQ(ai.mStates.size(), 1u);
    ASSERT_EQ(ai.mMachines.size(), 1u);
    EXPECT_EQ(ai.mStates[0].mName, "walk");
    EXPECT_EQ(ai.mStates[0].mValue, 0u);
    EXPECT_FALSE(ai.mStates[0].mFlag);
    for (const auto& [name, on] : ai.mStates[0].mTransitions)
    {
        EXPECT_EQ(name.View().size(), 0u);
        EXPECT_FALSE(on);
    }
    EXPECT_EQ(ai.mMachines[0]->mName, "walk");
    EXPECT_TRUE(ai.mMachines[0]->mEntries.empty());
}

// An entry that reports its deletion.
class CountedEntry : public AIStateEntry
{
public:
    // Keeps a reference to the caller's counter, so the counter must outlive the entry.
    explicit CountedEntry(int& deleted) : mDeleted(deleted) {}
    ~CountedEntry() override { ++mDeleted; }

private:
    int& mDeleted;
};

TEST(AISystemTest, AMachineDeletesItsEntriesThroughTheirBase)
{
    // Declared outside the inner block, because the entries write to it while the machine is being
    // destroyed at the end of that block.
    int deleted = 0;
    {
        auto machine = std::make_unique<AIStateMachine>();
        machine->mName = "run";
        machine->mEntries.push_back(std::make_unique<CountedEntry>(deleted));
        machine->mEntries.push_back(std::make_unique<CountedEntry>(deleted));
        EXPECT_EQ(deleted, 0);
    }
    EXPECT_EQ(deleted, 2);
}

} // namespace
