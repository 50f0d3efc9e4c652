/*
 * Draws whole scenes through RenderGameScene and checks pixels and GL state, then does the same
 * for the post-processing pass. A camera entity at the origin looks along +x; its picture lands in
 * its own framebuffer, and post-processing copies that picture to the window. Changes to the
 * entity's transform reach the picture only through the camera manager, which runs before each
 * scene draw. The engine, registry and shader uniforms outlive a test, so the fixtures undo what
 * the tests change.
 */
#include "engine/core/Application.h"
#include "engine/core/components/CameraComponent.h"
#include "engine/core/components/Transform.h"
#include "engine/core/ecs/ECSWorld.h"
#include "engine/graphics/CameraManager.h"
#include "engine/graphics/DebugDraw.h"
#include "engine/graphics/RenderEngine.h"
#include "engine/graphics/ShaderTable.h"
#include "platform/Events.h"
#include "tests/graphics/support/GLHarness.h"
#include "tests/graphics/support/SkyboxFixture.h"
#include "tests/support/EngineState.h"

#include <glad/gl.h>

using namespace TolvekEngine;
using TolvekTest::ExpectPixelNear;
using TolvekTest::GLTest;

namespace
{

// Exact as bytes (51, 102 and 153) and different in each channel, so it is not mistaken for the
// white, yellow, green or grey drawn by the tests.
constexpr float4 kClear{0.2f, 0.4f, 0.6f, 1.0f};
constexpr int kCentreX = TolvekTest::kHarnessWidth / 2;
constexpr int kCentreY = TolvekTest::kHarnessHeight / 2;

// A camera entity at the origin looking along +x, drawn through the camera manager as the frame
// draws it; the picture is read from the camera's own framebuffer.
class ScenePasses : public GLTest
{
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        // The component types have to be registered before the entity below is given any.
        TolvekTest::RegisterTypesOnce();
        Registry().ClearEntities();
        Render().mCameraManager.Clear();
        mSavedSkybox = Render().mCurrentSkybox;
        mSavedClear = Render().mClearColor;
        // With no skybox, whatever is not drawn over shows the clear colour.
        Render().mCurrentSkybox = -1;
        Render().mClearColor = kClear;
        mEntity = Registry().CreateEntity();
        Registry().AddComponent<Transform>(mEntity);
        Registry().AddComponent<CameraComponent>(mEntity);
        // Runs after both components are attached, so the manager finds a complete camera entity.
        Render().mCameraManager.Update();
    }
    // Puts back everything any of the tests may have changed, so it also holds after a test that
    // stopped early.
    void TearDown() override
    {
        TolvekApplication::GetInstance().mEditor = false;
        Render().mCurrentSkybox = mSavedSkybox;
        Render().mClearColor = mSavedClear;
        Render().ClearRenderers();
        // Rebuilding the line renderer drops lines added with AddLine, which otherwise stay from
        // one draw to the next.
        Render().mLines.Destroy();
        Render().mLines.Init();
        auto& gizmo = *Render().mInstanceGizmos[0];
        gizmo.ResetInstances();
        gizmo.mActive = true;
        Render().mCameraManager.Clear();
        Registry().ClearEntities();
        GLTest::TearDown();
    }

    static RenderEngine& Render() { return RenderEngine::GetInstance(); }
    static EntityRegistry& Registry() { return ECSWorld::GetInstance().mRegistry; }
    // Looked up at each call, so no reference is held while the registry changes.
    CameraComponent& Camera() { return Registry().GetComponent<CameraComponent>(mEntity); }
    Transform& Place() { return Registry().GetComponent<Transform>(mEntity); }

    // One scene draw as the frame makes it, then the camera's picture bound for reading.
    void Draw()
    {
        // Carries a position or rotation set since the last draw into the camera's matrices.
        // Without it the scene would be drawn from the old view.
        Render().mCameraManager.Update();
        Render().RenderGameScene(Camera(), Place().mPosition, Camera().mFramebuffer, 0);
        // The scene draw ends with framebuffer 0 bound, so reading the picture needs the camera's
        // framebuffer bound again.
        glBindFramebuffer(GL_FRAMEBUFFER, Camera().mFramebuffer);
    }

    // Counts pixels of the framebuffer bound at the moment, so Draw must come first. Each channel
    // may be 5 steps off and alpha is ignored: 0.5 becomes 128 and accepts 123 to 133.
    int CountNear(const float4& colour)
    {
        glFinish();
        std::vector<unsigned char> pixels(TolvekTest::kHarnessWidth * TolvekTest::kHarnessHeight *
                                          4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, TolvekTest::kHarnessWidth, TolvekTest::kHarnessHeight, GL_RGBA,
                     GL_UNSIGNED_BYTE, pixels.data());
        int count = 0;
        for (std::size_t i = 0; i < pixels.size(); i += 4)
        {
            bool near = true;
            for (int c = 0; c < 3; ++c)
                near =
                    near && std::abs(pixels[i + c] - static_cast<int>(colour[c] * 255 + 0.5f)) <= 5;
            count += near ? 1 : 0;
        }
        return count;
    }

    int mEntity = -1;
    int mSavedSkybox = -1;
    float4 mSavedClear;
};

// For names with one value only; the viewport has four and is read into an array.
GLint IntegerState(GLenum name)
{
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
}

} // namespace

TEST_F(ScenePasses, WithoutASkyboxTheSceneShowsTheClearColour)
{
    Draw();
    ExpectPixelNear(0, 0, kClear);
    ExpectPixelNear(kCentreX, kCentreY, kClear);
    ExpectPixelNear(159, 119, kClear);
}

TEST_F(ScenePasses, AfterTheDrawTheGLStateIsTheBaseline)
{
    Draw();
    // Draw leaves the camera's framebuffer bound. The second scene draw starts from framebuffer 0
    // instead, so the binding checked below is the one the pass itself leaves.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    Render().RenderGameScene(Camera(), Place().mPosition, Camera().mFramebuffer, 0);
    EXPECT_EQ(IntegerState(GL_FRAMEBUFFER_BINDING), 0);
    EXPECT_EQ(IntegerState(GL_CURRENT_PROGRAM), 0);
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], TolvekTest::kHarnessWidth);
    EXPECT_EQ(viewport[3], TolvekTest::kHarnessHeight);
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    EXPECT_EQ(IntegerState(GL_CULL_FACE_MODE), GL_BACK);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_EQ(IntegerState(GL_BLEND_SRC_RGB), GL_SRC_ALPHA);
    EXPECT_EQ(IntegerState(GL_BLEND_DST_RGB), GL_ONE_MINUS_SRC_ALPHA);
    // The camera's matrices reached every usable program.
    for (const Shader& shader : Render().mShaders)
    {
        // An unusable program and one without the uniform both give -1 and are skipped. The
        // location is not asked of an unusable program, as that would be a GL error.
        const GLint location =
            shader.IsUsable() ? glGetUniformLocation(shader.mProgram, "viewMatrix") : -1;
        if (location == -1)
            continue;
        float values[16] = {};
        glGetUniformfv(shader.mProgram, location, values);
        EXPECT_FLOAT_EQ(values[0], Camera().mViewMatrix.Data()[0]) << shader.mName;
    }
}

// Six solid faces: looking along +x shows "right", looking up shows "top".
TEST_F(ScenePasses, TheSkyboxShowsTheFaceTheCameraLooksAt)
{
    // Each face has one colour of its own, so the centre pixel alone tells which face is in view.
    TolvekTest::SkyboxFixture fixture;
    const std::string path = fixture.Write("solid", false);
    Render().LoadSkybox(path, true);
    ASSERT_EQ(Render().mCurrentSkybox, Render().FindSkybox(path));
    Draw();
    ExpectPixelNear(kCentreX, kCentreY, TolvekTest::SkyboxFixture::kFaceColours[0]);
    // One degree short of straight up, so the view direction is not parallel to the vertical while
    // the centre is still deep inside the top face.
    Place().mRotation = {89.0f, 0.0f, 0.0f};
    Draw();
    ExpectPixelNear(kCentreX, kCentreY, TolvekTest::SkyboxFixture::kFaceColours[2]);
    // A quarter turn about y brings face 4 into view, which is +Z in the cube map order.
    Place().mRotation = {0.0f, 90.0f, 0.0f};
    Draw();
    ExpectPixelNear(kCentreX, kCentreY, TolvekTest::SkyboxFixture::kFaceColours[4]);

    // A debug line in front of the camera shows over the sky.
    Place().mRotation = {0.0f, 0.0f, 0.0f};
    // Runs vertically through (5, 0, 0), so it crosses the centre of the picture.
    DebugDrawLine(Render().mDebugLines, DebugLine{{5, -1, 0}, {5, 1, 0}, {1, 1, 1, 1}});
    Draw();
    ExpectPixelNear(kCentreX, kCentreY, {1, 1, 1, 1});
    TolvekTest::ExpectNoGLError();
}

// Gizmos are drawn after the depth clear: over a nearer line. An inactive gizmo not at all.
TEST_F(ScenePasses, AnActiveGizmoShowsOverANearerLine)
{
    // A white line across the view at distance 2, the gizmo's green axis at distance 5.
    Render().mLines.AddLine({2, 0, -1}, {2, 0, 1}, {1, 1, 1, 1});
    // Its instances are reset first, so the new one must get index 0.
    auto& gizmo = *Render().mInstanceGizmos[0];
    gizmo.ResetInstances();
    // The base sits half a unit below the view axis, so the upright green axis passes through the
    // centre pixel.
    ASSERT_EQ(gizmo.AddPosition({5, -0.5f, 0}), 0);
    Draw();
    ExpectPixelNear(kCentreX, kCentreY, {0, 1, 0, 1});
    // The same line now shows, which proves that it was there all along and that the gizmo had
    // covered it.
    gizmo.mActive = false;
    Draw();
    ExpectPixelNear(kCentreX, kCentreY, {1, 1, 1, 1});
}

TEST_F(ScenePasses, TheGridShowsOnlyWithTheEditorFlag)
{
    // Raised above the ground and tilted down, so the grid plane fills much of the view.
    Place().mPosition = {0.3f, 3.0f, 0.3f};
    Place().mRotation = {-50.0f, 0.0f, 0.0f};
    const float4 grey{0.5f, 0.5f, 0.5f, 1.0f};
    Draw();
    // No grey without the flag, so the grey counted afterwards comes from the grid. The clear
    // colour is too far from 128 in each channel to be counted.
    EXPECT_EQ(CountNear(grey), 0);
    TolvekApplication::GetInstance().mEditor = true;
    Draw();
    EXPECT_GT(CountNear(grey), 100);
}

// Post-processing: the window shows the camera's picture.
class PostEffects : public ScenePasses
{
protected:
    void SetUp() override
    {
        ScenePasses::SetUp();
        mSaved = Render().mPostProcessing;
        // Puts a yellow line through the centre of the camera's picture. The queue is emptied
        // after the draw, and the tests then process this one picture again and again.
        DebugDrawLine(Render().mDebugLines, DebugLine{{5, -1, 0}, {5, 1, 0}, {1, 1, 0, 1}});
        Draw();
        Render().mDebugLines.Clear();
    }
    void TearDown() override
    {
        auto& post = Render().mPostProcessing;
        // The shader keeps its uniforms after the test, so restoring the settings alone would not
        // be enough. One more draw with the effects off and the pending flag set passes the
        // neutral values to the program.
        post.mPending = true;
        post.mShake = post.mTransition = false;
        post.mBorderType = 0;
        DrawPost();
        Render().mPostProcessing = mSaved;
        ScenePasses::TearDown();
    }
    // One post-processing draw of the camera's picture onto the window.
    void DrawPost()
    {
        // The program must be in use before the draw call. Afterwards framebuffer 0 is bound, so
        // the pixel checks read the window.
        const Shader& shader = Render().mShaders[kShaderPostProcessing];
        glUseProgram(shader.mProgram);
        Render().DrawPostProcessing(Camera().mOrthographicMatrix, Camera().mColorTexture, 0);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    // Reads the value back from the program, so a test sees what the shader was given and not just
    // what the settings say. The program need not be in use.
    float Float(const char* name)
    {
        float value = 0.0f;
        const unsigned program = Render().mShaders[kShaderPostProcessing].mProgram;
        glGetUniformfv(program, glGetUniformLocation(program, name), &value);
        return value;
    }
    int Int(const char* name)
    {
        GLint value = 0;
        const unsigned program = Render().mShaders[kShaderPostProcessing].mProgram;
        glGetUniformiv(program, glGetUniformLocation(program, name), &value);
        return value;
    }
    PostProcessing mSaved;
};

TEST_F(PostEffects, WithNoEffectTheWindowIsTheCamerasPicture)
{
    DrawPost();
    for (auto [x, y] : {std::pair{0, 0}, {kCentreX, kCentreY}, {159, 119}, {kCentreX, 10}})
    {
        // The two framebuffers are read in turn at the same pixel, so the expected colour is the
        // picture itself rather than a constant.
        glBindFramebuffer(GL_FRAMEBUFFER, Camera().mFramebuffer);
        const TolvekTest::Pixel picture = TolvekTest::ReadPixel(x, y);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        ExpectPixelNear(x, y, {picture.r / 255.0f, picture.g / 255.0f, picture.b / 255.0f, 1.0f},
                        false, 2);
    }
    // Guards against both being equally blank: the line must be there.
    ExpectPixelNear(kCentreX, kCentreY, {1, 1, 0, 1});
}

TEST_F(PostEffects, ASceneChangeFadeCountsDownAndEndsBlack)
{
    auto& post = Render().mPostProcessing;
    post.mTransitionIndex = 1;
    // The first draw passes on the full time and each later one takes off 0.1, so three draws show
    // 5.0, 4.9 and 4.8.
    post.mTime = post.mMaxTime = 5.0f;
    post.mTransition = true;
    post.mTransitionDone = false;
    // Marks the changed settings so that the next draw passes them to the shader.
    post.mPending = true;
    DrawPost();
    EXPECT_FLOAT_EQ(Float("u_time"), 5.0f);
    EXPECT_EQ(Int("u_transition"), 1);
    DrawPost();
    EXPECT_NEAR(Float("u_time"), 4.9f, 1e-5f);
    DrawPost();
    EXPECT_NEAR(Float("u_time"), 4.8f, 1e-5f);
    int draws = 3;
    // The limit keeps a fade that never finishes from hanging the test.
    while (!post.mTransitionDone && draws < 100)
    {
        DrawPost();
        ++draws;
    }
    EXPECT_TRUE(post.mTransitionDone);
    // 5.0 in steps of 0.1 takes 50 steps, plus the first draw and the one that ends it. The margin
    // of 2 allows for rounding in the repeated subtraction.
    EXPECT_NEAR(draws, 52, 2);
    EXPECT_EQ(Int("u_transition"), 1) << "an odd transition holds its end";
    ExpectPixelNear(kCentreX, kCentreY, {0, 0, 0, 1});
}

// Unlike an odd index, which stays on at its end, an even one clears the flag and the uniform when
// it is done.
TEST_F(PostEffects, AnEvenTransitionSwitchesItselfOff)
{
    auto& post = Render().mPostProcessing;
    post.mTransitionIndex = 2;
    post.mTime = post.mMaxTime = 0.3f;
    post.mTransition = true;
    post.mPending = true;
    // 0.3 in steps of 0.1 runs out in three steps, so six draws leave room for the first draw and
    // the final one.
    for (int i = 0; i < 6; ++i)
        DrawPost();
    EXPECT_TRUE(post.mTransitionDone);
    EXPECT_FALSE(post.mTransition);
    EXPECT_EQ(Int("u_transition"), 0);
}

TEST_F(PostEffects, ABorderFadeOutEndsOnItsTenthDraw)
{
    auto& post = Render().mPostProcessing;
    // Type 3 starts with its time already at 0, so the border is at full strength and the time
    // must not move below 0.
    post.mBorderType = 3;
    post.mBorderTime = 0.0f;
    post.mPending = true;
    DrawPost();
    EXPECT_EQ(Int("u_borderType"), 3);
    DrawPost();
    EXPECT_FLOAT_EQ(Float("u_borderTime"), 0.0f);
    // The vignette tints the edge, not the centre.
    ExpectPixelNear(kCentreX, kCentreY, {1, 1, 0, 1});
    // The picture holds the clear colour here, with red 51 and blue 153. Red above 200 and blue
    // below 120 can therefore come only from the tint.
    const TolvekTest::Pixel edge = TolvekTest::ReadPixel(0, kCentreY);
    EXPECT_GT(edge.r, 200);
    EXPECT_LT(edge.b, 120);

    // Type 4 runs from 1.0 down by 0.1 per draw: 0.9 after the first, 0.1 after the ninth, and the
    // tenth ends it.
    post.mBorderTime = 1.0f;
    post.mBorderType = 4;
    post.mPending = true;
    DrawPost();
    EXPECT_NEAR(post.mBorderTime, 0.9f, 1e-5f);
    for (int i = 0; i < 8; ++i)
        DrawPost();
    EXPECT_NEAR(post.mBorderTime, 0.1f, 1e-4f);
    EXPECT_EQ(Int("u_borderType"), 4);
    DrawPost();
    // The setting and the uniform both return to 0 in the same draw, so no further draw is needed
    // to remove the border.
    EXPECT_EQ(post.mBorderType, 0);
    EXPECT_EQ(Int("u_borderType"), 0);
}

TEST_F(PostEffects, AfterAResizeTheQuadCoversTheWindow)
{
    Platform::WindowMessage message;
    message.mType = Platform::MessageType::Size;
    message.mWidth = 100;
    message.mHeight = 60;
    // Only the engine is told of the new size; the real window keeps its own, which leaves an area
    // outside the quad to check.
    WndProc(message);
    // The camera's picture is drawn again at the new size before it is copied to the window.
    Draw();
    DrawPost();
    // The quad spans the new 100 x 60 window; the rest of the real window is the black clear.
    ExpectPixelNear(98, 58, kClear);
    // Black rather than the clear colour shows that the quad ends at the new size.
    ExpectPixelNear(120, 80, {0, 0, 0, 1});
    // Returns to the harness size, which the pixel positions in other tests rely on.
    message.mWidth = TolvekTest::kHarnessWidth;
    message.mHeight = TolvekTest::kHarnessHeight;
    WndProc(message);
}
