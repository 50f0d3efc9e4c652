// Placing sprites and texts on the window by their anchors and overrides.

#include "engine/core/Application.h"
#include "engine/core/components/Render2DComponent.h"
#include "engine/core/components/TextComponent.h"
#include "engine/core/components/Transform.h"
#include "engine/core/ecs/ECSWorld.h"
#include "engine/graphics/RenderEngine.h"
#include "tests/support/EngineState.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace TolvekEngine;

namespace
{

// The tests set a window size, create elements with known transforms, run one of the render
// engine's anchor routines and read the transforms back. Window size and entities live in
// singletons, so the fixture saves or clears them around each test.
class AnchorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TolvekTest::RegisterTypesOnce();
        // The anchor routines walk the shared registry, so entities left by other tests have to go
        // first.
        Registry().ClearEntities();
        auto& app = TolvekApplication::GetInstance();
        mSavedWidth = app.mWidth;
        mSavedHeight = app.mHeight;
        // The expected numbers below are worked out for this size unless a test sets another.
        SetWindow(1920, 1080);
    }
    void TearDown() override
    {
        Registry().ClearEntities();
        SetWindow(mSavedWidth, mSavedHeight);
    }

    static EntityRegistry& Registry() { return ECSWorld::GetInstance().mRegistry; }
    // Writes only the two stored sizes the expected positions depend on; no real window is resized
    // here.
    static void SetWindow(int width, int height)
    {
        auto& app = TolvekApplication::GetInstance();
        app.mWidth = width;
        app.mHeight = height;
    }

    // An entity with a T and a Transform whose current z position and z scale are known.
    template <typename T> int MakeElement(T*& element, Transform*& transform)
    {
        const int entity = Registry().CreateEntity();
        Registry().AddComponent<T>(entity);
        Registry().AddComponent<Transform>(entity);
        element = &Registry().GetComponent<T>(entity);
        transform = &Registry().GetComponent<Transform>(entity);
        // The z values -7 and 6 appear in none of the overrides, so a test can tell a z that was
        // kept from one that was replaced.
        transform->mPosition = {11.0f, 12.0f, -7.0f};
        transform->mScale = {2.0f, 3.0f, 6.0f};
        // Cleared so that a flag found set afterwards must come from the routine under test.
        transform->mDirty = false;
        return entity;
    }

    static void ExpectNear(const float3& actual, const float3& expected, const char* what)
    {
        // A thousandth of a pixel leaves room for the float rounding of products such as 0.1f *
        // 1920.
        EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
        EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
        EXPECT_NEAR(actual.z, expected.z, 1e-3f) << what;
    }

    int mSavedWidth = 0;
    int mSavedHeight = 0;
};

TEST_F(AnchorTest, EveryAnchorAddsTheOverrideToItsWindowPoint)
{
    const struct
    {
        // Indices 0 to 8 name a point of the window. y grows upwards, so 1 at (0, 1080) is the
        // top-left corner and 4 the top-right. Anything else, such as 9 or -1, acts like 0.
        int anchor;
        float x, y;
    } cases[] = {
        {0, 0, 0},   {1, 0, 1080},   {2, 960, 540}, {3, 1920, 0},   {4, 1920, 1080},
        {5, 960, 0}, {6, 960, 1080}, {7, 0, 540},   {8, 1920, 540}, {9, 0, 0},
        {-1, 0, 0},  {1000, 0, 0}, // no anchor: the bottom-left corner
    };
    for (const auto& c : cases)
    {
        Render2DComponent* sprite = nullptr;
        Transform* transform = nullptr;
        MakeElement(sprite, transform);
        sprite->mCenterEnum.mSelectedIndex = c.anchor;
        sprite->mPosOverride = {10.0f, 20.0f, -3.0f};
        sprite->mScaleOverride = {64.0f, 32.0f, 1.0f};
        RenderEngine::GetInstance().UpdateRender2DAnchors();
        SCOPED_TRACE(c.anchor);
        // Without percentages the override is added in pixels and its z replaces the old one:
        // anchor 8 gives (1920 + 10, 540 + 20, -3) = (1930, 560, -3).
        ExpectNear(transform->mPosition, {c.x + 10.0f, c.y + 20.0f, -3.0f}, "position");
        ExpectNear(transform->mScale, {64.0f, 32.0f, 1.0f}, "scale");
        EXPECT_TRUE(transform->mDirty);
        // Each case starts again from an empty registry and a fresh transform whose dirty flag is
        // off.
        Registry().ClearEntities();
    }
}

TEST_F(AnchorTest, PercentagesAndTheAspectFitOfSprites)
{
    Render2DComponent* corner = nullptr;
    Transform* cornerTransform = nullptr;
    MakeElement(corner, cornerTransform);
    corner->mCenterEnum.mSelectedIndex = 4; // TOP_RIGHT
    // From the top-right corner, negative offsets lead into the window: 1920 - 100 = 1820 and 1080
    // - 50 = 1030.
    corner->mPosOverride = {-100.0f, -50.0f, -1.0f};

    Render2DComponent* relative = nullptr;
    Transform* relativeTransform = nullptr;
    MakeElement(relative, relativeTransform);
    relative->mCenterEnum.mSelectedIndex = 4;
    relative->mUsePosPercentage = true;
    // Percentages are fractions of the window, 1 being its full size: 1920 - 0.1 * 1920 = 1728 and
    // 1080 - 0.1 * 1080 = 972. The z of 5 is ignored.
    relative->mPosOverride = {-0.1f, -0.1f, 5.0f};
    relative->mUseScalePercentage = true;
    // 0.25 * 1920 = 480 and 0.5 * 1080 = 540; the z of 9 is ignored here too.
    relative->mScaleOverride = {0.25f, 0.5f, 9.0f};

    RenderEngine::GetInstance().UpdateRender2DAnchors();
    ExpectNear(cornerTransform->mPosition, {1820.0f, 1030.0f, -1.0f}, "fixed offset");
    ExpectNear(relativeTransform->mPosition, {1728.0f, 972.0f, -7.0f}, "keeps its z");
    ExpectNear(relativeTransform->mScale, {480.0f, 540.0f, 6.0f}, "keeps its z scale");

    // 16:9 in 1920 x 1200: the width limits, f = 120.
    SetWindow(1920, 1200);
    Render2DComponent* fit = nullptr;
    Transform* fitTransform = nullptr;
    MakeElement(fit, fitTransform);
    fit->mMaxImgAndMaintainAspectRatio = true;
    fit->mUseScalePercentage = true; // the fit wins over the percentage
    fit->mScaleOverride = {16.0f, 9.0f, 1.0f};
    // 4:5 in the same window: the height limits, f = 240.
    Render2DComponent* tall = nullptr;
    Transform* tallTransform = nullptr;
    MakeElement(tall, tallTransform);
    tall->mMaxImgAndMaintainAspectRatio = true;
    tall->mScaleOverride = {4.0f, 5.0f, 1.0f};
    RenderEngine::GetInstance().UpdateRender2DAnchors();
    // The factor is the smaller of 1920 / 16 = 120 and 1200 / 9 = 133.3. That gives 1920 x 1080,
    // and the fit adds 4 pixels to each side. The transform's z scale stays 6.
    ExpectNear(fitTransform->mScale, {1924.0f, 1084.0f, 6.0f}, "width-limited fit");
    // Here 1200 / 5 = 240 is below 1920 / 4 = 480, so the size is 960 x 1200 plus 4 each way.
    ExpectNear(tallTransform->mScale, {964.0f, 1204.0f, 6.0f}, "height-limited fit");
}

TEST_F(AnchorTest, AnAspectFitWithoutAPositiveSizeFallsBackToTheOtherRules)
{
    // A zero or negative width or height rules the fit out. Without percentages the override is
    // then copied whole, z included; with them the last case gives 0.5 * 1080 = 540 and keeps the
    // z scale of 6.
    const struct
    {
        float3 override;
        bool percentage;
        float3 scale;
    } cases[] = {
        {{0.0f, 9.0f, 1.0f}, false, {0.0f, 9.0f, 1.0f}},
        {{16.0f, 0.0f, 1.0f}, false, {16.0f, 0.0f, 1.0f}},
        {{-16.0f, 9.0f, 1.0f}, false, {-16.0f, 9.0f, 1.0f}},
        {{0.0f, 0.5f, 1.0f}, true, {0.0f, 540.0f, 6.0f}},
    };
    for (const auto& c : cases)
    {
        Render2DComponent* sprite = nullptr;
        Transform* transform = nullptr;
        MakeElement(sprite, transform);
        sprite->mMaxImgAndMaintainAspectRatio = true;
        sprite->mUseScalePercentage = c.percentage;
        sprite->mScaleOverride = c.override;
        RenderEngine::GetInstance().UpdateRender2DAnchors();
        // Dividing the window by a zero size would give infinity, and multiplying that by zero a
        // NaN; neither may reach the transform.
        EXPECT_TRUE(std::isfinite(transform->mScale.x) && std::isfinite(transform->mScale.y));
        ExpectNear(transform->mScale, c.scale, "fallback");
        Registry().ClearEntities();
    }
}

TEST_F(AnchorTest, TextsUseTheSameRulesWithoutTheAspectFit)
{
    TextComponent* plain = nullptr;
    Transform* plainTransform = nullptr;
    MakeElement(plain, plainTransform);
    plain->mCenterEnum.mSelectedIndex = 2; // CENTER
    plain->mPosOverride = {-30.0f, 15.0f, -2.0f};
    plain->mScaleOverride = {0.5f, 0.75f, 2.0f};

    TextComponent* relative = nullptr;
    Transform* relativeTransform = nullptr;
    MakeElement(relative, relativeTransform);
    relative->mCenterEnum.mSelectedIndex = 7; // MID_LEFT
    relative->mUsePosPercentage = true;
    relative->mPosOverride = {0.1f, -0.25f, 3.0f};
    relative->mUseScalePercentage = true;
    relative->mScaleOverride = {0.001f, 0.002f, 4.0f};

    RenderEngine::GetInstance().UpdateTextAnchors();
    // The centre is (960, 540), so the offset gives 960 - 30 = 930 and 540 + 15 = 555.
    ExpectNear(plainTransform->mPosition, {930.0f, 555.0f, -2.0f}, "text position");
    ExpectNear(plainTransform->mScale, {0.5f, 0.75f, 2.0f}, "text scale");
    // The middle of the left edge is (0, 540): 0 + 0.1 * 1920 = 192 and 540 - 0.25 * 1080 = 270.
    ExpectNear(relativeTransform->mPosition, {192.0f, 270.0f, -7.0f}, "text percentage");
    // 0.001 * 1920 = 1.92 and 0.002 * 1080 = 2.16.
    ExpectNear(relativeTransform->mScale, {1.92f, 2.16f, 6.0f}, "text scale percentage");
    EXPECT_TRUE(plainTransform->mDirty && relativeTransform->mDirty);
}

TEST_F(AnchorTest, EachRoutineMovesOnlyItsOwnKind)
{
    Render2DComponent* sprite = nullptr;
    Transform* spriteTransform = nullptr;
    MakeElement(sprite, spriteTransform);
    TextComponent* text = nullptr;
    Transform* textTransform = nullptr;
    MakeElement(text, textTransform);
    RenderEngine::GetInstance().UpdateTextAnchors();
    ExpectNear(spriteTransform->mPosition, {11.0f, 12.0f, -7.0f}, "sprite untouched");
    EXPECT_FALSE(spriteTransform->mDirty);
    RenderEngine::GetInstance().UpdateRender2DAnchors();
    // Nothing was set on this sprite, so its default anchor and override put it in the bottom-left
    // corner at z -1.
    ExpectNear(spriteTransform->mPosition, {0.0f, 0.0f, -1.0f}, "sprite placed");
}

TEST_F(AnchorTest, ScaleToScreenScalesTheScreenAxesOnly)
{
    auto& render = RenderEngine::GetInstance();
    float4x4 model;
    ComputeModelMatrix({100.0f, 50.0f, -2.0f}, Quaternion{}, {40.0f, 20.0f, 3.0f}, model);
    // A w other than 1 goes in on purpose: the result must come back with w = 1, which is why the
    // model's own w is set to 1 before the two are compared.
    model[3].w = 0.5f;
    const float savedX = render.mScreenScaleX, savedY = render.mScreenScaleY;

    render.mScreenScaleX = render.mScreenScaleY = 1.0f;
    float4x4 same = render.ScaleToScreen(model);
    model[3].w = 1.0f;
    // Exact comparison is fine here, since multiplying by 1 changes no float.
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(same.Data()[i], model.Data()[i]) << i;

    render.mScreenScaleX = 2.0f;
    render.mScreenScaleY = 0.5f;
    // The screen scale applies after the model matrix, so it stretches the position as well as the
    // size: x goes from 40 to 80 and from 100 to 200, y from 20 to 10 and from 50 to 25.
    const float4x4 scaled = render.ScaleToScreen(model);
    EXPECT_FLOAT_EQ(scaled.At(0, 0), 80.0f);
    EXPECT_FLOAT_EQ(scaled.At(1, 1), 10.0f);
    EXPECT_FLOAT_EQ(scaled.At(2, 2), 3.0f);
    EXPECT_FLOAT_EQ(scaled[3].x, 200.0f);
    EXPECT_FLOAT_EQ(scaled[3].y, 25.0f);
    EXPECT_FLOAT_EQ(scaled[3].z, -2.0f);
    EXPECT_FLOAT_EQ(scaled[3].w, 1.0f);
    // The scales belong to the shared engine. The checks above are EXPECTs, which do not leave the
    // test, so this is reached even when one fails.
    render.mScreenScaleX = savedX;
    render.mScreenScaleY = savedY;
}

} // namespace
