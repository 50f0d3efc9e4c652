// The cell's operations that other scripts call: the in-air test, the warp to the player, dying
// and the landing burst, on a bare physics world.

#include "engine/core/Random.h"
#include "engine/systems/NavMeshSystem.h"
#include "engine/systems/ParticleSystem.h"
#include "game/scripts/CellBehaviourScript.h"
#include "tests/systems/physics/PhysicsTestSupport.h"

#include <cmath>
#include <string>

using namespace PhysicsTestSupport;

namespace
{

// Each test builds entities with just the parts an operation reads, calls the operation directly
// and compares the registry, the body or the counters with values worked out beforehand. No frames
// run, so the script's own update never interferes, and a test that needs the end of a frame calls
// EndFrameFlush itself. The random generator and the cell counters are shared by the whole
// program, so tests set them to known values before relying on them.
class CellOperations : public PhysicsTest
{
protected:
    // A sphere cell of radius 0.5 and mass 1 at the position, with the script and a tag.
    static int Cell(const float3& position, const char* tag = "RBC")
    {
        const int entity = Place(position);
        AddBody(entity, 1.0f, float3{},
                [](RigidBody& b)
                {
                    b.mShapeType.mSelectedIndex = 1;
                    b.mRadius = 0.5f;
                });
        Registry().AddComponent<Tags>(entity);
        // The name is registered first so that SetTag finds an id for it, even for a tag this
        // registry has not met yet.
        Registry().mTagManager.GetOrCreateTagId(tag);
        Registry().mTagManager.SetTag(Registry().GetComponent<Tags>(entity), tag, entity);
        Registry().AddComponent<AIStateComponent>(entity);
        Registry().mScriptSection.FindListByName("class CellBehaviourScript")->Add(entity);
        return entity;
    }
    static CellBehaviourScript& Script(int entity)
    {
        return Registry().GetScript<CellBehaviourScript>(entity);
    }
};

TEST_F(CellOperations, InTheAirAboveHalfHeightPlusOneOrOverAVoid)
{
    Floor();
    struct Row
    {
        const char* mName;
        float3 mPosition;
        bool mInAir;
    };
    // With radius 0.5 the limit is 0.5 + 1 = 1.5, so 1.45 counts as standing and 1.55 as in the
    // air. Over the void the ray hits nothing, which means in the air at any height, y = 0
    // included. The cells over the floor stay alive between rows, so they stand 3 apart and keep
    // out of each other's rays.
    const Row rows[] = {
        {"standing", {0.0f, 0.5f, 0.0f}, false},
        {"just under h + 1", {3.0f, 1.45f, 0.0f}, false},
        {"just over h + 1", {6.0f, 1.55f, 0.0f}, true},
        {"over a void", {50.0f, 0.5f, 0.0f}, true},
        {"over a void at y = 0", {50.0f, 0.0f, 0.0f}, true},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.mName);
        const int cell = Cell(row.mPosition);
        EXPECT_EQ(CellBehaviourScript::IsInAir(Registry(), cell), row.mInAir);
    }
    // Without a body the half height is 0 and the ray starts at the shared default's origin.
    const int bare = Place(float3{0.0f, 5.0f, 0.0f});
    (void)bare;
    EXPECT_TRUE(CellBehaviourScript::IsInAir(Registry(), 5999)) << "no entity at all";
}

TEST_F(CellOperations, WarpToPlayerPlacesTheCellFromThreeSeededDraws)
{
    const int player = Place(float3{10.0f, 2.0f, -4.0f}, float3{0.0f, 90.0f, 0.0f});
    Registry().AddComponent<Tags>(player);
    const int cell = Cell(float3{0.0f, 0.5f, 0.0f});
    CellBehaviourScript& script = Script(cell);
    script.mPlayer = player;
    // Both directions start along +x, so the +z found after the warp must have been written by it.
    script.mMoveDirection = float3{1.0f, 0.0f, 0.0f};
    script.mFacingDirection = float3{1.0f, 0.0f, 0.0f};
    TransformOf(cell).mRotation = float3{0.0f, 45.0f, 0.0f};
    BodyOf(cell).SetVelocity(float3{0.0f, -3.0f, 0.0f});

    // The same seed is used twice: first to learn the three draws, then to hand the same three to
    // the script. The order is part of the check (x spread, z spread, distance back), so an extra
    // or swapped draw in the script would fail it.
    TolvekEngine::SeedRand(1234);
    const float r1 = static_cast<float>(TolvekEngine::Rand()) / 32767.0f;
    const float r2 = static_cast<float>(TolvekEngine::Rand()) / 32767.0f;
    const float r3 = static_cast<float>(TolvekEngine::Rand()) / 32767.0f;
    TolvekEngine::SeedRand(1234);
    script.WarpToPlayer(&Registry());

    // Turned 90 degrees about y, the player's local z is world +x.
    const float back = r3 * 2.0f + 1.0f;
    // The spread is up to 5 either way on x and z, then 1 to 3 back along the player's facing.
    // With all three draws at 0.5 the spread is 0 and the distance back is 2, so the cell lands at
    // (8, 2, -4).
    const float3 expected{10.0f + (r1 * 10.0f - 5.0f) - 1.0f * back, 2.0f,
                          -4.0f + (r2 * 10.0f - 5.0f) - 0.0f * back};
    const Transform& transform = TransformOf(cell);
    EXPECT_NEAR(transform.mPosition.x, expected.x, 1e-4f);
    EXPECT_EQ(transform.mPosition.y, expected.y);
    EXPECT_NEAR(transform.mPosition.z, expected.z, 1e-4f);
    // The place and rotation have changed, so the cell's matrix has to be marked stale.
    EXPECT_TRUE(transform.mDirty);
    EXPECT_EQ(transform.mRotation.y, 0.0f);
    // w = 1 is the quaternion of no rotation. It must agree with the zero Euler angle above, since
    // the Transform stores the rotation in both forms.
    EXPECT_EQ(transform.mQuat.w, 1.0f);
    EXPECT_EQ(script.mMoveDirection.x, 0.0f);
    EXPECT_EQ(script.mMoveDirection.z, 1.0f);
    EXPECT_EQ(script.mFacingDirection.z, 1.0f);
    // The body is moved in the same call; otherwise it would stay at the old place while the
    // Transform showed the new one.
    EXPECT_NEAR(BodyOf(cell).GetPosition().x, expected.x, 1e-4f) << "the body came along";
    EXPECT_EQ(BodyOf(cell).GetVelocity().y, -3.0f) << "and kept its velocity";
    EXPECT_FALSE(TransformOf(player).mDirty) << "the player's matrix was rebuilt";
}

TEST_F(CellOperations, DyingCountsTheCellByItsTagAndDestroysItAtTheFrameEnd)
{
    TolvekEngine::NavMeshSystem& nav = TolvekEngine::NavMeshSystem::GetInstance();
    struct Row
    {
        const char* mTag;
        int mRed;
        int mWhite;
        int mPlatelets;
    };
    // The Player row has a tag that belongs to no counter: the cell still dies, but nothing is
    // counted.
    const Row rows[] = {
        {"RBC", 1, 0, 0}, {"WBC", 0, 1, 0}, {"Platelet", 0, 0, 1}, {"Player", 0, 0, 0}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.mTag);
        // Cleared for each row, so that a count of 1 belongs to this row's cell alone.
        nav.mRBCCount = nav.mWBCCount = nav.mPlateletCount = 0;
        const int cell = Cell(float3{}, row.mTag);
        Script(cell).Die(&Registry());
        EXPECT_EQ(nav.mRBCCount, row.mRed);
        EXPECT_EQ(nav.mWBCCount, row.mWhite);
        EXPECT_EQ(nav.mPlateletCount, row.mPlatelets);
        EXPECT_TRUE(Registry().IsAlive(cell)) << "until the end of the frame";
        // Die only asks for the destruction. The cell stays valid for the rest of the frame, and
        // this flush is what removes it.
        Registry().EndFrameFlush();
        EXPECT_FALSE(Registry().IsAlive(cell));
    }
    nav.mRBCCount = nav.mWBCCount = nav.mPlateletCount = 0;
}

TEST_F(CellOperations, TheLandingBurstIsColouredByTheTag)
{
    struct Row
    {
        const char* mTag;
        const char* mMaterial;
        int mCount;
        float mDrop;
    };
    // The last column is how far below the cell the burst appears: only the white one is lowered,
    // from y = 3 to y = 2.
    const Row rows[] = {{"RBC", "RED_PBR", 10, 0.0f},
                        {"Platelet", "PURPLE_PBR", 12, 0.0f},
                        {"WBC", "WHITE_PBR", 15, 1.0f}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.mTag);
        const int cell = Cell(float3{2.0f, 3.0f, 4.0f}, row.mTag);
        // Taken after the cell exists, so the one extra entity is the emitter.
        const int before = Registry().GetLiveCount();
        Script(cell).SpawnLandingBurst(&Registry());
        ASSERT_EQ(Registry().GetLiveCount(), before + 1);
        int emitter = -1;
        const auto view = Registry().GetView<EmitterComponent, Transform>();
        // The loop keeps the last match, which is enough because there is just one: the cell has
        // no emitter of its own here, and the previous row's was destroyed.
        for (auto it = view.begin(); it != view.end(); ++it)
            emitter = it.GetEntity();
        ASSERT_GE(emitter, 0);
        const EmitterComponent& burst = Registry().GetComponent<EmitterComponent>(emitter);
        EXPECT_EQ(burst.particleMaterialName, row.mMaterial);
        EXPECT_EQ(burst.numOfParticlesPerInterval, row.mCount);
        EXPECT_EQ(burst.particleName, "cube");
        EXPECT_TRUE(burst.isSphere);
        EXPECT_EQ(burst.lifeTime, 0.9f);
        EXPECT_EQ(burst.forceStr, 20.0f);
        EXPECT_EQ(burst.particleScaleEnd, 0.01f);
        EXPECT_EQ(TransformOf(emitter).mPosition.y, 3.0f - row.mDrop);
        EXPECT_EQ(TransformOf(emitter).mPosition.x, 2.0f);
        // Removed so that the next row's search cannot pick up this emitter.
        Registry().DestroyEntity(emitter);
    }

    // A cell with its own emitter bursts with that one, where it stands.
    const int cell = Cell(float3{1.0f, 1.0f, 1.0f}, "WBC");
    // A white cell on purpose: its standard burst would be white and 1 lower, so the CUSTOM
    // material at y = 1 shows that neither the colour nor the drop is applied to a cell's own
    // emitter.
    Registry().AddComponent<EmitterComponent>(cell);
    Registry().GetComponent<EmitterComponent>(cell).particleMaterialName = "CUSTOM";
    Script(cell).SpawnLandingBurst(&Registry());
    int copies = 0;
    const auto view = Registry().GetView<EmitterComponent, Transform>();
    for (auto it = view.begin(); it != view.end(); ++it)
    {
        // The cell matches the view too, since it now has both components; only the spawned copy
        // is of interest.
        if (it.GetEntity() == cell)
            continue;
        ++copies;
        EXPECT_EQ(it.Get<EmitterComponent>().particleMaterialName, "CUSTOM");
        EXPECT_EQ(it.Get<Transform>().mPosition.y, 1.0f);
    }
    // Exactly one: the cell's own burst replaces the standard one and is not added to it.
    EXPECT_EQ(copies, 1);
}

TEST_F(CellOperations, ExitPutsTheCellBackToIdle)
{
    const int cell = Cell(float3{});
    // Any state but Idle would do; from Idle the check would pass without Exit doing anything.
    Registry().GetComponent<AIStateComponent>(cell).mAIState.Select(kCellRecall);
    Script(cell).Exit(&Registry());
    EXPECT_EQ(Registry().GetComponent<AIStateComponent>(cell).mAIState.GetSelectedIndex(),
              kCellIdle);
}

} // namespace
