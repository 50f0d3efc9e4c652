// Pipes on small fixture levels: the exit push and the pipe lists at the start of play, the
// cells a touching player gets back one a frame, the sound and light after a spawn, and the
// strays and homing cells counted once.

#include "engine/core/components/AIStateComponent.h"
#include "engine/core/components/Audio.h"
#include "engine/core/components/EmitterComponent.h"
#include "engine/core/components/LightComponent.h"
#include "engine/core/components/RigidBody.h"
#include "engine/core/components/Tags.h"
#include "engine/core/components/Transform.h"
#include "engine/systems/NavMeshSystem.h"
#include "game/scripts/BacteriaScript.h"
#include "game/scripts/CellBehaviourScript.h"
#include "game/scripts/PipeScript.h"
#include "tests/game/support/GameHarness.h"

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace
{

using namespace TolvekTest;
using TolvekEngine::NavMeshSystem;

class Pipes : public GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        // Three seconds of tone for the pipes' looping slot 0.
        std::filesystem::create_directories(H().Root() / "Assets/Fixtures");
        ASSERT_TRUE(WriteSine(H().Root() / "Assets/Fixtures/pipe.wav", SoundFileKind::Wav16, 1,
                              44100, 3.0, 330.0, 0.3));
        SetCounters(0, 0, 0);
    }

    static void SetCounters(int red, int white, int platelets)
    {
        NavMeshSystem& nav = NavMeshSystem::GetInstance();
        nav.mRBCCount = red;
        nav.mWBCCount = white;
        nav.mPlateletCount = platelets;
    }

    // The live cells (entities with the cell script), by id.
    static std::set<int> Cells()
    {
        std::set<int> cells;
        for (int id = 0; id < TolvekEngine::kMaxEntities; ++id)
            if (GameHarness::Registry().IsAlive(id) &&
                GameHarness::Registry().HasScript<CellBehaviourScript>(id))
                cells.insert(id);
        return cells;
    }

    static int Emitters()
    {
        int count = 0;
        for (int id = 0; id < TolvekEngine::kMaxEntities; ++id)
            if (GameHarness::Registry().IsAlive(id) &&
                GameHarness::Registry().HasComponent<EmitterComponent>(id))
                ++count;
        return count;
    }

    // One frame; the tags of the cells that appeared in it.
    std::vector<std::string> FrameSpawns()
    {
        const std::set<int> before = Cells();
        H().Frame();
        std::vector<std::string> spawned;
        for (const int id : Cells())
            if (before.count(id) == 0)
                spawned.push_back(GameHarness::Component<Tags>(id)->mName.c_str());
        return spawned;
    }
};

TEST_F(Pipes, InitTurnsTheExitPushAndListsEachPipeOnce)
{
    ASSERT_TRUE(H().LoadFixture("pipe_Turns.scene"));
    struct Row
    {
        const char* mPipe;
        float3 mPush;
        float3 mTurned;
    };
    const Row rows[] = {
        {"Yaw0", {5.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}},
        {"Yaw180", {-5.0f, 0.0f, 0.0f}, {0.0f, 0.0f, -1.0f}},
        {"Yaw45", {0.0f, 0.0f, 5.0f}, {-0.7071068f, 0.0f, 0.7071068f}},
        {"YawMinus", {0.0f, 0.0f, -5.0f}, {-0.8660254f, 0.0f, -0.5f}},
        {"SamePlace", {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}},
    };
    const auto check = [&](const char* when)
    {
        for (const Row& row : rows)
        {
            const PipeScript* pipe =
                GameHarness::Script<PipeScript>(GameHarness::FindEntity(row.mPipe));
            ASSERT_NE(pipe, nullptr) << row.mPipe;
            EXPECT_NEAR(pipe->mExitPush.x, row.mPush.x, 1e-5f) << row.mPipe << " " << when;
            EXPECT_NEAR(pipe->mExitPush.y, row.mPush.y, 1e-5f) << row.mPipe << " " << when;
            EXPECT_NEAR(pipe->mExitPush.z, row.mPush.z, 1e-5f) << row.mPipe << " " << when;
            EXPECT_NEAR(pipe->ForwardVec.x, row.mTurned.x, 1e-5f) << row.mPipe << " " << when;
            EXPECT_NEAR(pipe->ForwardVec.z, row.mTurned.z, 1e-5f) << row.mPipe << " " << when;
        }
        NavMeshSystem& nav = NavMeshSystem::GetInstance();
        // Two pipes stand at one place: four positions, five entities.
        EXPECT_EQ(nav.mPipePositions.size(), 4u) << when;
        EXPECT_EQ(nav.mPipeEntities.size(), 5u) << when;
    };
    check("after the load");
    // Init runs once per start of play: later frames neither turn the vector again nor list
    // the pipes twice.
    H().Frames(5);
    check("five frames on");
    ExpectNoProblems();
}

TEST_F(Pipes, APlayerInThePipeGetsRedCellsFirstThenAPlateletOneAFrame)
{
    ASSERT_TRUE(H().LoadFixture("pipe_Spawn.scene"));
    const int pipe = GameHarness::FindEntity("Pipe");
    const int mouth = GameHarness::FindEntity("PipeMouth");
    H().Frames(2);
    const int emitters = Emitters();
    SetCounters(2, 0, 1);
    std::vector<std::vector<std::string>> frames;
    for (int i = 0; i < 4; ++i)
        frames.push_back(FrameSpawns());
    const std::vector<std::vector<std::string>> expected = {{"RBC"}, {"RBC"}, {"Platelet"}, {}};
    EXPECT_EQ(frames, expected);
    EXPECT_EQ(NavMeshSystem::GetInstance().mRBCCount, 0);
    EXPECT_EQ(NavMeshSystem::GetInstance().mPlateletCount, 0);
    EXPECT_EQ(Emitters(), emitters + 3) << "a burst with each spawn";

    // The spawned cells: at the mouth, out of the pipe, pushed along the pipe's exit.
    int checked = 0;
    for (const int cell : Cells())
    {
        const auto& state = *GameHarness::Component<AIStateComponent>(cell);
        const float3 push = GameHarness::Script<CellBehaviourScript>(cell)->mPipeExitVelocity;
        EXPECT_NEAR(push.x, 5.0f, 1e-5f);
        EXPECT_NEAR(push.z, 0.0f, 1e-5f);
        EXPECT_EQ(state.mAIPrevState.GetSelectedIndex(), kCellFollow);
        EXPECT_NEAR(GameHarness::Position(cell).x, GameHarness::Position(mouth).x, 2.0f);
        ++checked;
    }
    EXPECT_EQ(checked, 3);

    // Sound and light: full for the first second after the last spawn, then fading to nothing
    // at two seconds.
    const Audio* sound = GameHarness::Component<Audio>(pipe);
    const LightComponent* light = GameHarness::Component<LightComponent>(pipe);
    ASSERT_NE(sound, nullptr);
    ASSERT_NE(light, nullptr);
    EXPECT_TRUE(H().SlotPlaying(pipe, 0));
    EXPECT_NEAR(sound->mPersonalVol[0], 1.5f, 1e-5f) << "the slot's own volume is the full one";
    EXPECT_TRUE(light->isActive);
    EXPECT_NEAR(light->intensity, 100.0f, 1e-3f);
    // The last spawn was one frame ago; 1.5 s after it the pipe is at half volume.
    H().Frames(90 - 1);
    EXPECT_TRUE(H().SlotPlaying(pipe, 0));
    EXPECT_NEAR(sound->mPersonalVol[0], 0.75f, 0.03f);
    EXPECT_NEAR(light->intensity, 50.0f, 2.0f);
    H().Frames(31);
    EXPECT_FALSE(H().SlotPlaying(pipe, 0)) << "stopped at two seconds";
    // The light goes out in the frame after its time has run out.
    H().Frame();
    EXPECT_FALSE(light->isActive);
    ExpectNoProblems();
}

TEST_F(Pipes, APipeWithoutSoundSpawnsWithoutSoundFlashOrBurst)
{
    ASSERT_TRUE(H().LoadFixture("pipe_Quiet.scene"));
    const int pipe = GameHarness::FindEntity("Pipe");
    H().Frames(2);
    const int emitters = Emitters();
    SetCounters(1, 0, 0);
    EXPECT_EQ(FrameSpawns(), std::vector<std::string>{"RBC"});
    EXPECT_EQ(Emitters(), emitters);
    EXPECT_FALSE(GameHarness::Component<LightComponent>(pipe)->isActive);
    ExpectNoProblems();
}

TEST_F(Pipes, APrefabThatDoesNotLoadKeepsItsCountAndTheNextKindComesOut)
{
    ASSERT_TRUE(H().LoadFixture("pipe_NoRed.scene"));
    // A template loaded by an earlier test stays for the process: forgotten here, so that the
    // name resolves to nothing as an unlisted prefab does.
    auto& archetypes = GameHarness::Registry().mArchetypeIds;
    const auto saved = archetypes.find("RBC_Baby.prefab");
    std::optional<int> savedId;
    if (saved != archetypes.end())
    {
        savedId = saved->second;
        archetypes.erase(saved);
    }
    H().Frames(2);
    SetCounters(1, 0, 1);
    EXPECT_EQ(FrameSpawns(), std::vector<std::string>{"Platelet"});
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(FrameSpawns().empty());
    EXPECT_EQ(NavMeshSystem::GetInstance().mRBCCount, 1) << "the red cell is still owed";
    EXPECT_EQ(NavMeshSystem::GetInstance().mPlateletCount, 0);
    EXPECT_EQ(mClientLog->Count("RBC_Baby.prefab"), 1) << "one report for the name";
    NavMeshSystem::GetInstance().mRBCCount = 0;
    if (savedId)
        archetypes["RBC_Baby.prefab"] = *savedId;
}

TEST_F(Pipes, StraysAndHomingCellsAreCountedOnceEvenUnderTwoPipes)
{
    ASSERT_TRUE(H().LoadFixture("pipe_Pair.scene"));
    const int stray = GameHarness::FindEntity("Stray");
    const int homing = GameHarness::FindEntity("Homing");
    const int resting = GameHarness::FindEntity("Resting");
    H().Frames(2);
    ASSERT_TRUE(GameHarness::Registry().IsAlive(stray)) << "not a stray yet";
    ASSERT_TRUE(GameHarness::Registry().IsAlive(homing)) << "not on its way to the pipes yet";

    // The stray: an orphan that was recalled. The homing cell walks into the far pipe.
    auto& strayState = *GameHarness::Component<AIStateComponent>(stray);
    strayState.mAIState.Select(kCellOrphan);
    strayState.mAIPrevState.Select(kCellRecall);
    GameHarness::Component<AIStateComponent>(homing)->mAIState.Select(kCellToThePipes);
    int group = 0;
    int mask = 0;
    bool passThrough = false;
    const std::set<int> before = Cells();
    H().FrameWithCall(TolvekEngine::FrameStep::EndFrameFlush,
                      [&]
                      {
                          RigidBody& body = GameHarness::Registry().GetComponent<RigidBody>(homing);
                          body.GetCollisionFilter(group, mask);
                          passThrough = body.HasNoContactResponse();
                      });
    std::multiset<std::string> kinds;
    for (const int id : Cells())
        if (before.count(id) == 0)
            kinds.insert(GameHarness::Component<Tags>(id)->mName.c_str());
    EXPECT_FALSE(GameHarness::Registry().IsAlive(stray));
    EXPECT_FALSE(GameHarness::Registry().IsAlive(homing)) << "taken into the far pipe";
    EXPECT_NE(mask & 64, 0) << "the homing cell drops out of the pipe's volume";
    EXPECT_TRUE(passThrough);
    EXPECT_TRUE(GameHarness::Registry().IsAlive(resting)) << "an orphan never recalled stays";
    // Both pipes touch the player, yet the stray came back once.
    EXPECT_EQ(kinds, std::multiset<std::string>{"RBC"});
    EXPECT_EQ(NavMeshSystem::GetInstance().mRBCCount, 0);
    EXPECT_EQ(NavMeshSystem::GetInstance().mWBCCount, 1) << "counted by the far pipe";
    EXPECT_EQ(FrameSpawns(), std::vector<std::string>{"WBC"});
    EXPECT_EQ(FrameSpawns(), std::vector<std::string>{});
    ExpectNoProblems();
}

} // namespace

namespace
{

using namespace TolvekTest;

// Members of the wrong type keep their values; ids that name no entity read defaults and write
// nothing, and play goes on.
TEST_F(Pipes, BadMembersReadDefaultsAndWriteNothing)
{
    ASSERT_TRUE(H().LoadFixture("pipe_Bad.scene"));
    const int pipe = GameHarness::FindEntity("Pipe");
    const PipeScript* script = GameHarness::Script<PipeScript>(pipe);
    ASSERT_NE(script, nullptr);
    EXPECT_FLOAT_EQ(script->mExitPush.x, 0.0f) << "the wrong-typed vector kept its default";
    H().Frames(2);
    SetCounters(1, 0, 0);
    const std::set<int> before = Cells();
    H().Frames(2);
    int spawned = 0;
    for (const int cell : Cells())
        if (before.count(cell) == 0)
        {
            ++spawned;
            // The stale spawn point reads as the default place.
            EXPECT_NEAR(GameHarness::Position(cell).x, 0.0f, 1.0f);
        }
    EXPECT_EQ(spawned, 1);
    // The walk and slam of a bacterium whose switches and arena name nothing, and a cannon
    // whose entity is gone: nothing is written through the shared defaults.
    H().Frames(120);
    auto& registry = GameHarness::Registry();
    for (const int stale : {4000, 4001, 4002})
    {
        EXPECT_FALSE(registry.IsAlive(stale));
        const float3 at = registry.GetComponent<Transform>(stale).mPosition;
        EXPECT_FLOAT_EQ(at.x, 0.0f);
        EXPECT_FLOAT_EQ(at.y, 0.0f);
        EXPECT_FLOAT_EQ(at.z, 0.0f);
    }
    EXPECT_TRUE(GameHarness::Script<BacteriaScript>(GameHarness::FindEntity("Lost")) != nullptr);
}

} // namespace
