/*
 * Prepares the arena each cell test starts from and gives tests two ways to interfere with a
 * running cell. SetUp writes the three sound files, loads the scene, looks up the four entities
 * and lets them settle; Put and SetState then move a body or switch its state between frames.
 */
#include "tests/game/cells/CellArena.h"

#include "tests/support/TestSounds.h"

#include <filesystem>

namespace TolvekTest
{

void CellArenaTest::SetUp()
{
    GameTest::SetUp();
    const std::filesystem::path sounds = H().Root() / "Assets/Fixtures";
    std::filesystem::create_directories(sounds);
    ASSERT_TRUE(WriteSine(sounds / "cell_run.wav", SoundFileKind::Wav16, 1, 44100, 0.5, 330.0));
    ASSERT_TRUE(WriteSine(sounds / "cell_land.wav", SoundFileKind::Wav16, 1, 44100, 0.3, 220.0));
    ASSERT_TRUE(WriteSine(sounds / "cell_voice.wav", SoundFileKind::Wav16, 1, 44100, 0.3, 550.0));
    ASSERT_TRUE(H().LoadFixture("CellArena.scene"));
    mPlayer = GameHarness::FindEntity("Player");
    mRed = GameHarness::FindEntity("Red");
    mWhite = GameHarness::FindEntity("White");
    mPlatelet = GameHarness::FindEntity("Platelet");
    ASSERT_GE(mPlayer, 0);
    ASSERT_GE(mRed, 0);
    ASSERT_GE(mWhite, 0);
    ASSERT_GE(mPlatelet, 0);
    // The counters live in a singleton, and tests compare them with exact values, so each test
    // starts from zero.
    Nav().mRBCCount = Nav().mWBCCount = Nav().mPlateletCount = 0;
    // Everything settles on the floor.
    H().Frames(5);
}

void CellArenaTest::Put(int entity, const float3& position)
{
    auto& registry = GameHarness::Registry();
    Transform& transform = registry.GetComponent<Transform>(entity);
    transform.mPosition = position;
    transform.mDirty = true;
    RigidBody& body = registry.GetComponent<RigidBody>(entity);
    body.SetWorldOrigin(float3{position.x + body.mOffset.x, position.y + body.mOffset.y,
                               position.z + body.mOffset.z});
    // Speed from before the move is dropped, so a caller wanting motion sets the velocity after
    // Put.
    body.SetVelocity(float3{});
}

void CellArenaTest::SetState(int entity, int state)
{
    // Only the current state changes; mAIPrevState stays, and a test relying on it sets it itself.
    Ai(entity).mAIState.Select(static_cast<std::uint32_t>(state));
}

} // namespace TolvekTest
