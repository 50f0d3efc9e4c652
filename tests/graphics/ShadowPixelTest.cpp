#include "engine/core/components/CameraComponent.h"
#include "engine/graphics/BlinnMaterial.h"
#include "engine/graphics/ShaderTable.h"
#include "tests/graphics/support/GLHarness.h"
#include "tests/graphics/support/LitScene.h"

#include <glad/gl.h>

#include <string>

using namespace TolvekEngine;

namespace
{

// Half the edge of the "cube" model, whose corners lie 1 from its centre.
constexpr float kHalfEdge = 0.57735f;
// How much darker shadowed ground must be, and how close two equally lit points are.
constexpr int kShadowStep = 30;
constexpr int kSameLight = 5;

// One shadow-casting light over a wide white slab; a cube floats between the light and
// ground point S = (3, 0, 0). Ground point O = (-3, 0, 0) is lit exactly as S would be
// without the cube, and the camera at (-20, 4, 0) looking along +x sees both.
struct Case
{
    const char* mName;
    int mType;
    float3 mLightPosition;
    float3 mDirection;
    float3 mCaster;
    float mCasterScale;
};

// The directional map spans 1000 units in 1024 texels, so its caster is a few texels wide.
const Case kCases[] = {
    {"directional", 1, {0, 20, 0}, {0, -1, 0}, {3, 3, 0}, 3.0f},
    {"spot", 2, {0, 10, 0}, {0, -1, 0}, {1.5f, 5, 0}, 1.0f},
    {"point", 0, {0, 10, 0}, {0, -1, 0}, {1.5f, 5, 0}, 1.0f},
};

class ShadowPixels : public TolvekTest::LitScene, public ::testing::WithParamInterface<Case>
{
protected:
    void SetUp() override
    {
        LitScene::SetUp();
        Render().ClearSceneLights();
        auto white = std::make_shared<BlinnMaterial>("shadow_white");
        white->mAmbient = {1, 1, 1};
        white->mDiffuse = {1, 1, 1};
        white->mSpecular = {0, 0, 0};
        AddMaterial(white);
        const int ground = AddCube({0, -kHalfEdge, 0}, "shadow_white");
        Place(ground).mScale = {30, 1, 30};
        const Case& c = GetParam();
        mCaster = AddCube(c.mCaster, "shadow_white");
        Place(mCaster).mScale = {c.mCasterScale, c.mCasterScale, c.mCasterScale};
        mLight = AddLight(c.mLightPosition, c.mType);
        LightComponent& light = Light(mLight);
        light.direction = c.mDirection;
        light.intensity = 1.0f;
        light.ambient = 0.1f;
        light.diffuse = 0.7f;
        light.specular = 0.0f;
        light.cutOffDegree = 40.0f;
        light.generateShadow = true;
        if (c.mType == 1)
        {
            // A record of a size a test can afford, in place before the first shadow frame.
            DirShadowMap map;
            map.mWidth = 1024;
            map.mHeight = 1024;
            ASSERT_TRUE(map.Init());
            Render().mLights.mDirShadowMaps.emplace(mLight, map);
        }
        PlaceCamera({-20, 4, 0}, 0.0f);
    }
    void TearDown() override
    {
        Render().ClearSceneLights();
        LitScene::TearDown();
    }

    Transform& Place(int entity) { return Registry().GetComponent<Transform>(entity); }

    // The red channel where a ground point shows in the camera's picture.
    int GroundRed(const float3& point)
    {
        const CameraComponent& camera = Registry().GetComponent<CameraComponent>(mCamera);
        const float4x4 m = camera.mPerspectiveMatrix * camera.mViewMatrix;
        float clip[4];
        for (int r = 0; r < 4; ++r)
            clip[r] =
                m.At(r, 0) * point.x + m.At(r, 1) * point.y + m.At(r, 2) * point.z + m.At(r, 3);
        const int x = static_cast<int>((clip[0] / clip[3] * 0.5f + 0.5f) * camera.mMaxX);
        const int y = static_cast<int>((clip[1] / clip[3] * 0.5f + 0.5f) * camera.mMaxY);
        EXPECT_TRUE(x >= 0 && x < camera.mMaxX && y >= 0 && y < camera.mMaxY)
            << "the ground point is out of the picture at " << x << ", " << y;
        return TolvekTest::ReadPixel(x, y).r;
    }

    int mCaster = -1;
    int mLight = -1;
};

const float3 kShadowed{3, 0, 0};
const float3 kOpen{-3, 0, 0};

TEST_P(ShadowPixels, GroundBehindTheCubeIsDarkerThanOpenGround)
{
    Draw();
    const int open = GroundRed(kOpen);
    const int shadowed = GroundRed(kShadowed);
    EXPECT_GE(open - shadowed, kShadowStep) << "open " << open << ", shadowed " << shadowed;
    TolvekTest::ExpectNoGLError();
}

TEST_P(ShadowPixels, WithoutShadowsOrWithAnAdditiveCubeBothPointsAreLitAlike)
{
    Light(mLight).generateShadow = false;
    Draw();
    EXPECT_NEAR(GroundRed(kShadowed), GroundRed(kOpen), kSameLight);

    Light(mLight).generateShadow = true;
    Renderable(mCaster).mIsAdditive = true;
    Draw();
    EXPECT_NEAR(GroundRed(kShadowed), GroundRed(kOpen), kSameLight);
    TolvekTest::ExpectNoGLError();
}

INSTANTIATE_TEST_SUITE_P(EveryLightType, ShadowPixels, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info)
                         { return std::string(info.param.mName); });

// The lit programs see a light's map through the lit pass: it stays bound while the light is
// active, and "].shadowActive" tells the shader whether to read it.
class LitShadowUniforms : public TolvekTest::LitScene
{
protected:
    void TearDown() override
    {
        Render().ClearSceneLights();
        LitScene::TearDown();
    }

    static int Uniform(const Shader& shader, const char* name)
    {
        GLint value = -1;
        glGetUniformiv(shader.mProgram, glGetUniformLocation(shader.mProgram, name), &value);
        return value;
    }
};

TEST_F(LitShadowUniforms, ALightThatStopsCastingKeepsItsMapBoundButSwitchedOff)
{
    const int spot = AddLight({0, 10, 0}, 2);
    Light(spot).direction = {0, -1, 0};
    Light(spot).generateShadow = true;
    Draw();
    const int unit = Render().mLights.mSpotShadowMaps.at(spot).mDepth.mUnit;
    for (const int slot : {kShaderBasic, kShaderPbr, kShaderSkeletalAnimation})
    {
        SCOPED_TRACE(slot);
        EXPECT_EQ(Uniform(Render().mShaders[slot], "spotShadow[0]"), unit);
        EXPECT_EQ(Uniform(Render().mShaders[slot], "spotLightArr[0].shadowActive"), 1);
        EXPECT_EQ(Uniform(Render().mShaders[slot], "u_shadowActive"), 1);
    }

    Light(spot).generateShadow = false;
    Draw();
    for (const int slot : {kShaderBasic, kShaderPbr, kShaderSkeletalAnimation})
    {
        SCOPED_TRACE(slot);
        EXPECT_EQ(Uniform(Render().mShaders[slot], "spotShadow[0]"), unit);
        EXPECT_EQ(Uniform(Render().mShaders[slot], "spotLightArr[0].shadowActive"), 0);
    }
    TolvekTest::ExpectNoGLError();
}

} // namespace
