// Bacteria, blood clots, broken objects and bridges on fixture levels: the cells thrown onto
// them (states set as a throw leaves them), the counting, holding, shrinking, bursting, repairs
// and breaks, and the arena's music and screen shake.

#include "engine/core/components/AIStateComponent.h"
#include "engine/core/components/Audio.h"
#include "engine/core/components/EmitterComponent.h"
#include "engine/core/components/GhostObject.h"
#include "engine/core/components/RenderComponent.h"
#include "engine/core/components/RigidBody.h"
#include "engine/core/components/Tags.h"
#include "engine/core/components/Transform.h"
#include "engine/core/math/VectorOps.h"
#include "engine/graphics/RenderEngine.h"
#include "engine/systems/NavMeshSystem.h"
#include "game/scripts/BGMScript.h"
#include "game/scripts/BacteriaScript.h"
#include "game/scripts/BloodClotScript.h"
#include "game/scripts/BrokenBridgeScript.h"
#include "game/scripts/BrokenObjectScript.h"
#include "game/scripts/CellBehaviourScript.h"
#include "game/scripts/GateScript.h"
#include "game/scripts/NumberScript.h"
#include "game/scripts/SwitchScript.h"
#include "tests/game/support/GameHarness.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace
{

using namespace TolvekTest;
using TolvekEngine::FrameStep;
using TolvekEngine::NavMeshSystem;

// Shared ground for the tests: sound files, a known post-processing state, and short helpers that
// look components up by entity id. A test loads a fixture scene, changes cell states and steps
// frames to see how the scripts react.
class Bacteria : public GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        const std::filesystem::path folder = H().Root() / "Assets/Fixtures";
        std::filesystem::create_directories(folder);
        ASSERT_TRUE(
            WriteSine(folder / "calm.wav", SoundFileKind::Wav16, 1, 44100, 1.0, 220.0, 0.3));
        ASSERT_TRUE(
            WriteSine(folder / "fight.wav", SoundFileKind::Wav16, 1, 44100, 1.0, 440.0, 0.3));
        // The tones step by 50, from 300 for s0.wav to 550 for s5.wav, so no two files sound
        // alike.
        for (int i = 0; i < 6; ++i)
            ASSERT_TRUE(
                WriteSine(folder / std::string("s").append(std::to_string(i)).append(".wav"),
                          SoundFileKind::Wav16, 1, 44100, 1.0, 300.0 + 50.0 * i, 0.3));
        StopShake();
    }
    void TearDown() override
    {
        // A slam's shake would run on into the next test's picture, and the content tests that
        // follow in this program read the world directly: both are left as the harness began.
        StopShake();
        H().LoadScene(kEmptySceneFile);
        GameTest::TearDown();
    }
    // Sets the fields a slam changes to values that can't pass for one: the arena test expects
    // mShake true and mTime 5. The test with the player outside relies on mShake starting false.
    static void StopShake()
    {
        auto& post = TolvekEngine::RenderEngine::GetInstance().mPostProcessing;
        post.mShake = false;
        post.mTime = 1.0f;
        post.mPending = true;
    }

    // Looks the component up on each call, so callers don't hold a reference across frames. The
    // entity must be alive and have the component, as the result is dereferenced at once.
    static AIStateComponent& State(int entity)
    {
        return *GameHarness::Component<AIStateComponent>(entity);
    }
    // Changes the state and nothing else. The cell isn't moved, so what it lands on follows from
    // where the fixture put it.
    static void Throw(int cell) { State(cell).mAIState.Select(kCellThrown); }
    static bool Alive(int entity) { return GameHarness::Registry().IsAlive(entity); }

    // Live entities tagged so that have the cell script (the ones the scripts made).
    static std::vector<int> Made(const char* tag)
    {
        // The ids are scanned upwards, so the result is sorted by id and its last element is the
        // highest id. Tests compare the size before and after an event to count new cells.
        std::vector<int> made;
        for (int id = 0; id < TolvekEngine::kMaxEntities; ++id)
            if (Alive(id) && GameHarness::Registry().HasScript<CellBehaviourScript>(id) &&
                std::string(GameHarness::Component<Tags>(id)->mName.c_str()) == tag)
                made.push_back(id);
        return made;
    }
    // Live entities with that tag name.
    static std::vector<int> Tagged(const char* tag)
    {
        // No cell script is required here, so cells placed by the fixture are found too. Callers
        // have to sort those out themselves.
        std::vector<int> tagged;
        for (int id = 0; id < TolvekEngine::kMaxEntities; ++id)
            if (Alive(id) && GameHarness::Registry().HasComponent<Tags>(id) &&
                std::string(GameHarness::Component<Tags>(id)->mName.c_str()) == tag)
                tagged.push_back(id);
        return tagged;
    }
    // Scenes may hold emitters of their own, so tests compare this count before and after an event
    // instead of expecting a fixed number.
    static int Emitters()
    {
        int count = 0;
        for (int id = 0; id < TolvekEngine::kMaxEntities; ++id)
            if (Alive(id) && GameHarness::Registry().HasComponent<EmitterComponent>(id))
                ++count;
        return count;
    }
};

// --- Blood clots ----------------------------------------------------------------------------

TEST_F(Bacteria, AClotWithTwoCellsBurstsInThe91stFrame)
{
    ASSERT_TRUE(H().LoadFixture("bact_Clot.scene"));
    const int clot = GameHarness::FindEntity("Clot");
    const int rock = GameHarness::FindEntity("Rock");
    const int volume = GameHarness::FindEntity("NavVolume");
    const int c1 = GameHarness::FindEntity("C1");
    const int c2 = GameHarness::FindEntity("C2");
    EXPECT_FLOAT_EQ(GameHarness::Component<Transform>(clot)->mScale.x, 3.0f);
    int group = 0;
    int clotMask = 0;
    int rockMask = 0;
    // The rock is the reference for an untouched mask. The exclusive or leaves just the bits in
    // which the two differ, so 64 means that one bit was flipped and no other. The group is read
    // because the call returns it, and isn't checked.
    ASSERT_TRUE(GameHarness::Component<RigidBody>(clot)->GetCollisionFilter(group, clotMask));
    ASSERT_TRUE(GameHarness::Component<RigidBody>(rock)->GetCollisionFilter(group, rockMask));
    EXPECT_EQ(clotMask ^ rockMask, 64) << "the clot's Init toggled 64 once";
    H().Frames(60);

    Throw(c1);
    Throw(c2);
    int held = 0;
    int burstFrame = -1;
    bool queued = false;
    for (int frame = 1; frame <= 120 && burstFrame < 0; ++frame)
    {
        // The clot is looked at inside the frame, because by the end of the bursting frame it is
        // gone and its script can't be read. The null check covers a call made after the script
        // has been removed.
        H().FrameWithCall(
            FrameStep::Flocking,
            [&]
            {
                const BloodClotScript* script = GameHarness::Script<BloodClotScript>(clot);
                if (script == nullptr || script->mHP >= 0.0f)
                    return;
                burstFrame = frame;
                const auto& pending = NavMeshSystem::GetInstance().mData->mPendingVolumes;
                queued = std::find(pending.begin(), pending.end(), volume) != pending.end();
            });
        if (frame == 1)
        {
            // Both cells must be taken in the very frame after the throw, as the later frame
            // numbers count from there.
            held = (State(c1).mAIState.GetSelectedIndex() == kCellDeployed ? 1 : 0) +
                   (State(c2).mAIState.GetSelectedIndex() == kCellDeployed ? 1 : 0);
            EXPECT_EQ(State(c1).mDeployedSwitchID, clot);
            EXPECT_EQ(GameHarness::Component<RigidBody>(c1)->GetActivationState(), 5) << "frozen";
            EXPECT_TRUE(H().SlotPlaying(clot, 2)) << "a thrown cell lands with a sound";
            EXPECT_TRUE(H().SlotPlaying(clot, 0));
        }
        if (frame == 45)
        {
            // Two held cells take 2/60 a frame, so 45 frames take 1.5 off the starting scale of 3.
            // After 90 frames about nothing is left, and the 91st frame brings the value below
            // zero.
            EXPECT_NEAR(GameHarness::Component<Transform>(clot)->mScale.x, 1.5f, 0.01f);
        }
    }
    EXPECT_EQ(held, 2);
    EXPECT_EQ(burstFrame, 91) << "2/60 a frame must fall below 0";
    EXPECT_TRUE(queued) << "the clot's volume is queued for a re-bake";
    EXPECT_FALSE(Alive(clot));
    // The held cells are free again.
    for (const int cell : {c1, c2})
    {
        // Release undoes all three effects of landing: the state, the bond to the clot and the
        // frozen body, whose activation goes from 5 back to 1.
        EXPECT_EQ(State(cell).mAIState.GetSelectedIndex(), kCellFollow);
        EXPECT_EQ(State(cell).mDeployedSwitchID, -1);
        EXPECT_EQ(GameHarness::Component<RigidBody>(cell)->GetActivationState(), 1);
    }
    // Three red cells above where it stood, thrown up and out.
    int near = 0;
    for (const int cell : Tagged("RBC"))
    {
        // The first cell is the freed original and not one of the copies. The box of 8 units
        // around the origin below leaves out red cells standing elsewhere in the scene.
        if (cell == c1)
            continue;
        const float3 at = GameHarness::Position(cell);
        if (std::fabs(at.x) > 8.0f || std::fabs(at.z) > 8.0f)
            continue;
        ++near;
        // Copies of the first red cell, made after it was freed (the fixture's cells have no
        // cell script, so no Init sets them idle).
        EXPECT_EQ(State(cell).mAIState.GetSelectedIndex(), kCellFollow);
        EXPECT_GT(GameHarness::Component<RigidBody>(cell)->GetVelocity().y, 0.0f);
    }
    EXPECT_EQ(near, 3);
}

TEST_F(Bacteria, AClotWithoutABodyWarnsButStillBursts)
{
    ASSERT_TRUE(H().LoadFixture("bact_Clot.scene"));
    const int clot = GameHarness::FindEntity("GhostClot");
    // Checked before any cell is thrown, so the one warning doesn't depend on a landing.
    EXPECT_EQ(mClientLog->Count("has no physics body"), 1);
    H().Frames(30);
    Throw(GameHarness::FindEntity("C3"));
    // The limit makes a clot that doesn't burst fail the test instead of running on for good.
    EXPECT_TRUE(H().FramesUntil([&] { return !Alive(clot); }, 60));
    EXPECT_FALSE(Alive(clot));
}

// --- Broken objects -------------------------------------------------------------------------

TEST_F(Bacteria, PlateletsAreHeldOnTheRingUntilTheQuotaRepairsTheObject)
{
    // Goes through the whole life of a repair: landing, being placed on the ring, filling the
    // quota of three, and sending back the one too many.
    ASSERT_TRUE(H().LoadFixture("bact_Broken.scene"));
    const int machine = GameHarness::FindEntity("Machine");
    const int p[4] = {GameHarness::FindEntity("P1"), GameHarness::FindEntity("P2"),
                      GameHarness::FindEntity("P3"), GameHarness::FindEntity("P4")};
    const BrokenObjectScript* script = GameHarness::Script<BrokenObjectScript>(machine);
    EXPECT_FALSE(GameHarness::Component<GhostObject>(machine)->ScriptFlag) << "volume off";
    ASSERT_EQ(script->mTetherPoints.size(), 3u);
    // The places lie on a circle of radius 3 around the object, and the first one fixes where the
    // circle starts.
    EXPECT_NEAR(script->mTetherPoints[0].z, 3.0f, 1e-5f) << "the first place is at +3 on z";
    // The quota-0 object is repaired in its first update.
    EXPECT_FALSE(GameHarness::Script<BrokenObjectScript>(GameHarness::FindEntity("Free"))->broken);
    H().Frames(30);

    Throw(p[0]);
    Throw(p[1]);
    H().Frame();
    EXPECT_TRUE(H().SlotPlaying(machine, 1)) << "landing sound";
    for (const int cell : {p[0], p[1]})
    {
        EXPECT_EQ(State(cell).mAIState.GetSelectedIndex(), kCellDeployed);
        EXPECT_EQ(State(cell).mDeployedSwitchID, machine);
    }
    // Deployed from now on: placed on the ring, still broken.
    H().Frames(2);
    // The script is fetched again after frames have run, since scripts and entities may be made or
    // removed in them.
    script = GameHarness::Script<BrokenObjectScript>(machine);
    EXPECT_TRUE(script->broken);
    for (const int cell : {p[0], p[1]})
    {
        const float3 at = GameHarness::Position(cell);
        // The distance is measured from the origin, so this holds as long as the fixture keeps the
        // machine there. A cell on the first place, at z = 3, gives sqrt(0 + 9) = 3.
        EXPECT_NEAR(std::sqrt(at.x * at.x + (at.z) * (at.z)), 3.0f, 1e-3f) << "on the ring";
    }

    // Two more arrive deployed and bound to it: one fills the quota, the other is sent back.
    for (const int cell : {p[2], p[3]})
    {
        // State and bond have to be set together: the state says the cell is deployed, the id says
        // on what. This skips the landing, so four cells claim three places in one frame.
        State(cell).mAIState.Select(kCellDeployed);
        State(cell).mDeployedSwitchID = machine;
    }
    H().Frame();
    script = GameHarness::Script<BrokenObjectScript>(machine);
    EXPECT_FALSE(script->broken);
    EXPECT_TRUE(GameHarness::Component<GhostObject>(machine)->ScriptFlag) << "the switch wakes";
    EXPECT_TRUE(H().SlotPlaying(machine, 3));
    // A repaired object is registered as an obstacle for navigation.
    const auto& obstacles = NavMeshSystem::GetInstance().mDynamicObstacles;
    EXPECT_NE(std::find(obstacles.begin(), obstacles.end(), machine), obstacles.end());
    int gone = 0;
    int recalled = 0;
    for (const int cell : p)
    {
        // Life is checked first, because State dereferences a component that a removed platelet no
        // longer has. The test counts the outcomes and doesn't fix which of the four is sent back.
        if (!Alive(cell))
            ++gone;
        else if (State(cell).mAIState.GetSelectedIndex() == kCellRecall)
            ++recalled;
    }
    EXPECT_EQ(gone, 3) << "the platelets are used up";
    EXPECT_EQ(recalled, 1) << "the one over the quota";
}

// Two platelets are one short of the quota of three, so the object is still broken when the key is
// pressed. The cells go to the follow state here, unlike the surplus one in the quota test, which
// is recalled.
TEST_F(Bacteria, PressingEInABrokenObjectsVolumeCallsEveryPlateletBack)
{
    ASSERT_TRUE(H().LoadFixture("bact_Broken.scene"));
    const int machine = GameHarness::FindEntity("Machine");
    const int p1 = GameHarness::FindEntity("P1");
    const int p2 = GameHarness::FindEntity("P2");
    H().Frames(30);
    Throw(p1);
    Throw(p2);
    H().Frames(2);
    ASSERT_EQ(State(p1).mAIState.GetSelectedIndex(), kCellDeployed);
    H().TapKey('E');
    for (const int cell : {p1, p2})
    {
        EXPECT_EQ(State(cell).mAIState.GetSelectedIndex(), kCellFollow);
        EXPECT_EQ(State(cell).mDeployedSwitchID, -1);
        EXPECT_EQ(GameHarness::Component<RigidBody>(cell)->GetActivationState(), 1) << "woken";
    }
    EXPECT_TRUE(GameHarness::Script<BrokenObjectScript>(machine)->broken);
}

// --- Bridges --------------------------------------------------------------------------------

TEST_F(Bacteria, ABridgeRestoresOnePartPerPlateletAndGivesThemBack)
{
    ASSERT_TRUE(H().LoadFixture("bact_Bridge.scene"));
    const int bridge = GameHarness::FindEntity("Bridge");
    const int parts[3] = {GameHarness::FindEntity("Part1"), GameHarness::FindEntity("Part2"),
                          GameHarness::FindEntity("Part3")};
    // The two checks belong together: a part still missing is neither drawn nor solid, and
    // restoring it has to change both. Testing one alone would miss an invisible wall or a visible
    // part that can't be stood on.
    const auto hidden = [](int part)
    { return GameHarness::Component<RenderComponent>(part)->mForceNotActive; };
    const auto solid = [](int part)
    { return !GameHarness::Component<RigidBody>(part)->HasNoContactResponse(); };
    // Quota 2 of three parts: only the first two start hidden and open.
    EXPECT_TRUE(hidden(parts[0]) && hidden(parts[1]));
    EXPECT_FALSE(solid(parts[0]) || solid(parts[1]));
    EXPECT_FALSE(hidden(parts[2]));
    EXPECT_TRUE(solid(parts[2]));
    EXPECT_FALSE(GameHarness::Component<GhostObject>(bridge)->ScriptFlag);
    // A quota of 0 completes at once and hides nothing.
    const int bare = GameHarness::FindEntity("Bare");
    EXPECT_FALSE(GameHarness::Script<BrokenBridgeScript>(bare)->broken);
    // Slot 1 carries the sound of completion, which the full bridge plays at the end of this test
    // as well. Slot 0 is the loop that runs while parts are being restored.
    EXPECT_TRUE(H().SlotPlaying(bare, 1));
    EXPECT_FALSE(hidden(GameHarness::FindEntity("BarePart")));
    H().Frames(30);

    const int p1 = GameHarness::FindEntity("P1");
    Throw(p1);
    H().Frame();
    EXPECT_FALSE(Alive(p1)) << "used up";
    // Parts come back in order, one per platelet, so the first is restored and the second stays
    // hidden.
    EXPECT_EQ(GameHarness::Script<BrokenBridgeScript>(bridge)->mRestored, 1u);
    EXPECT_FALSE(hidden(parts[0]));
    EXPECT_TRUE(solid(parts[0]));
    EXPECT_TRUE(hidden(parts[1]));
    EXPECT_TRUE(H().SlotPlaying(bridge, 0)) << "the restoring loop";

    // Taken back: a platelet reappears following, the part is gone again.
    const size_t before = Made("Platelet").size();
    H().TapKey('E');
    EXPECT_EQ(GameHarness::Script<BrokenBridgeScript>(bridge)->mRestored, 0u);
    const std::vector<int> platelets = Made("Platelet");
    ASSERT_EQ(platelets.size(), before + 1);
    EXPECT_EQ(State(platelets.back()).mAIState.GetSelectedIndex(), kCellFollow);
    EXPECT_TRUE(hidden(parts[0]));
    EXPECT_FALSE(solid(parts[0]));
    // With no part restored any more, the loop has to stop too.
    EXPECT_FALSE(H().SlotPlaying(bridge, 0));

    // Two platelets complete it.
    Throw(GameHarness::FindEntity("P2"));
    // The key took the count back to 0, so both platelets are needed again. They land in the same
    // frame, and each restores its own part.
    Throw(GameHarness::FindEntity("P3"));
    H().Frame();
    const BrokenBridgeScript* script = GameHarness::Script<BrokenBridgeScript>(bridge);
    EXPECT_FALSE(script->broken);
    EXPECT_TRUE(H().SlotPlaying(bridge, 1));
    EXPECT_TRUE(solid(parts[0]) && solid(parts[1]));
    EXPECT_FALSE(hidden(parts[0]) || hidden(parts[1]));
}

// --- Bacteria -------------------------------------------------------------------------------

struct Landing
{
    // Stays -1 when no landing came within the limit, and the other fields then keep their
    // defaults. Callers check this one first.
    int mFrame = -1;
    float mShakeTime = 0.0f;
    bool mShake = false;
    bool mPending = false;
};

// Frames until the bacterium has jumped and come back to idle; the post-processing request as
// it stood right after the scripts of that frame.
Landing RunToLanding(GameHarness& h, int bacterium, int limit)
{
    // The jump state 3 has to be seen before idle, state 0, counts. Otherwise the bacterium's
    // idling at the start would pass for a landing in frame 0. The bacterium must stay alive
    // throughout, as its script is read in each frame.
    Landing landing;
    bool jumped = false;
    for (int frame = 0; frame < limit && landing.mFrame < 0; ++frame)
    {
        h.FrameWithCall(FrameStep::Flocking,
                        [&]
                        {
                            const BacteriaScript* script =
                                GameHarness::Script<BacteriaScript>(bacterium);
                            if (script->mState == 3)
                                jumped = true;
                            if (!jumped || script->mState != 0)
                                return;
                            const auto& post =
                                TolvekEngine::RenderEngine::GetInstance().mPostProcessing;
                            // The values follow the order of the fields in Landing. The last two
                            // are both bool, so swapping them would still compile.
                            landing = {frame, post.mTime, post.mShake, post.mPending};
                        });
    }
    return landing;
}

TEST_F(Bacteria, ALandingInTheArenaShakesTheScreenAndBreaksTheObject)
{
    ASSERT_TRUE(H().LoadFixture("bact_Arena.scene"));
    const int bacterium = GameHarness::FindEntity("Bacterium");
    const int music = GameHarness::FindEntity("Music");
    const int machine = GameHarness::FindEntity("SwitchA");
    const int held = GameHarness::FindEntity("Held");
    // The scripts need a few frames to notice the player in the arena before the music and the
    // flag can be checked.
    H().Frames(2);
    const BacteriaScript* script = GameHarness::Script<BacteriaScript>(bacterium);
    EXPECT_TRUE(script->mPlayerInArena);
    // The scale is the size plus 1, so size 3 gives 4. It is a lower bound because the idle pulse
    // may add to it.
    EXPECT_GE(GameHarness::Component<Transform>(bacterium)->mScale.y, 4.0f) << "health 3: scale 4";
    const BGMScript* bgm = GameHarness::Script<BGMScript>(music);
    EXPECT_TRUE(bgm->mFading);
    EXPECT_EQ(bgm->mCurrentlyPlaying2, 1) << "the fight track comes in";
    // The object must be whole before the slam, or finding it broken afterwards would prove
    // nothing.
    ASSERT_FALSE(GameHarness::Script<BrokenObjectScript>(machine)->broken);

    // Taken before the slam, so that the growth by two below is the slam's doing.
    const size_t platelets = Made("Platelet").size();
    const Landing landing = RunToLanding(H(), bacterium, 600);
    ASSERT_GE(landing.mFrame, 0) << "never landed";
    // StopShake left 1 in this field, so 5 must have been written by the landing.
    EXPECT_FLOAT_EQ(landing.mShakeTime, 5.0f);
    EXPECT_TRUE(landing.mShake);
    EXPECT_TRUE(landing.mPending);
    script = GameHarness::Script<BacteriaScript>(bacterium);
    EXPECT_EQ(script->mTarget, machine);
    EXPECT_EQ(script->mNextState, 2) << "the other switch is next";
    EXPECT_TRUE(H().SlotPlaying(bacterium, 4)) << "the slam";
    EXPECT_TRUE(GameHarness::Script<BrokenObjectScript>(machine)->broken);
    EXPECT_FALSE(GameHarness::Component<GhostObject>(machine)->ScriptFlag);
    EXPECT_TRUE(H().SlotPlaying(machine, 2)) << "the break";
    const std::vector<int> released = Made("Platelet");
    ASSERT_EQ(released.size(), platelets + 2) << "the quota's platelets come back";
    for (const int cell : released)
        EXPECT_EQ(State(cell).mAIState.GetSelectedIndex(), kCellFollow);
    EXPECT_EQ(State(held).mAIState.GetSelectedIndex(), kCellFollow) << "thrown off";
    // Being set to follow isn't enough: the upward speed shows that the slam really flung the cell
    // off.
    EXPECT_GT(GameHarness::Component<RigidBody>(held)->GetVelocity().y, 5.0f);
}

// The jump and the return to idle still happen, which is why the same helper works here. What has
// to be missing is their effect: shake, sounds, the broken switch and the change of music.
TEST_F(Bacteria, ALandingWithThePlayerOutsideOnlyReturnsToIdle)
{
    ASSERT_TRUE(H().LoadFixture("bact_Outside.scene"));
    const int bacterium = GameHarness::FindEntity("Bacterium");
    const int machine = GameHarness::FindEntity("SwitchA");
    const Landing landing = RunToLanding(H(), bacterium, 600);
    ASSERT_GE(landing.mFrame, 0);
    EXPECT_FALSE(landing.mShake);
    EXPECT_FALSE(H().SlotPlaying(bacterium, 4));
    EXPECT_FALSE(H().SlotPlaying(bacterium, 5)) << "no jump sound either";
    EXPECT_FALSE(GameHarness::Script<BrokenObjectScript>(machine)->broken);
    EXPECT_FALSE(GameHarness::Script<BGMScript>(GameHarness::FindEntity("Music"))->mFading);
    ExpectNoProblems();
}

TEST_F(Bacteria, OnlyGroundWithinReachUnderTheBodyIsALanding)
{
    ASSERT_TRUE(H().LoadFixture("bact_Landing.scene"));
    H().Frames(2);
    // The three bodies differ in what lies beneath them: nothing, ground too far down, and ground
    // within reach.
    struct Row
    {
        const char* mName;
        bool mLands;
    };
    const Row rows[] = {{"OverVoid", false}, {"HighUp", false}, {"JustAbove", true}};
    for (const Row& row : rows)
    {
        BacteriaScript* script =
            GameHarness::Script<BacteriaScript>(GameHarness::FindEntity(row.mName));
        // Puts the body straight into the jump, with the timer already below zero so that it
        // doesn't hold back the landing. All three are prepared before the one frame that decides.
        script->mState = 3;
        script->mSlamTimer = -1.0f;
    }
    H().Frame();
    for (const Row& row : rows)
        EXPECT_EQ(GameHarness::Script<BacteriaScript>(GameHarness::FindEntity(row.mName))->mState,
                  row.mLands ? 0 : 3)
            << row.mName;
    ExpectNoProblems();
}

TEST_F(Bacteria, OneWhiteCellCostsOneHealthAndTheBacteriumShrinksWithoutPulsing)
{
    ASSERT_TRUE(H().LoadFixture("bact_Hits.scene"));
    const int bacterium = GameHarness::FindEntity("Bacterium");
    const int w1 = GameHarness::FindEntity("W1");
    H().Frames(5);
    const int emitters = Emitters();
    Throw(w1);
    H().Frame();
    const BacteriaScript* script = GameHarness::Script<BacteriaScript>(bacterium);
    EXPECT_EQ(script->health, 2u);
    EXPECT_TRUE(script->mShrinking);
    EXPECT_FALSE(Alive(w1));
    EXPECT_EQ(Emitters(), emitters + 1) << "a hit burst";
    // A hit may sound from any of three slots, so one of them playing is enough.
    EXPECT_TRUE(H().SlotPlaying(bacterium, 0) || H().SlotPlaying(bacterium, 1) ||
                H().SlotPlaying(bacterium, 2));
    // Starts at 1 because the frame of the hit has already been run and is part of the shrinking.
    int frames = 1;
    while (GameHarness::Script<BacteriaScript>(bacterium)->mShrinking && frames < 200)
    {
        const float scale = GameHarness::Component<Transform>(bacterium)->mScale.x;
        const float size = GameHarness::Script<BacteriaScript>(bacterium)->mSize;
        // Without the pulse the scale is exactly the size plus 1, for example 3.5 at size 2.5. A
        // pulse running on during the shrinking would break this equality.
        ASSERT_FLOAT_EQ(scale, size + 1.0f) << "no pulse while shrinking, frame " << frames;
        H().Frame();
        ++frames;
    }
    // One size at 1/60 a frame takes 60 frames, with two frames of leeway for rounding and for the
    // frame in which it starts.
    EXPECT_NEAR(frames, 60, 2);
    EXPECT_EQ(GameHarness::Script<BacteriaScript>(bacterium)->health, 2u);
    // Scale 4 down to 3: mSize from 3 to 2, the last step may pass it by a frame's share.
    EXPECT_NEAR(GameHarness::Script<BacteriaScript>(bacterium)->mSize, 2.0f, 0.02f);
    EXPECT_EQ(GameHarness::Script<BacteriaScript>(bacterium)->mState, 0);
}

TEST_F(Bacteria, ThreeWhiteCellsAtOnceKillIt)
{
    ASSERT_TRUE(H().LoadFixture("bact_Hits.scene"));
    const int bacterium = GameHarness::FindEntity("Bacterium");
    const int music = GameHarness::FindEntity("Music");
    H().Frames(5);
    // All three are thrown before a frame runs, so the hits must add up in one update: health 3
    // drops to 0 and the dying state 4 begins at once.
    for (const char* name : {"W1", "W2", "W3"})
        Throw(GameHarness::FindEntity(name));
    H().Frame();
    const BacteriaScript* script = GameHarness::Script<BacteriaScript>(bacterium);
    EXPECT_EQ(script->health, 0u);
    EXPECT_EQ(script->mState, 4);
    int emitters = 0;
    int frames = 1;
    while (Alive(bacterium) && frames < 300)
    {
        // Refreshed before each frame, so after the loop it holds the count from just before the
        // frame in which the bacterium died. That makes the death burst visible as an increase.
        emitters = Emitters();
        H().Frame();
        ++frames;
    }
    // Three sizes at 60 frames each are 180, plus the frame of the hit.
    EXPECT_NEAR(frames, 181, 2) << "three sizes at 1/60 a frame";
    EXPECT_FALSE(Alive(bacterium));
    EXPECT_GE(Emitters(), emitters + 1) << "the death burst";
    const BGMScript* bgm = GameHarness::Script<BGMScript>(music);
    EXPECT_TRUE(bgm->mFading);
    // Index 0 is the normal track and 1 the fight track, which the arena test sees coming in.
    EXPECT_EQ(bgm->mCurrentlyPlaying2, 0) << "back to the normal track";
}

} // namespace

namespace
{

using namespace TolvekTest;

// A slam puts the switch's gate out (clearing the switch's activation) and breaks the object
// under it; once repaired, a red cell deployed on the switch opens the gate again.
TEST_F(Bacteria, ARepairedSwitchMetAgainReopensItsGate)
{
    ASSERT_TRUE(H().LoadFixture("bact_Reopen.scene"));
    const int bacterium = GameHarness::FindEntity("Bacterium");
    const int sw = GameHarness::FindEntity("SwitchA");
    const int gate = GameHarness::FindEntity("GateA");
    H().Frames(5);
    // The gate has to be open before the slam, so that finding it shut afterwards shows a change.
    ASSERT_TRUE(GameHarness::Script<SwitchScript>(sw)->mActivated) << "the held cell meets 1";
    EXPECT_TRUE(GameHarness::Script<GateScript>(gate)->mOpen);

    ASSERT_GE(RunToLanding(H(), bacterium, 600).mFrame, 0);
    EXPECT_TRUE(GameHarness::Script<BrokenObjectScript>(sw)->broken);
    EXPECT_FALSE(GameHarness::Script<SwitchScript>(sw)->mActivated);
    EXPECT_FALSE(GameHarness::Script<GateScript>(gate)->mOpen) << "the slam closed it";
    // The bacterium rests from here on.
    BacteriaScript* script = GameHarness::Script<BacteriaScript>(bacterium);
    // Both the delay and the running timer are raised far beyond the frames still to come.
    // Otherwise a second slam could break the switch again while it is being tested.
    script->delaytime = script->mIdleTimer = 1000.0f;

    Throw(GameHarness::FindEntity("Fixer"));
    // Repairing takes a landing and then an update with the cell deployed, hence more than one
    // frame.
    H().Frames(2);
    ASSERT_FALSE(GameHarness::Script<BrokenObjectScript>(sw)->broken) << "repaired";
    // The repair alone must not open the gate, or the next step would pass without a cell on the
    // switch.
    EXPECT_FALSE(GameHarness::Script<GateScript>(gate)->mOpen) << "no cell on it yet";
    Throw(GameHarness::FindEntity("Again"));
    EXPECT_TRUE(H().FramesUntil([&] { return GameHarness::Script<GateScript>(gate)->mOpen; }, 30))
        << "met again, the switch opens its gate";
    EXPECT_TRUE(GameHarness::Script<SwitchScript>(sw)->mActivated);
}

// The digit of a broken object shows the platelets still missing.
TEST_F(Bacteria, TheDigitShowsThePlateletsStillMissing)
{
    ASSERT_TRUE(H().LoadFixture("bact_Broken.scene"));
    const int machine = GameHarness::FindEntity("Machine");
    // The starting digit equals the number of places on the ring, three for this object.
    EXPECT_EQ(GameHarness::Script<NumberScript>(machine)->mNumber, 3u);
    H().Frames(30);
    Throw(GameHarness::FindEntity("P1"));
    Throw(GameHarness::FindEntity("P2"));
    H().Frame();
    // Two of three have landed, so 3 - 2 = 1 remains, and the digit follows in the same frame as
    // the landing.
    EXPECT_EQ(GameHarness::Script<NumberScript>(machine)->mNumber, 1u);
}

} // namespace
