/*
 * Checks, through GL calls, the framebuffers the camera manager makes for camera entities, the
 * choice of active camera and the playback of key paths. Tests build entities in the shared
 * registry, set component fields directly and call Update, then compare three places that must
 * agree: the component, the manager's own records and GL itself. The manager and registry are
 * singletons, so the fixture empties both around each test. A target that already exists is
 * re-made when the component's dirty flag is up during Update, or at once when a size message
 * arrives. Playback tests need an Update first, because that is what makes their entity the active
 * camera.
 */
#include "engine/graphics/CameraManager.h"
#include "engine/core/Application.h"
#include "engine/core/components/CameraComponent.h"
#include "engine/core/components/Transform.h"
#include "engine/core/ecs/ECSWorld.h"
#include "engine/graphics/RenderEngine.h"
#include "platform/Events.h"
#include "tests/graphics/support/GLHarness.h"
#include "tests/support/EngineState.h"

#include <glad/gl.h>

using namespace TolvekEngine;
using TolvekTest::EngineLogCapture;
using TolvekTest::GLTest;

namespace
{

class CameraEntities : public GLTest
{
protected:
    // The base set-up runs first and the base tear-down last, so that Clear, which deletes GL
    // objects, runs between the two.
    void SetUp() override
    {
        GLTest::SetUp();
        TolvekTest::RegisterTypesOnce();
        Registry().ClearEntities();
        Manager().Clear();
        // Paths and the playing flag are set by hand, because a test may leave a path loaded or a
        // movement started and not played out.
        Manager().mPaths.clear();
        Manager().mPlaying = false;
    }
    void TearDown() override
    {
        Manager().Clear();
        Registry().ClearEntities();
        GLTest::TearDown();
    }

    static EntityRegistry& Registry() { return ECSWorld::GetInstance().mRegistry; }
    static CameraManager& Manager() { return CameraManager::GetInstance(); }
    static CameraComponent& CameraOf(int entity)
    {
        return Registry().GetComponent<CameraComponent>(entity);
    }

    // Components keep their default values apart from mIsActive. No framebuffer exists until the
    // next Update.
    int MakeCamera(bool active = true)
    {
        const int entity = Registry().CreateEntity();
        Registry().AddComponent<Transform>(entity);
        Registry().AddComponent<CameraComponent>(entity);
        CameraOf(entity).mIsActive = active;
        return entity;
    }

    // Asks GL for the size of level 0, so a test sees what was really allocated and not what the
    // component claims. The previous binding is put back, which keeps the query from disturbing
    // later texture work.
    static void TextureSize(unsigned texture, int& width, int& height)
    {
        GLint previous = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
        glBindTexture(GL_TEXTURE_2D, texture);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
    }

    // Goes through WndProc instead of calling the manager, so the whole way from a window message
    // to the cameras is covered.
    static void Resize(int width, int height)
    {
        Platform::WindowMessage message;
        message.mType = Platform::MessageType::Size;
        message.mWidth = width;
        message.mHeight = height;
        WndProc(message);
    }
};

} // namespace

TEST_F(CameraEntities, ACameraGetsAWindowSizedFramebufferThatHoldsWhatIsDrawn)
{
    const int entity = MakeCamera();
    Manager().Update();
    const CameraComponent& camera = CameraOf(entity);
    ASSERT_TRUE(camera.mInitialized);
    ASSERT_NE(camera.mFramebuffer, 0u);
    EXPECT_EQ(Manager().mActiveCamera, entity);
    EXPECT_EQ(camera.mMaxX, TolvekTest::kHarnessWidth);
    EXPECT_EQ(camera.mMaxY, TolvekTest::kHarnessHeight);
    int width = 0, height = 0;
    TextureSize(camera.mColorTexture, width, height);
    EXPECT_EQ(width, TolvekTest::kHarnessWidth);
    EXPECT_EQ(height, TolvekTest::kHarnessHeight);

    glBindFramebuffer(GL_FRAMEBUFFER, camera.mFramebuffer);
    EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));
    glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    TolvekTest::ExpectPixelNear(5, 5, {1.0f, 0.0f, 0.0f, 1.0f});
    // Pixel (159, 119) is the last one of a 160 by 120 target, so the clear has to reach the far
    // corner as well as the near one.
    TolvekTest::ExpectPixelNear(159, 119, {1.0f, 0.0f, 0.0f, 1.0f});
    // Binding 0 again keeps later drawing out of this camera's target.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);

    // The matrices follow the component every frame.
    EXPECT_FLOAT_EQ(camera.mPerspectiveMatrix[2][3], -1.0f);
    // The window's width has to fill the range -1 to 1, which is 2 long, hence a scale of 2 /
    // width.
    EXPECT_FLOAT_EQ(camera.mOrthographicMatrix[0][0], 2.0f / TolvekTest::kHarnessWidth);
}

TEST_F(CameraEntities, TheChangedFlagRecreatesTheFramebufferAndTheOldOneGoes)
{
    const int entity = MakeCamera();
    Manager().Update();
    const unsigned before = CameraOf(entity).mFramebuffer;
    const unsigned beforeTexture = CameraOf(entity).mColorTexture;
    Manager().Update();
    EXPECT_EQ(CameraOf(entity).mFramebuffer, before) << "nothing changed, nothing re-made";

    // The test raises and lowers the flag itself around a single Update, so just that pass sees
    // the change.
    Registry().SetDirty<CameraComponent>(entity, true);
    Manager().Update();
    Registry().SetDirty<CameraComponent>(entity, false);
    // These checks rely on the new objects getting names other than the old ones; GL may hand out
    // again a name that was freed first.
    EXPECT_NE(CameraOf(entity).mFramebuffer, before);
    EXPECT_FALSE(glIsFramebuffer(before));
    EXPECT_FALSE(glIsTexture(beforeTexture));
    // The manager's record must follow the component, since Clear deletes the objects named in
    // that record.
    EXPECT_EQ(Manager().mFramebuffers.at(entity).mFramebuffer, CameraOf(entity).mFramebuffer);
}

TEST_F(CameraEntities, AResizeFollowsTheWindow)
{
    const int entity = MakeCamera();
    Manager().Update();
    // No Update follows, so the new target has to be made while the message is handled.
    Resize(200, 100);
    int width = 0, height = 0;
    TextureSize(CameraOf(entity).mColorTexture, width, height);
    EXPECT_EQ(width, 200);
    EXPECT_EQ(height, 100);
    EXPECT_EQ(CameraOf(entity).mMaxX, 200);
    // Camera 0 follows the window too.
    EXPECT_EQ(RenderEngine::GetInstance().GetCamera(0).mViewportWidth, 200);
    // Camera 0 belongs to the shared render engine, so the harness size is restored for the tests
    // that follow.
    Resize(TolvekTest::kHarnessWidth, TolvekTest::kHarnessHeight);
}

TEST_F(CameraEntities, ClearDeletesEveryRecordedObject)
{
    const int first = MakeCamera();
    // The inactive camera gets buffers too, which is why two records are expected below.
    const int second = MakeCamera(false);
    Manager().Update();
    // The names are copied out first, because Clear empties the map they come from.
    std::vector<CameraBuffers> made;
    for (const auto& [entity, buffers] : Manager().mFramebuffers)
        made.push_back(buffers);
    ASSERT_EQ(made.size(), 2u);
    Manager().Clear();
    for (const CameraBuffers& buffers : made)
    {
        EXPECT_FALSE(glIsFramebuffer(buffers.mFramebuffer));
        EXPECT_FALSE(glIsRenderbuffer(buffers.mRenderbuffer));
        EXPECT_FALSE(glIsTexture(buffers.mColorTexture));
    }
    EXPECT_TRUE(Manager().mFramebuffers.empty());
    // -1 stands for no active camera.
    EXPECT_EQ(Manager().mActiveCamera, -1);
    (void)first;
    (void)second;
}

// The first processed active camera becomes active without touching the other; the second
// clears the first's flag and takes over.
TEST_F(CameraEntities, OfTwoActiveCamerasTheSecondWins)
{
    const int first = MakeCamera();
    const int second = MakeCamera();
    Manager().Update();
    // Both flags start out true. After one Update the manager's index and the two component flags
    // must tell the same story.
    EXPECT_EQ(Manager().mActiveCamera, second);
    EXPECT_FALSE(CameraOf(first).mIsActive);
    EXPECT_TRUE(CameraOf(second).mIsActive);

    Manager().Clear();
    Manager().SetActiveCamera(first);
    CameraOf(second).mIsActive = true;
    EXPECT_TRUE(CameraOf(second).mIsActive) << "the first activation touches nobody";
}

TEST_F(CameraEntities, AnActiveCameraWhoseEntityWentAwayIsDropped)
{
    const int entity = MakeCamera();
    Manager().Update();
    ASSERT_EQ(Manager().mActiveCamera, entity);
    Registry().DestroyEntity(entity);
    // The manager still holds the old id after the entity is destroyed; it is this Update that
    // notices and resets it to -1.
    Manager().Update();
    EXPECT_EQ(Manager().mActiveCamera, -1);
}

// A copy of another entity's camera carries that entity's names; it gets its own target, and
// re-making one never deletes the other's.
TEST_F(CameraEntities, ACopiedCameraGetsAFramebufferOfItsOwn)
{
    const int original = MakeCamera();
    Manager().Update();
    const int copy = Registry().CreateEntity();
    Registry().AddComponent<Transform>(copy);
    Registry().AddComponent<CameraComponent>(copy);
    CameraOf(copy) = CameraOf(original);
    // The copy is made inactive so that it does not compete with the original for the active
    // place.
    CameraOf(copy).mIsActive = false;
    Manager().Update();
    EXPECT_NE(CameraOf(copy).mFramebuffer, CameraOf(original).mFramebuffer);
    EXPECT_TRUE(glIsFramebuffer(CameraOf(original).mFramebuffer));
    // Re-making deletes the objects being replaced, so this pass would destroy the original's
    // target if the copy still used its names.
    Registry().SetDirty<CameraComponent>(copy, true);
    Manager().Update();
    Registry().SetDirty<CameraComponent>(copy, false);
    EXPECT_TRUE(glIsFramebuffer(CameraOf(original).mFramebuffer));
}

// Off the main screen the stored size makes the target; a size GL cannot make is clamped
// with a warning and the component keeps its values.
TEST_F(CameraEntities, AnUnusableTargetSizeIsClampedAndKept)
{
    const int entity = MakeCamera();
    CameraOf(entity).mUseMainScreen = false;
    CameraOf(entity).mMaxX = 64;
    // Zero is below the smallest usable height, so the target becomes 64 by 1 while the component
    // goes on saying 0.
    CameraOf(entity).mMaxY = 0;
    EngineLogCapture log;
    Manager().Update();
    int width = 0, height = 0;
    TextureSize(CameraOf(entity).mColorTexture, width, height);
    EXPECT_EQ(width, 64);
    EXPECT_EQ(height, 1);
    EXPECT_EQ(CameraOf(entity).mMaxY, 0);
    EXPECT_TRUE(log.Contains("OUT OF RANGE"));
    EXPECT_FALSE(log.Contains("ICOMPLETE_FRAMEBUFFER"));

    // Both ends are tried together: 1 << 30 is 1073741824, wider than GL textures go, and -5 is
    // negative. The target exists by now, so the dirty flag is needed to have it made again.
    CameraOf(entity).mMaxX = 1 << 30;
    CameraOf(entity).mMaxY = -5;
    Registry().SetDirty<CameraComponent>(entity, true);
    Manager().Update();
    Registry().SetDirty<CameraComponent>(entity, false);
    EXPECT_EQ(CameraOf(entity).mMaxX, 1 << 30);
    EXPECT_FALSE(log.Contains("ICOMPLETE_FRAMEBUFFER"));
}

namespace
{

// Each key is position, look direction, duration. Between the two, x runs from 0 to 10 while the
// look turns from +x to +z, so at a fraction t the position is 10t and the look's z is t.
CameraPath TwoKeys(float first, float second)
{
    return {{{0, 0, 0}, {1, 0, 0}, first}, {{10, 0, 0}, {0, 0, 1}, second}};
}

} // namespace

TEST_F(CameraEntities, APathOfOneKeyCannotStart)
{
    Manager().mPaths = {{{{1, 2, 3}, {1, 0, 0}, 1.0f}}};
    // Index 0 exists but has no second key to move towards; 1 and -1 lie outside the list of one
    // path.
    EXPECT_FALSE(Manager().StartCameraMovement(0));
    EXPECT_FALSE(Manager().StartCameraMovement(1));
    EXPECT_FALSE(Manager().StartCameraMovement(-1));
    EXPECT_FALSE(Manager().mPlaying);
}

TEST_F(CameraEntities, TwoKeysOfOneSecondPlayForFiftyNineSteps)
{
    const int entity = MakeCamera();
    Manager().Update();
    Manager().mPaths = {TwoKeys(1.0f, 1.0f)};
    ASSERT_TRUE(Manager().StartCameraMovement(0));
    // Key 0 is where the movement starts from, so the index already names key 1 as the one to
    // reach.
    EXPECT_EQ(Manager().mKeyIndex, 1);
    // Each call advances about a sixtieth of the one-second segment, so 59 calls give 10 x 59/60 =
    // 9.833.
    for (int i = 0; i < 59; ++i)
        Manager().PlayCameraMovement();
    const Transform& transform = Registry().GetComponent<Transform>(entity);
    EXPECT_NEAR(transform.mPosition.x, 9.8334f, 1e-3f);
    EXPECT_TRUE(Manager().mPlaying);
    // Playback writes mFront itself, so the front must no longer be derived from the transform's
    // rotation.
    EXPECT_FALSE(CameraOf(entity).mFrontFromTransform);
    // The look is blended linearly and not normalised: a unit vector would have z near 0.9999
    // here.
    EXPECT_NEAR(CameraOf(entity).mFront.z, 0.98334f, 1e-4f);

    // A copy is needed because transform refers to the live component.
    const float3 before = transform.mPosition;
    Manager().PlayCameraMovement();
    EXPECT_FALSE(Manager().mPlaying);
    EXPECT_EQ(transform.mPosition.x, before.x) << "the step that ends does not move";
}

TEST_F(CameraEntities, DurationsThatCannotTimeASegmentEndItAtOnce)
{
    const int entity = MakeCamera();
    Manager().Update();
    for (float duration : {0.0f, -2.0f, NAN, INFINITY})
    {
        // The bad value goes into the first key, since a segment is timed by the key it leaves;
        // the second key's valid second does not help.
        Manager().mPaths = {TwoKeys(duration, 1.0f)};
        // The position is set anew for each duration. A step that did move would pull x from 5 to
        // near the path's start at 0.
        Registry().GetComponent<Transform>(entity).mPosition = {5, 5, 5};
        ASSERT_TRUE(Manager().StartCameraMovement(0));
        Manager().PlayCameraMovement();
        EXPECT_FALSE(Manager().mPlaying) << duration;
        EXPECT_EQ(Registry().GetComponent<Transform>(entity).mPosition.x, 5.0f) << duration;
    }
}

TEST_F(CameraEntities, PlaybackNeverMovesAnEntityWithoutCameraOrTransform)
{
    const int bare = Registry().CreateEntity();
    Registry().AddComponent<Transform>(bare);
    Manager().mPaths = {TwoKeys(1.0f, 1.0f)};
    ASSERT_TRUE(Manager().StartCameraMovement(0));
    // The id is written straight into the manager after the start, so playback meets an entity
    // that has a transform but no camera.
    Manager().mActiveCamera = bare;
    Manager().PlayCameraMovement();
    EXPECT_EQ(Registry().GetComponent<Transform>(bare).mPosition.x, 0.0f);
    EXPECT_EQ(Manager().mFromKey.mDuration, 1.0f) << "state unchanged";
    Manager().mActiveCamera = -1;
    Manager().PlayCameraMovement();
    // This test never created an entity 5999, so neither component can be found for it.
    Manager().mActiveCamera = 5999;
    Manager().PlayCameraMovement();
    EXPECT_EQ(Manager().mFromKey.mDuration, 1.0f);
    Manager().mActiveCamera = -1;
}
