// A clot's burst and a pipe's spawn in a world whose Transform list is full to its reserve: the
// first Transform they add moves every Transform (and, through the script adds, the running
// script itself), so nothing may be read through a reference taken before. The sanitizer pass
// runs these; a reference held across the add reads freed memory there.

#include "engine/core/components/Components.h"
#include "engine/core/ecs/EntitySparseSet.h"
#include "engine/systems/NavMeshSystem.h"
#include "game/scripts/PipeScript.h"
#include "tests/game/support/GameHarness.h"

namespace
{

using namespace TolvekTest;
using TolvekEngine::NavMeshSystem;

constexpr int kThrown = 2;
constexpr int kFreefalling = 6;
constexpr int kOutOfPipe = 7;

class FullTransformList : public GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        ASSERT_TRUE(H().LoadFixture("bact_FullList.scene"));
        NavMeshSystem::GetInstance().mRBCCount = 0;
        H().Frames(3);
    }

    // Adds bare entities with a Transform until the list's storage is used up, so that the
    // next Transform added makes it grow.
    static void FillTransformList()
    {
        auto& registry = GameHarness::Registry();
        const auto list = registry.GetComponentList<Transform>();
        ASSERT_NE(list, nullptr);
        while (static_cast<std::size_t>(list->mCount) < list->mData.capacity())
        {
            const int entity = registry.CreateEntity();
            ASSERT_NE(entity, -1);
            registry.AddComponent<Transform>(entity);
        }
        ASSERT_EQ(list->mData.size(), list->mData.capacity());
        ASSERT_GE(list->mData.capacity(),
                  static_cast<std::size_t>(TolvekEngine::kEntitySparseSetGrowth));
    }
    static std::size_t TransformCapacity()
    {
        return GameHarness::Registry().GetComponentList<Transform>()->mData.capacity();
    }
    static std::size_t RedCells()
    {
        auto& registry = GameHarness::Registry();
        return static_cast<std::size_t>(
            registry.mTagManager.mSets[registry.GetTagId("RBC")].mCount);
    }
};

TEST_F(FullTransformList, AClotBurstsIntoNewRedCellsWhileTheListGrows)
{
    const int clot = GameHarness::FindEntity("Clot");
    const int cell = GameHarness::FindEntity("C1");
    const float3 origin = GameHarness::Position(clot);
    const std::size_t reds = RedCells();
    FillTransformList();
    const std::size_t full = TransformCapacity();
    // Thrown into the clot's volume, the cell is held and the clot's last hit point goes.
    GameHarness::Component<AIStateComponent>(cell)->mAIState.Select(kThrown);
    H().Frame();
    EXPECT_GT(TransformCapacity(), full) << "the burst's red cells made the list grow";
    EXPECT_FALSE(GameHarness::Registry().IsAlive(clot));
    ASSERT_EQ(RedCells(), reds + 3);
    auto& registry = GameHarness::Registry();
    const TolvekEngine::TagSet& set = registry.mTagManager.mSets[registry.GetTagId("RBC")];
    for (int i = 0; i < set.mCount; ++i)
    {
        const int red = set.mDense[static_cast<std::size_t>(i)];
        if (red == cell)
            continue;
        // Each new cell started one above the clot, with the clot's own position read right.
        const float3 at = GameHarness::Position(red);
        EXPECT_NEAR(at.x, origin.x, 3.0f);
        EXPECT_NEAR(at.z, origin.z, 3.0f);
        EXPECT_GT(at.y, origin.y);
    }
    EXPECT_NE(GameHarness::AIState(cell), 4) << "the held cell is freed";
}

TEST_F(FullTransformList, APipeSpawnsItsCellWhileTheListGrows)
{
    const int pipe = GameHarness::FindEntity("Pipe");
    const float3 mouth = GameHarness::Position(GameHarness::FindEntity("PipeMouth"));
    const std::size_t reds = RedCells();
    FillTransformList();
    const std::size_t full = TransformCapacity();
    NavMeshSystem::GetInstance().mRBCCount = 1;
    H().Frame();
    EXPECT_GT(TransformCapacity(), full) << "the spawned cell made the list grow";
    EXPECT_EQ(NavMeshSystem::GetInstance().mRBCCount, 0);
    ASSERT_EQ(RedCells(), reds + 1);
    auto& registry = GameHarness::Registry();
    const TolvekEngine::TagSet& set = registry.mTagManager.mSets[registry.GetTagId("RBC")];
    const int spawned = set.mDense[static_cast<std::size_t>(set.mCount - 1)];
    const float3 at = GameHarness::Position(spawned);
    EXPECT_NEAR(at.x, mouth.x, 1.0f);
    EXPECT_NEAR(at.z, mouth.z, 1.0f);
    // Out of the pipe (or already flying from it), pushed the pipe's way.
    const int state = GameHarness::AIState(spawned);
    EXPECT_TRUE(state == kOutOfPipe || state == kFreefalling) << state;
    ASSERT_NE(GameHarness::Script<PipeScript>(pipe), nullptr);
    EXPECT_GT(GameHarness::Script<PipeScript>(pipe)->mExitPush.x, 0.0f);
}

} // namespace
