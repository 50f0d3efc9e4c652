// The annex of the first level played as a user plays it, from StartLevel("Tutorial"): cells
// are gathered by walking into them and thrown with the mouse; the harness only puts the player
// (and the cells following it) beside a piece to keep each play short. Platelets mend the bridge
// and the broken switch, red cells held on the clot burst it and the annex's navigation is
// re-baked through its opening, the arena's music turns to the fight track and back once white
// cells have killed the bacterium, and a cell lost over the west edge comes back out of the pipe.

#include "engine/core/components/Components.h"
#include "engine/core/math/VectorOps.h"
#include "engine/systems/AudioSystem.h"
#include "engine/systems/NavMeshSystem.h"
#include "engine/systems/PhysicsSystem.h"
#include "engine/systems/navigation/NavMeshData.h"
#include "game/scripts/BGMScript.h"
#include "game/scripts/BacteriaScript.h"
#include "game/scripts/BloodClotScript.h"
#include "game/scripts/BrokenBridgeScript.h"
#include "game/scripts/BrokenObjectScript.h"
#include "game/scripts/PlayerControllerScript.h"
#include "game/scripts/SwitchScript.h"
#include "tests/game/support/GameHarness.h"
#include "tests/game/support/LevelRoute.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace TolvekTest
{
namespace
{

using TolvekEngine::NavMeshSystem;

constexpr int kFollow = 1;
constexpr int kDeployed = 4;
constexpr float kStand = 1.01f;

class TutorialBodyParts : public GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        H().FreeMouseAtCentre();
        ASSERT_TRUE(H().StartLevel("Tutorial"));
        mPlayer = H().FindEntity("Player");
        ASSERT_NE(Controller(), nullptr);
        mRoute = std::make_unique<LevelRoute>(H());
    }

    void TearDown() override
    {
        if (mRoute)
            mRoute->ReleaseInput();
        GameTest::TearDown();
    }

    PlayerControllerScript* Controller()
    {
        return GameHarness::Script<PlayerControllerScript>(mPlayer);
    }
    float3 At(const char* entity) { return GameHarness::Position(H().FindEntity(entity)); }
    static std::vector<int> Tagged(const char* tag)
    {
        auto& registry = GameHarness::Registry();
        const TolvekEngine::TagSet& set = registry.mTagManager.mSets[registry.GetTagId(tag)];
        return std::vector<int>(set.mDense.begin(), set.mDense.begin() + set.mCount);
    }

    // Puts an entity and its body at the point, at rest.
    static void Put(int entity, const float3& position)
    {
        Transform& transform = *GameHarness::Component<Transform>(entity);
        transform.mPosition = position;
        transform.mDirty = true;
        RigidBody& body = *GameHarness::Component<RigidBody>(entity);
        body.SetWorldOrigin(position + body.mOffset);
        body.SetVelocity(float3{});
    }
    // Puts the player at the point and the cells following it in a row beside it.
    void Bring(const float3& point)
    {
        Put(mPlayer, float3{point.x, kStand, point.z});
        float offset = 1.5f;
        for (const char* tag : {"RBC", "Platelet", "WBC"})
            for (const int cell : Tagged(tag))
                if (GameHarness::AIState(cell) == kFollow)
                {
                    const float3 at = GameHarness::Position(cell);
                    Put(cell, float3{point.x + offset, at.y, point.z + 1.5f});
                    offset += 1.0f;
                }
        H().Frames(10);
    }
    // Walks into the cell and waits until it follows.
    void Gather(const char* cell)
    {
        ASSERT_TRUE(H().WalkTo(At(cell), 900, 0.8f)) << cell;
        ASSERT_TRUE(H().FramesUntil(
            [&] { return GameHarness::AIState(H().FindEntity(cell)) == kFollow; }, 240))
            << cell << " state " << GameHarness::AIState(H().FindEntity(cell));
    }

    // Aims at the ground point and throws one cell of the selected kind (the level route's
    // throw), then waits settle frames.
    void ThrowAt(const float3& target, int settle = 30)
    {
        ASSERT_NO_FATAL_FAILURE(mRoute->ThrowAt(target, settle));
    }

    // The volume of a sound slot's channel as the audio layer holds it; -1 without a channel.
    static float ChannelVolume(int entity, int slot)
    {
        TolvekEngine::AudioSystem& sound = TolvekEngine::AudioSystem::GetInstance();
        const Audio* audio = GameHarness::Component<Audio>(entity);
        if (audio == nullptr || audio->mChannelSlotID < 0 ||
            audio->mChannelSlotID >= static_cast<int>(sound.mChannels.size()))
            return -1.0f;
        float volume = -1.0f;
        sound.mSystem.GetVolume(
            sound.mChannels[static_cast<size_t>(audio->mChannelSlotID)][static_cast<size_t>(slot)],
            volume);
        return volume;
    }

    int mPlayer = -1;
    std::unique_ptr<LevelRoute> mRoute;
};

TEST_F(TutorialBodyParts, PlateletsRestoreTheBridgeAndMendTheBrokenSwitch)
{
    for (const char* platelet :
         {"Platelet_1", "Platelet_2", "Platelet_3", "Platelet_4", "Platelet_5"})
        Gather(platelet);
    H().TapKey('2');

    // Three platelets thrown over the bridge's gap restore its parts, nearest the edge first.
    const int bridge = H().FindEntity("Bridge");
    BrokenBridgeScript* span = GameHarness::Script<BrokenBridgeScript>(bridge);
    ASSERT_NE(span, nullptr);
    ASSERT_TRUE(span->broken);
    std::vector<int> parts;
    for (const char* part : {"Bridge_Part1", "Bridge_Part2", "Bridge_Part3"})
    {
        parts.push_back(H().FindEntity(part));
        EXPECT_TRUE(GameHarness::Component<RenderComponent>(parts.back())->mForceNotActive)
            << part << " starts hidden";
    }
    const float3 middle = At("Bridge_Part2");
    ASSERT_TRUE(H().WalkTo(float3{middle.x + 6.0f, 0.0f, middle.z}, 900));
    for (unsigned thrown = 1; thrown <= 3; ++thrown)
    {
        ThrowAt(float3{middle.x, 0.0f, middle.z}, 0);
        // About a second in the air before it drops into the bridge's volume.
        ASSERT_TRUE(H().FramesUntil(
            [&] { return GameHarness::Script<BrokenBridgeScript>(bridge)->mRestored == thrown; },
            150))
            << "throw " << thrown;
        span = GameHarness::Script<BrokenBridgeScript>(bridge);
        EXPECT_FALSE(GameHarness::Component<RenderComponent>(parts[thrown - 1])->mForceNotActive);
    }
    EXPECT_FALSE(span->broken);
    EXPECT_TRUE(H().SlotPlaying(bridge, 1)) << "the completion sound";
    EXPECT_FALSE(H().SlotPlaying(bridge, 0)) << "the restoring loop stops";
    // The restored parts carry: the ground under the middle of the bridge is its part.
    float3 hit;
    EXPECT_EQ(TolvekEngine::PhysicsSystem::GetInstance().RayCast(
                  float3{middle.x, 5.0f, middle.z}, float3{middle.x, -5.0f, middle.z}, hit),
              parts[1]);

    // The broken switch in the arena, while the bacterium is off toward its other post: two
    // platelets thrown onto it mend it, and its switch counts red cells again.
    const int machine = H().FindEntity("Switch_D");
    const int bacterium = H().FindEntity("Bacterium");
    ASSERT_TRUE(H().FramesUntil(
        [&] { return GameHarness::Script<BacteriaScript>(bacterium)->mState == 2; }, 1200));
    const float3 site = At("Switch_D");
    Bring(float3{site.x - 6.0f, 0.0f, site.z + 3.0f});
    BrokenObjectScript* object = GameHarness::Script<BrokenObjectScript>(machine);
    ASSERT_TRUE(object->broken);
    EXPECT_FALSE(GameHarness::Component<GhostObject>(machine)->ScriptFlag) << "a dormant switch";
    const std::vector<int> before = Tagged("Platelet");
    ThrowAt(float3{site.x, 0.0f, site.z}, 5);
    ASSERT_TRUE(H().FramesUntil(
        [&]
        {
            int held = 0;
            for (const int p : Tagged("Platelet"))
                held += GameHarness::AIState(p) == kDeployed &&
                        GameHarness::Component<AIStateComponent>(p)->mDeployedSwitchID == machine;
            return held == 1;
        },
        120));
    EXPECT_TRUE(GameHarness::Script<BrokenObjectScript>(machine)->broken);
    ThrowAt(float3{site.x, 0.0f, site.z}, 0);
    ASSERT_TRUE(H().FramesUntil(
        [&] { return !GameHarness::Script<BrokenObjectScript>(machine)->broken; }, 120));
    EXPECT_TRUE(H().SlotPlaying(machine, 3)) << "the repair sound";
    EXPECT_EQ(GameHarness::Component<RenderComponent>(machine)->mName.ToString(),
              "Vox_Machine_Fixed");
    EXPECT_TRUE(GameHarness::Component<GhostObject>(machine)->ScriptFlag);
    H().Frame();
    EXPECT_EQ(Tagged("Platelet").size() + 2, before.size()) << "the two platelets are used up";
    ExpectNoProblems();
}

TEST_F(TutorialBodyParts, RedCellsHeldOnTheClotBurstItAndTheAnnexIsReBakedThroughItsOpening)
{
    NavMeshSystem& navigation = NavMeshSystem::GetInstance();
    ASSERT_TRUE(H().FramesUntil([&] { return navigation.mCreated; }, 240));
    const int clot = H().FindEntity("Clot");
    const int volume = H().FindEntity("NavVolume_Annex");
    const int asker = H().FindEntity("RBC_4");
    const float3 lump = At("Clot");
    // Before the clot, and in the arena behind the wall (the gated doorway is shut).
    const float3 near{lump.x, 0.4f, lump.z + 5.0f};
    const float3 far{lump.x, 0.4f, lump.z - 5.0f};
    std::vector<float3> path;
    EXPECT_FALSE(navigation.FindPath(asker, near, far, path)) << "the clot stops up the opening";

    Bring(float3{-1.0f, 0.0f, -16.0f});
    Gather("RBC_4");
    Gather("RBC_5");
    const size_t reds = Tagged("RBC").size();
    ASSERT_TRUE(H().WalkTo(float3{lump.x, 0.0f, lump.z + 6.5f}, 900));
    H().TapKey('1');
    ThrowAt(float3{lump.x, 0.0f, lump.z}, 0);
    ThrowAt(float3{lump.x, 0.0f, lump.z}, 0);
    // Each cell is held where it meets the clot's volume; two of them wear it down.
    const auto held = [&]
    {
        int count = 0;
        for (const char* cell : {"RBC_4", "RBC_5"})
        {
            const int e = H().FindEntity(cell);
            count += GameHarness::AIState(e) == kDeployed &&
                     GameHarness::Component<AIStateComponent>(e)->mDeployedSwitchID == clot;
        }
        return count;
    };
    ASSERT_TRUE(H().FramesUntil([&] { return held() == 2; }, 150));
    EXPECT_LT(GameHarness::Script<BloodClotScript>(clot)->mHP, 3.0f);
    bool queued = false;
    ASSERT_TRUE(H().FramesUntil(
        [&]
        {
            const auto& pending = navigation.mData->mPendingVolumes;
            queued = queued || std::find(pending.begin(), pending.end(), volume) != pending.end();
            return !GameHarness::Registry().IsAlive(clot);
        },
        240));
    EXPECT_TRUE(queued) << "the burst queues the annex's volume";
    EXPECT_EQ(Tagged("RBC").size(), reds + 3) << "three new red cells";
    for (const char* cell : {"RBC_4", "RBC_5"})
        EXPECT_NE(GameHarness::AIState(H().FindEntity(cell)), kDeployed) << cell << " is freed";

    // The periodic re-bake (once a second) takes the queued volume in.
    ASSERT_TRUE(H().FramesUntil([&] { return navigation.mData->mPendingVolumes.empty(); }, 90));
    path.clear();
    ASSERT_TRUE(navigation.FindPath(asker, near, far, path));
    bool crossed = false;
    for (size_t i = 1; i < path.size(); ++i)
    {
        const float3& a = path[i - 1];
        const float3& b = path[i];
        if ((a.z - lump.z) * (b.z - lump.z) > 0.0f || a.z == b.z)
            continue;
        const float x = a.x + (b.x - a.x) * (lump.z - a.z) / (b.z - a.z);
        EXPECT_LT(std::fabs(x - lump.x), 1.8f) << "crosses the wall at x " << x;
        crossed = true;
    }
    EXPECT_TRUE(crossed);
    ExpectNoProblems();
}

TEST_F(TutorialBodyParts, TheArenaTurnsToTheFightTrackUntilThrownWhiteCellsKillTheBacterium)
{
    const int music = H().FindEntity("Music");
    const int bacterium = H().FindEntity("Bacterium");
    // The calm track plays; the fight track runs silently beside it.
    EXPECT_TRUE(H().SlotPlaying(music, 0));
    EXPECT_TRUE(H().SlotPlaying(music, 1));
    EXPECT_NEAR(ChannelVolume(music, 0), 1.0f, 1e-4f);
    EXPECT_NEAR(ChannelVolume(music, 1), 0.0f, 1e-4f);

    const float3 corner = At("WBC_2");
    Bring(float3{corner.x, 0.0f, corner.z + 2.0f});
    for (const char* cell : {"WBC_2", "WBC_3", "WBC_4"})
        Gather(cell);
    // Inside the arena the music has crossed over within its two seconds.
    ASSERT_TRUE(H().FramesUntil(
        [&] { return GameHarness::Script<BGMScript>(music)->mCurrentlyPlaying == 1; }, 150));
    EXPECT_NEAR(ChannelVolume(music, 1), 1.0f, 1e-4f);
    EXPECT_NEAR(ChannelVolume(music, 0), 0.0f, 1e-4f);
    EXPECT_TRUE(H().SlotPlaying(music, 1));

    // One white cell at a time, thrown while the bacterium stands between its walks.
    H().TapKey('3');
    const auto enemy = [&] { return GameHarness::Script<BacteriaScript>(bacterium); };
    for (int attempt = 0; attempt < 8 && enemy() != nullptr && enemy()->health > 0; ++attempt)
    {
        ASSERT_TRUE(H().FramesUntil(
            [&]
            {
                const BacteriaScript* b = enemy();
                return b == nullptr || b->health == 0 || (b->mState == 0 && b->mIdleTimer > 1.5f);
            },
            1200));
        if (enemy() == nullptr || enemy()->health == 0)
            break;
        ThrowAt(GameHarness::Position(bacterium), 45);
    }
    // Out of health it stands, shrinks to nothing and is gone.
    ASSERT_TRUE(enemy() == nullptr || enemy()->health == 0);
    ASSERT_TRUE(H().FramesUntil([&] { return !GameHarness::Registry().IsAlive(bacterium); }, 400));
    // Dead, it hands the music back to the calm track.
    ASSERT_TRUE(H().FramesUntil(
        [&] { return GameHarness::Script<BGMScript>(music)->mCurrentlyPlaying == 0; }, 150));
    EXPECT_NEAR(ChannelVolume(music, 0), 1.0f, 1e-4f);
    EXPECT_NEAR(ChannelVolume(music, 1), 0.0f, 1e-4f);
    EXPECT_TRUE(H().SlotPlaying(music, 0));
    ExpectNoProblems();
}

TEST_F(TutorialBodyParts, ACellLostOverTheWestEdgeComesBackOutOfThePipe)
{
    NavMeshSystem& navigation = NavMeshSystem::GetInstance();
    Gather("RBC_1");
    const int lost = H().FindEntity("RBC_1");
    const float3 from = At("RBC_1");
    ASSERT_TRUE(H().WalkTo(float3{-9.0f, 0.0f, from.z}, 600));
    H().TapKey('1');
    ThrowAt(float3{-16.5f, 0.0f, from.z}, 0);
    // Five seconds in the air, and the cell is counted as lost.
    ASSERT_TRUE(H().FramesUntil([&] { return !GameHarness::Registry().IsAlive(lost); }, 420));
    EXPECT_EQ(navigation.mRBCCount, 1);
    const int pipe = H().FindEntity("Pipe");
    ASSERT_TRUE(H().WalkTo(At("Pipe"), 900, 0.8f));
    ASSERT_TRUE(H().FramesUntil([&] { return navigation.mRBCCount == 0; }, 60));
    EXPECT_TRUE(H().SlotPlaying(pipe, 0)) << "the pipe's flow";
    EXPECT_TRUE(GameHarness::Component<LightComponent>(pipe)->isActive) << "its flash";
    // The cell comes out of its prefab, under the prefab's name.
    const int back = H().FindEntity("RBC_Baby");
    ASSERT_NE(back, -1);
    // Pushed out of the mouth, away from the edge, it lands and follows the player.
    EXPECT_GT(GameHarness::Position(back).x, At("PipeMouth").x - 0.5f);
    ASSERT_TRUE(H().FramesUntil([&] { return GameHarness::AIState(back) == kFollow; }, 300))
        << "state " << GameHarness::AIState(back);
    // The flash and the sound fade out two seconds after the last cell.
    ASSERT_TRUE(H().FramesUntil(
        [&] {
            return !H().SlotPlaying(pipe, 0) &&
                   !GameHarness::Component<LightComponent>(pipe)->isActive;
        },
        150));
    EXPECT_FLOAT_EQ(GameHarness::Component<LightComponent>(pipe)->intensity, 0.0f);
    ExpectNoProblems();
}

} // namespace
} // namespace TolvekTest
