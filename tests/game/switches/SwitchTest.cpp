// The floor switch: its ring, counting and holding red cells, the digit, the countdowns, the
// four kinds of target and the activation burst.

#include "engine/graphics/PBRMaterial.h"
#include "engine/graphics/RenderEngine.h"
#include "engine/systems/ParticleSystem.h"
#include "game/scripts/AirventScript.h"
#include "game/scripts/GateScript.h"
#include "game/scripts/NumberScript.h"
#include "game/scripts/PlatformScript.h"
#include "game/scripts/SwitchScript.h"
#include "tests/game/switches/LevelFixture.h"

#include <cmath>

namespace LevelTest
{
namespace
{

// Checks how a switch turns the red cells in its volume into a count, a digit and an on or off
// signal for its target. Switch builds the entity, Start runs the Init calls, and Frame steps
// physics before the switch's Update so that it works on fresh overlaps. Cells are put straight
// into an AI state and have no script of their own, so a state the switch selects stays until the
// test or the switch changes it. The countdown tests add a gate as target; the target tests mostly
// call Activate and Deactivate directly.
constexpr int kIdle = 0;
constexpr int kFollow = 1;
constexpr int kThrown = 2;
constexpr int kRecall = 3;
constexpr int kDeployed = 4;

class Switches : public LevelFixture
{
protected:
    void SetUp() override
    {
        LevelFixture::SetUp();
        // The render engine is a singleton that Reset does not empty, so materials and models
        // outlive a test. The lookups for -1 keep later tests from adding the same names again.
        MaterialManager& materials = RenderEngine::GetInstance().mMaterialManager;
        for (const char* id : {"RED_PBR", "PURPLE_PBR"})
        {
            if (materials.GetMaterialIndex(id) == -1)
                materials.AddMaterial(std::make_shared<PBRMaterial>(id));
        }
        ModelManager& models = RenderEngine::GetInstance().mModelManager;
        for (const NumberScript::DigitModel& digit : NumberScript::DefaultDigits())
        {
            if (models.GetModelIndex(std::string(digit.mName.View())) == -1)
            {
                Model model;
                model.mId = std::string(digit.mName.View());
                models.AddModel(model);
            }
        }
        // A floor with its top at y = 0.
        const int floor = Place(float3{0.0f, -0.5f, 0.0f});
        // Cells are placed at y 0.5 with a half height of 0.5, so they rest on this floor from the
        // start and stay in the volume.
        AddBody(floor, 0.0f, float3{40.0f, 0.5f, 40.0f});
    }

    // A switch at (0, 0.5, 0) whose volume reaches 5 to each side, with its digit.
    int Switch(unsigned quota, float activation = 0.0f, float deactivation = 0.0f)
    {
        const int entity = Place(float3{0.0f, 0.5f, 0.0f});
        AddGhost(entity, float3{5.0f, 1.0f, 5.0f});
        Registry().AddComponent<Audio>(entity);
        NumberScript& digit = AddScript<NumberScript>(entity);
        digit.mOffset = float3{0.0f, 3.0f, 0.0f};
        digit.mMaterial = "RED_PBR";
        SwitchScript& script = AddScript<SwitchScript>(entity);
        script.RBCQuota = quota;
        script.ActivationDelay = activation;
        script.DeactivationDelay = deactivation;
        return entity;
    }
    // Kept apart from Switch so that a test can set SwitchTether and TargetType first; the
    // switch's Init checks them and warns about a target that lacks its script.
    void Start(int entity)
    {
        Script<NumberScript>(entity).Init(World());
        Script<SwitchScript>(entity).Init(World());
    }
    // Physics, then the switch.
    void Frame(int entity)
    {
        Physics();
        Script<SwitchScript>(entity).Update(World());
    }
    unsigned Digit(int entity) { return Script<NumberScript>(entity).mNumber; }
    // The digit is drawn by an entity of its own, so its material is read there and not from the
    // switch.
    std::string DigitMaterial(int entity)
    {
        const int digit = Script<NumberScript>(entity).mDigitEntity;
        return std::string(Registry().GetComponent<RenderComponent>(digit).mMaterialName.View());
    }
    AIStateComponent& Ai(int cell) { return Registry().GetComponent<AIStateComponent>(cell); }
};

TEST_F(Switches, TheRingHasOnePlacePerCellOnACircleOfThreeStartingAtPlusZ)
{
    const int entity = Switch(4);
    Start(entity);
    const SwitchScript& script = Script<SwitchScript>(entity);
    // Place i lies i quarter turns from +Z towards -X, at x = -3 sin and z = 3 cos of that angle:
    // i = 1 gives (-3, 0). The height is the switch's own, which is why y is compared more
    // strictly than x and z.
    const float3 expected[] = {
        {0.0f, 0.5f, 3.0f}, {-3.0f, 0.5f, 0.0f}, {0.0f, 0.5f, -3.0f}, {3.0f, 0.5f, 0.0f}};
    ASSERT_EQ(script.mTetherPoints.size(), 4u);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_NEAR(script.mTetherPoints[i].x, expected[i].x, 1e-4f) << i;
        EXPECT_FLOAT_EQ(script.mTetherPoints[i].y, expected[i].y) << i;
        EXPECT_NEAR(script.mTetherPoints[i].z, expected[i].z, 1e-4f) << i;
    }
    // The digit shows how many cells are still missing, so it starts at the full quota.
    EXPECT_EQ(Digit(entity), 4u);

    // A second Init appends a second ring; a quota of 0 builds none.
    Script<SwitchScript>(entity).Init(World());
    EXPECT_EQ(Script<SwitchScript>(entity).mTetherPoints.size(), 8u);
    const int empty = Switch(0);
    Start(empty);
    EXPECT_TRUE(Script<SwitchScript>(empty).mTetherPoints.empty());
}

TEST_F(Switches, AQuotaReadFromANegativeNumberBuildsAtMostTheWorldsSize)
{
    // The cast wraps to the largest unsigned value, 4294967295 where unsigned has 32 bits. Without
    // the cap, Init would try to build a ring of that many points.
    const int entity = Switch(static_cast<unsigned>(-1));
    ClientLogCapture log;
    Script<SwitchScript>(entity).Init(World());
    EXPECT_EQ(Script<SwitchScript>(entity).mTetherPoints.size(), SwitchScript::kMaxRingPoints);
    EXPECT_EQ(log.Warnings("RBCQuota"), 1);
}

TEST_F(Switches, AThrownCellIsCountedOnLandingAndStandsOnTheRingAFrameLater)
{
    const int entity = Switch(2);
    Start(entity);
    const int cell = Cell(float3{1.0f, 0.5f, 1.0f}, "RBC", kThrown);
    // Cell adds no Audio. The thrown cell in the next test lands without one, so landing is
    // covered both ways.
    Registry().AddComponent<Audio>(cell);
    BodyOf(cell).SetVelocity(float3{3.0f, 0.0f, -2.0f});
    // A thrown cell's filter: the throw's group, the cells' bit taken out of the cells' mask.
    BodyOf(cell).SetCollisionFilter(32, -41 ^ 64);
    Frame(entity);
    EXPECT_EQ(State(cell), kDeployed);
    EXPECT_EQ(Ai(cell).mDeployedSwitchID, entity);
    // Quota 2 less the one cell that landed.
    EXPECT_EQ(Digit(entity), 1u);
    EXPECT_EQ(DigitMaterial(entity), "RED_PBR");
    const float3 velocity = BodyOf(cell).GetVelocity();
    EXPECT_FLOAT_EQ(velocity.x, 0.0f);
    EXPECT_FLOAT_EQ(velocity.z, 0.0f);
    int group = 0;
    int mask = 0;
    ASSERT_TRUE(BodyOf(cell).GetCollisionFilter(group, mask));
    EXPECT_EQ(group, 32);
    // -41 has the bit 64 set, so the xor above cleared it and gave -105. Landing must set that bit
    // again and leave the group at 32.
    EXPECT_EQ(mask, -41);
    // Not moved yet.
    EXPECT_NEAR(TransformOf(cell).mPosition.x, 1.0f, 0.05f);

    Frame(entity);
    // The first counted cell takes place 0, at (0, 0.5, 3). Transform, saved position and body
    // must agree on it, or the cell would be in two places at once.
    const float3 place = Script<SwitchScript>(entity).mTetherPoints[0];
    EXPECT_FLOAT_EQ(TransformOf(cell).mPosition.x, place.x);
    EXPECT_FLOAT_EQ(TransformOf(cell).mPosition.z, place.z);
    EXPECT_FLOAT_EQ(Ai(cell).mSavedPosition.z, place.z);
    EXPECT_NEAR(BodyOf(cell).GetPosition().z, place.z, 1e-4f);
    // The cell was counted in the frame before as well; the digit staying at 1 shows that the
    // count starts afresh and does not add up over frames.
    EXPECT_EQ(Digit(entity), 1u);
}

TEST_F(Switches, OnlyThrownOrDeployedRedCellsCount)
{
    const int entity = Switch(5);
    Start(entity);
    struct Row
    {
        const char* mTag;
        int mState;
        bool mCounted;
    };
    const Row rows[] = {{"RBC", kThrown, true},    {"RBC", kDeployed, true},
                        {"RBC", kFollow, false},   {"RBC", kIdle, false},
                        {"WBC", kDeployed, false}, {"Platelet", kThrown, false}};
    int cells[6];
    // The cells stand one unit apart from x -2 to 3, so the unit boxes do not overlap and the
    // whole row lies within the volume's reach of 5.
    for (int i = 0; i < 6; ++i)
        cells[i] = Cell(float3{-2.0f + i, 0.5f, -1.0f}, rows[i].mTag, rows[i].mState);
    // A body without Tags in the volume is passed over.
    AddBody(Place(float3{2.0f, 0.5f, 2.0f}), 1.0f, float3{0.5f, 0.5f, 0.5f});
    Frame(entity);
    // State alone would not do, because the deployed WBC row has kDeployed from the start. The
    // binding to this switch tells a counted cell from one that was passed over.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(State(cells[i]) == kDeployed && Ai(cells[i]).mDeployedSwitchID == entity,
                  rows[i].mCounted)
            << i;
    // Two of the six rows count, so 5 - 2 = 3 are missing.
    EXPECT_EQ(Digit(entity), 3u);
}

TEST_F(Switches, ACellBeyondTheQuotaThatIsBoundHereIsRecalled)
{
    const int entity = Switch(2);
    Start(entity);
    int cells[3];
    for (int i = 0; i < 3; ++i)
    {
        cells[i] = Cell(float3{-1.0f + i, 0.5f, 0.0f}, "RBC", kDeployed);
        // Being bound to this switch is what makes a surplus cell subject to recall, so the
        // binding is set before the first Update.
        Ai(cells[i]).mDeployedSwitchID = entity;
    }
    // One more deployed cell bound elsewhere stays as it is.
    const int stranger = Cell(float3{0.0f, 0.5f, 2.0f}, "RBC", kDeployed);
    Ai(stranger).mDeployedSwitchID = 999;
    // The volume's order as the switch sees it (counting takes the counted cells' pairs out
    // until the next step).
    Physics();
    const std::vector<int> order =
        Registry().GetComponent<GhostObject>(entity).GetOverlappingEntities();
    Script<SwitchScript>(entity).Update(World());
    std::vector<int> states;
    // Which cell is the surplus one depends on the overlap order and not on when it was created.
    // The states are therefore collected in that order: the first two fill the quota of 2 and the
    // third is sent back.
    for (const int e : order)
    {
        if (e == cells[0] || e == cells[1] || e == cells[2])
            states.push_back(State(e));
    }
    EXPECT_EQ(states, (std::vector<int>{kDeployed, kDeployed, kRecall}));
    EXPECT_EQ(State(stranger), kDeployed);
    EXPECT_EQ(Digit(entity), 0u);
}

TEST_F(Switches, QuotaZeroCountsNothingRecallsItsCellsAndActivatesAfterTheDelay)
{
    const int entity = Switch(0, 0.5f);
    // The gate stands at 10, 10, outside the volume's reach of 5, so it cannot get among the
    // switch's overlaps.
    const int gate = Place(float3{10.0f, 1.0f, 10.0f});
    AddScript<GateScript>(gate).mDistance = 1.0f;
    Script<GateScript>(gate).Init(World());
    Script<SwitchScript>(entity).SwitchTether = gate;
    Script<SwitchScript>(entity).TargetType.Select(SwitchScript::kGate);
    Start(entity);
    const int cell = Cell(float3{1.0f, 0.5f, 0.0f}, "RBC", kDeployed);
    // With a quota of 0 even the first bound cell is one too many, so it has to be recalled.
    Ai(cell).mDeployedSwitchID = entity;
    int frames = 0;
    while (!Script<SwitchScript>(entity).mActivated && frames < 100)
    {
        Frame(entity);
        ++frames;
    }
    EXPECT_EQ(State(cell), kRecall);
    EXPECT_EQ(Digit(entity), 0u);
    // 0.5 s is 30 frames of countdown, and the frame after that activates.
    EXPECT_EQ(frames, 31);
    EXPECT_TRUE(Script<GateScript>(gate).mOpen);
}

TEST_F(Switches, ASwitchedOffVolumeShowsPurpleAndALockedOneLeavesEverythingAlone)
{
    const int entity = Switch(2);
    Start(entity);
    const int cell = Cell(float3{1.0f, 0.5f, 0.0f}, "RBC", kThrown);
    // With the flag off the thrown cell is not looked at: it keeps its state, and the digit stays
    // at the full quota of 2.
    Registry().GetComponent<GhostObject>(entity).ScriptFlag = false;
    Frame(entity);
    EXPECT_EQ(State(cell), kThrown);
    EXPECT_EQ(DigitMaterial(entity), "PURPLE_PBR");
    EXPECT_EQ(Digit(entity), 2u);

    // The flag goes back on before the lock is set, so the lock alone has to keep the cell from
    // being counted.
    Registry().GetComponent<GhostObject>(entity).ScriptFlag = true;
    Script<SwitchScript>(entity).IsLocked = true;
    Frame(entity);
    EXPECT_EQ(State(cell), kThrown);
    EXPECT_EQ(DigitMaterial(entity), "PURPLE_PBR");

    // The cell is still in the volume and still thrown, so the first unlocked frame counts it: 2 -
    // 1 = 1, and the digit turns red again.
    Script<SwitchScript>(entity).IsLocked = false;
    Frame(entity);
    EXPECT_EQ(State(cell), kDeployed);
    EXPECT_EQ(DigitMaterial(entity), "RED_PBR");
    EXPECT_EQ(Digit(entity), 1u);
}

class SwitchCountdowns : public Switches
{
protected:
    // A quota-1 switch on a gate; the quota is met while the cell is deployed.
    void SetUp() override
    {
        Switches::SetUp();
        mSwitch = Switch(1, 1.0f, 0.5f);
        mGate = Place(float3{10.0f, 1.0f, 10.0f});
        AddScript<GateScript>(mGate).mDistance = 1.0f;
        Script<GateScript>(mGate).Init(World());
        // The target is set before Start because the switch's Init checks the tether against the
        // target type.
        Script<SwitchScript>(mSwitch).SwitchTether = mGate;
        Script<SwitchScript>(mSwitch).TargetType.Select(SwitchScript::kGate);
        Start(mSwitch);
        // This is place 0 of the ring, so the cell already stands where the switch will put it and
        // does not shift during the countdowns.
        mCell = Cell(float3{0.0f, 0.5f, 3.0f}, "RBC", kIdle);
    }
    // Changes the state by hand, with the cell staying in the volume. The binding that the switch
    // wrote is left as it is.
    void Met(bool met) { Ai(mCell).mAIState.Select(met ? kDeployed : kIdle); }
    // Frames until the switch's activation changes to wanted (at most limit).
    int FramesUntil(bool wanted, int limit)
    {
        int frames = 0;
        // Gives 0 if the switch is already as wanted, and limit if it does not change in time,
        // which the range checks of the callers then catch.
        while (Script<SwitchScript>(mSwitch).mActivated != wanted && frames < limit)
        {
            Frame(mSwitch);
            ++frames;
        }
        return frames;
    }
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            Frame(mSwitch);
    }
    int mSwitch = -1;
    int mGate = -1;
    int mCell = -1;
};

TEST_F(SwitchCountdowns, ActivationKeepsItsProgressWhileTheQuotaIsUnmet)
{
    Met(true);
    // 36 frames use up 0.6 s of the 1 s delay. The 60 unmet frames that follow must leave the
    // other 0.4 s untouched.
    Frames(36);
    EXPECT_FALSE(Script<SwitchScript>(mSwitch).mActivated);
    Met(false);
    Frames(60);
    Met(true);
    // 0.4 s more, and the frame after the countdown went below 0.
    const int frames = FramesUntil(true, 200);
    // 0.4 s is 24 frames and the activation comes a frame later, about 25 in all. A countdown that
    // had started over would need 61.
    EXPECT_GE(frames, 24);
    EXPECT_LE(frames, 26);
    EXPECT_TRUE(Script<GateScript>(mGate).mOpen);
    // Activating reloads the timer with the full delay for the next time.
    EXPECT_FLOAT_EQ(Script<SwitchScript>(mSwitch).mActivationTimer, 1.0f);
}

TEST_F(SwitchCountdowns, LongUnmetThenActivatedDeactivatesAtTheFirstDrop)
{
    // One second without the quota is longer than the deactivation delay of 0.5 s, so that
    // countdown runs out while the switch is still off. Meeting the quota does not refill it,
    // which is why the first unmet frame after activation switches off.
    Frames(60);
    Met(true);
    // 60 frames of countdown (61 where rounding leaves it a hair above 0), then the activation.
    const int first = FramesUntil(true, 200);
    EXPECT_GE(first, 61);
    EXPECT_LE(first, 62);
    Met(false);
    Frame(mSwitch);
    EXPECT_FALSE(Script<SwitchScript>(mSwitch).mActivated);
    EXPECT_FALSE(Script<GateScript>(mGate).mOpen);
    // Deactivating refills this timer, so the next drop has to wait the full 0.5 s.
    EXPECT_FLOAT_EQ(Script<SwitchScript>(mSwitch).mDeactivationTimer, 0.5f);

    // Then it waits its delay again.
    Met(true);
    // The activation delay starts from full again, so this takes as many frames as the first time.
    EXPECT_EQ(FramesUntil(true, 200), first);
    Met(false);
    const int frames = FramesUntil(false, 200);
    // 0.5 s is 30 frames, plus the frame that acts and one for rounding.
    EXPECT_GE(frames, 30);
    EXPECT_LE(frames, 32);
}

TEST_F(Switches, EachTargetTypeStartsAndStopsItsKindOfTarget)
{
    // Platform: a kinematic body rising at 2.
    const int platform = Place(float3{20.0f, 0.0f, 0.0f});
    AddBody(platform, 0.0f, float3{2.0f, 0.25f, 2.0f}, true);
    PlatformScript& lift = AddScript<PlatformScript>(platform);
    lift.movementspeed = float3{0.0f, 2.0f, 0.0f};
    lift.Init(World());
    const int gate = Place(float3{-20.0f, 1.0f, 0.0f});
    AddScript<GateScript>(gate).mDistance = 1.0f;
    Script<GateScript>(gate).Init(World());
    const int vent = Place(float3{0.0f, 0.0f, 20.0f});
    AddScript<AirventScript>(vent).Init(World());

    // Start is left out: Activate and Deactivate are called directly and look at the target when
    // called, so the same switch can be pointed at one kind after another.
    const int entity = Switch(0);
    SwitchScript& script = Script<SwitchScript>(entity);

    script.SwitchTether = platform;
    script.TargetType.Select(SwitchScript::kPlatform);
    script.Activate(World());
    EXPECT_TRUE(script.mActivated);
    EXPECT_TRUE(Script<PlatformScript>(platform).mSwitchedOn);
    EXPECT_TRUE(Script<PlatformScript>(platform).mMovingForward);
    EXPECT_FALSE(Script<PlatformScript>(platform).mMovingBack);
    EXPECT_FLOAT_EQ(BodyOf(platform).GetVelocity().y, 2.0f);
    // A platform within 0.1 of its start does not move on Deactivate, so it is lifted by hand to
    // give it a way back. No physics step runs in this test, so the Transform alone is changed.
    TransformOf(platform).mPosition.y = 3.0f;
    script.Deactivate(World());
    EXPECT_FALSE(script.mActivated);
    EXPECT_FALSE(Script<PlatformScript>(platform).mSwitchedOn);
    EXPECT_TRUE(Script<PlatformScript>(platform).mMovingBack);
    EXPECT_FLOAT_EQ(BodyOf(platform).GetVelocity().y, -2.0f);

    script.SwitchTether = gate;
    script.TargetType.Select(SwitchScript::kGate);
    script.Activate(World());
    EXPECT_TRUE(Script<GateScript>(gate).mOpen);
    script.Deactivate(World());
    EXPECT_FALSE(Script<GateScript>(gate).mOpen);

    script.SwitchTether = vent;
    script.TargetType.Select(SwitchScript::kAirvent);
    script.Activate(World());
    EXPECT_TRUE(Script<AirventScript>(vent).mActive);
    script.Deactivate(World());
    EXPECT_FALSE(Script<AirventScript>(vent).mActive);

    // The tether still names the vent, but without a type no script is looked for. Both calls
    // print the line, which makes two in the captured text.
    script.TargetType.Select(SwitchScript::kUnassigned);
    testing::internal::CaptureStdout();
    script.Activate(World());
    script.Deactivate(World());
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "no such script found.\nno such script found.\n");
}

TEST_F(Switches, APlatformWithoutAContactBodyIgnoresTheSwitch)
{
    const int platform = Place(float3{20.0f, 0.0f, 0.0f});
    AddBody(platform, 0.0f, float3{2.0f, 0.25f, 2.0f}, true).SetNoContactResponse(true);
    AddScript<PlatformScript>(platform).movementspeed = float3{0.0f, 2.0f, 0.0f};
    const int entity = Switch(0);
    SwitchScript& script = Script<SwitchScript>(entity);
    script.SwitchTether = platform;
    script.TargetType.Select(SwitchScript::kPlatform);
    script.Activate(World());
    // Both the flag and the speed are checked, since a platform marked as on with a body at rest
    // would be wrong too.
    EXPECT_FALSE(Script<PlatformScript>(platform).mSwitchedOn);
    EXPECT_FLOAT_EQ(BodyOf(platform).GetVelocity().y, 0.0f);
}

TEST_F(Switches, ATargetWithoutItsScriptIsWarnedAboutAtInitAndIgnored)
{
    const int bare = Place(float3{20.0f, 0.0f, 0.0f});
    struct Row
    {
        int mTether;
        int mType;
        int mWarnings;
    };
    // An entity without the script and an id that names no entity both warn. A tether of -1 means
    // no target and an unassigned type asks for no script, so those two stay quiet.
    const Row rows[] = {{bare, SwitchScript::kGate, 1},
                        {bare, SwitchScript::kPlatform, 1},
                        {4321, SwitchScript::kAirvent, 1},
                        {-1, SwitchScript::kGate, 0},
                        {bare, SwitchScript::kUnassigned, 0}};
    for (const Row& row : rows)
    {
        const int entity = Switch(0);
        SwitchScript& script = Script<SwitchScript>(entity);
        script.SwitchTether = row.mTether;
        script.TargetType.Select(static_cast<uint32_t>(row.mType));
        // A new capture for each row, opened before Start, keeps the warnings of earlier rows out
        // of the count.
        ClientLogCapture log;
        Start(entity);
        EXPECT_EQ(log.Warnings("SwitchTether"), row.mWarnings) << row.mTether;
        // Activating an unassigned type prints to stdout, which would break the check for empty
        // output below.
        if (row.mType == SwitchScript::kUnassigned)
            continue;
        testing::internal::CaptureStdout();
        // Quota and delays are 0, so the switch tries its target within these frames and must do
        // so without printing, adding a script or bringing the entity 4321 to life.
        for (int frame = 0; frame < 3; ++frame)
            Frame(entity);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        EXPECT_FALSE(Registry().HasScript<GateScript>(bare));
        EXPECT_FALSE(Registry().IsAlive(4321));
    }
}

TEST_F(Switches, TheBurstIsTheEntitysOwnEmitterOrARedSphereBurst)
{
    const int plain = Place(float3{1.0f, 2.0f, 3.0f});
    const int live = Registry().GetLiveCount();
    SpawnBurstEmitter(World(), plain);
    ASSERT_EQ(Registry().GetLiveCount(), live + 1);
    const auto emitters = Registry().GetComponentList<EmitterComponent>();
    ASSERT_EQ(emitters->mCount, 1);
    // The plain entity has no emitter, so the single one in the list must be the burst's.
    const int burst = emitters->mDense[0];
    const EmitterComponent& preset = Registry().GetComponent<EmitterComponent>(burst);
    EXPECT_FLOAT_EQ(preset.lifeTime, 0.9f);
    EXPECT_FLOAT_EQ(preset.lifeRemaining, 0.9f);
    EXPECT_FLOAT_EQ(preset.particleLifeTimeLow, 0.5f);
    EXPECT_FLOAT_EQ(preset.particleLifeTimeHigh, 0.6f);
    EXPECT_EQ(preset.particleName.View(), "Vox_Sphere");
    EXPECT_EQ(preset.particleMaterialName.View(), "RED_PBR");
    EXPECT_EQ(preset.numOfParticlesPerInterval, 10);
    EXPECT_FLOAT_EQ(preset.forceStr, 50.0f);
    EXPECT_FLOAT_EQ(preset.particleScaleStart, 1.5f);
    EXPECT_FLOAT_EQ(preset.particleScaleEnd, 1.01f);
    EXPECT_FALSE(preset.isSphere);
    EXPECT_TRUE(preset.destroyWhenLifeTimeIsUp);
    EXPECT_FLOAT_EQ(TransformOf(burst).mPosition.z, 3.0f);
    EXPECT_FLOAT_EQ(TransformOf(burst).mRotation.x, 4.71f);

    // An entity with its own emitter bursts with a copy of it.
    const int own = Place(float3{-1.0f, 0.0f, 0.0f});
    Registry().AddComponent<EmitterComponent>(own);
    // 3 and "cube" differ from the preset's 10 and "Vox_Sphere", so a burst made from the preset
    // would not pass as a copy.
    Registry().GetComponent<EmitterComponent>(own).numOfParticlesPerInterval = 3;
    Registry().GetComponent<EmitterComponent>(own).particleName = "cube";
    SpawnBurstEmitter(World(), own);
    // A new component goes to the end of the dense list. If nothing were spawned, the last one
    // would be the entity's own, which the next check rules out.
    const int copy = emitters->mDense[static_cast<size_t>(emitters->mCount - 1)];
    ASSERT_NE(copy, own);
    EXPECT_EQ(Registry().GetComponent<EmitterComponent>(copy).numOfParticlesPerInterval, 3);
    EXPECT_FLOAT_EQ(TransformOf(copy).mPosition.x, -1.0f);
}

} // namespace
} // namespace LevelTest
