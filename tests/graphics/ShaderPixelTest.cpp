/*
 * Draws a quad through the basic and PBR programs into an offscreen target and compares single
 * pixels with the expected colours. The fixture makes a target and a quad for each test; a test
 * then picks a program with UseUnlit, sets uniforms by name, draws and reads pixels back. A GL
 * program object keeps its uniform values between draws, so a second draw sets just what changes,
 * and the lit test switches its light off again at the end.
 */
#include "engine/graphics/ShaderTable.h"
#include "tests/graphics/support/GLHarness.h"
#include "tests/graphics/support/UnlitProgram.h"

#include <glad/gl.h>

using namespace TolvekEngine;
using TolvekTest::ExpectPixelNear;
using TolvekTest::GLTest;
using TolvekTest::UseUnlit;

namespace
{

// Blue has no red or green, so either of them in a pixel has to come from the quad.
constexpr float4 kClear{0.0f, 0.0f, 1.0f, 1.0f};
constexpr float4 kRed{1.0f, 0.0f, 0.0f, 1.0f};

class ShaderPixels : public GLTest
{
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        mTarget = std::make_unique<TolvekTest::OffscreenTarget>();
        mTarget->Clear(kClear);
        // The quad's right edge moves to the middle of the target.
        mQuad = std::make_unique<TolvekTest::TestQuad3D>();
        mQuad->SetInstanceMatrix(TolvekTest::Translation(-1.0f, 0.0f, 0.0f));
    }
    void TearDown() override
    {
        mQuad.reset();
        mTarget.reset();
        GLTest::TearDown();
    }

    // Left half drawn, right half still the clear colour.
    void ExpectLeftHalf(const float4& color)
    {
        // The quad's edge must fall between columns 70 and 90.
        ExpectPixelNear(20, 60, color);
        ExpectPixelNear(70, 10, color);
        ExpectPixelNear(90, 60, kClear);
        ExpectPixelNear(150, 110, kClear);
    }

    std::unique_ptr<TolvekTest::OffscreenTarget> mTarget;
    // Made once the harness has loaded the GL functions.
    std::unique_ptr<TolvekTest::TestQuad3D> mQuad;
};

} // namespace

TEST_F(ShaderPixels, BasicUnlitDrawsTheDiffuseColour)
{
    const Shader& basic = UseUnlit(kShaderBasic);
    basic.SetInt(1, "material.index");
    basic.SetVec3({1.0f, 0.0f, 0.0f}, "material.diffuse");
    // The green and blue set here would show in the pixel if the ambient or specular colour leaked
    // into an unlit draw.
    basic.SetVec3({0.0f, 1.0f, 0.0f}, "material.ambient");
    basic.SetVec3({0.0f, 1.0f, 1.0f}, "material.specular");
    mQuad->Draw();
    ExpectLeftHalf(kRed);
}

// A textured Blinn material multiplies the diffuse colour by the diffuse texture: on the
// default (black) texture the quad is black.
TEST_F(ShaderPixels, BasicUnlitTexturedMultipliesByTheTexture)
{
    const Shader& basic = UseUnlit(kShaderBasic);
    basic.SetInt(0, "material.index");
    basic.SetVec3({1.0f, 0.0f, 0.0f}, "material.diffuse");
    mQuad->Draw();
    ExpectLeftHalf({0.0f, 0.0f, 0.0f, 1.0f});
}

TEST_F(ShaderPixels, PbrUnlitDrawsTheAlbedoOfTheKind)
{
    const Shader& pbr = UseUnlit(kShaderPbr);
    pbr.SetInt(0, "materialIndex");
    pbr.SetVec3({1.0f, 0.0f, 0.0f}, "pbrMaterial.albedo");
    pbr.SetFloat(1.0f, "pbrMaterial.metallic");
    mQuad->Draw();
    ExpectLeftHalf(kRed);

    mTarget->Clear(kClear);
    // Index 2 takes its colour from another uniform struct. The red set above stays in
    // pbrMaterial, so a green quad proves that the index picked the struct.
    pbr.SetInt(2, "materialIndex");
    pbr.SetVec3({0.0f, 1.0f, 0.0f}, "albedoPbrMaterial.albedo");
    mQuad->Draw();
    ExpectLeftHalf({0.0f, 1.0f, 0.0f, 1.0f});
}

TEST_F(ShaderPixels, AnUndeclaredNameChangesNothing)
{
    const Shader& basic = UseUnlit(kShaderBasic);
    basic.SetInt(1, "material.index");
    basic.SetVec3({1.0f, 0.0f, 0.0f}, "material.diffuse");
    // Green would show if it landed in the diffuse colour, and the matrix below would carry the
    // quad out of view if it landed in a transform.
    basic.SetVec3({0.0f, 1.0f, 0.0f}, "material.notAMember");
    basic.SetFloat(0.0f, "u_notDeclared");
    basic.SetMat4(TolvekTest::Translation(5.0f, 5.0f, 0.0f), "u_notAMatrix");
    mQuad->Draw();
    ExpectLeftHalf(kRed);
}

// The fragment's alpha is "u_alpha": half red over the blue clear colour.
TEST_F(ShaderPixels, UnlitAlphaBlendsOverTheBackground)
{
    const Shader& basic = UseUnlit(kShaderBasic);
    basic.SetInt(1, "material.index");
    basic.SetVec3({1.0f, 0.0f, 0.0f}, "material.diffuse");
    basic.SetFloat(0.5f, "u_alpha");
    mQuad->Draw();
    // Blending by the source alpha gives 0.5 * (1, 0, 0) + 0.5 * (0, 0, 1) = (0.5, 0, 0.5).
    ExpectPixelNear(20, 60, {0.5f, 0.0f, 0.5f, 1.0f});
}

// Lit, a light in front of the quad brightens it; one behind it leaves only the ambient part.
TEST_F(ShaderPixels, BasicLitFaceTowardsTheLightIsBrighter)
{
    const Shader& basic = UseUnlit(kShaderBasic);
    basic.SetInt(1, "material.index");
    basic.SetVec3({1.0f, 1.0f, 1.0f}, "material.diffuse");
    basic.SetVec3({0.1f, 0.1f, 0.1f}, "material.ambient");
    basic.SetVec3({0.0f, 0.0f, 0.0f}, "material.specular");
    basic.SetVec3({0.0f, 0.0f, 5.0f}, "cameraPos");
    basic.SetInt(1, "u_isAffectedByLight");
    basic.SetInt(1, "dirLightArr[0].isActive");
    basic.SetVec3({1.0f, 1.0f, 1.0f}, "dirLightArr[0].color");
    basic.SetFloat(0.8f, "dirLightArr[0].diffuse");
    basic.SetFloat(0.1f, "dirLightArr[0].ambient");
    // The vector is the way the light travels: from the camera's side at z = 5 towards the quad.
    basic.SetVec3({0.0f, 0.0f, -1.0f}, "dirLightArr[0].dir");
    mQuad->Draw();
    const TolvekTest::Pixel facing = TolvekTest::ReadPixel(20, 60);

    mTarget->Clear(kClear);
    basic.SetVec3({0.0f, 0.0f, 1.0f}, "dirLightArr[0].dir");
    mQuad->Draw();
    const TolvekTest::Pixel away = TolvekTest::ReadPixel(20, 60);
    basic.SetInt(0, "dirLightArr[0].isActive");
    basic.SetInt(0, "u_isAffectedByLight");
    // A wide gap instead of exact values keeps the test independent of the lighting formula. Red
    // above 0 also proves that the second quad was drawn, since the clear colour has none.
    EXPECT_GT(facing.r, away.r + 100);
    EXPECT_GT(away.r, 0);
}
