// The lit geometry pass on the GPU: what render components show through the basic and pbr
// programs, depth and additive blending, the material filter, light from one side, and the
// samplers every draw leaves pointing at textures of their kinds.

#include "engine/core/components/CameraComponent.h"
#include "engine/core/components/InstanceMeshComponent.h"
#include "engine/graphics/BlinnMaterial.h"
#include "engine/graphics/BlinnTextureMaterial.h"
#include "engine/graphics/PBRMaterial.h"
#include "engine/graphics/PBRTextureMaterial.h"
#include "engine/graphics/ShaderTable.h"
#include "engine/graphics/TextureMaterial2D.h"
#include "engine/graphics/assets/ResourceManager.h"
#include "tests/graphics/support/LitScene.h"
#include "tests/graphics/support/SkyboxFixture.h"
#include "tests/graphics/textures/TextureFileBytes.h"
#include "tests/support/ShellSupport.h"

#include <glad/gl.h>

#include <string>

using namespace TolvekEngine;
using TolvekTest::ExpectNoGLError;
using TolvekTest::ExpectPixelNear;
using TolvekTest::TextureFileBytes;

namespace
{

// Draws small scenes of cubes placed along +x in front of the camera and judges them by a few
// pixels, mostly the one in the middle of the frame. A test first registers its materials, then
// adds entities that name them, and calls Draw before reading anything back. Unlit cubes are
// compared with exact colours, while lit ones are compared with each other by brightness, so no
// shading formula is fixed here. Objects in one test share the registry, which is why loops
// destroy what they added before the next round.
constexpr int kCentreX = TolvekTest::kHarnessWidth / 2;
constexpr int kCentreY = TolvekTest::kHarnessHeight / 2;
constexpr float4 kBlack{0, 0, 0, 1};

// Specular is zero, so no highlight shifts the colour, and a lit face depends on the light's
// ambient and diffuse parts alone.
std::shared_ptr<BlinnMaterial> Blinn(const std::string& id, const float3& diffuse)
{
    auto material = std::make_shared<BlinnMaterial>(id);
    material->mAmbient = {1, 1, 1};
    material->mDiffuse = diffuse;
    material->mSpecular = {0, 0, 0};
    return material;
}

// Not metallic, so the albedo shows as diffuse colour, and with an occlusion of 1 nothing is
// darkened.
std::shared_ptr<PBRMaterial> Pbr(const std::string& id, const float3& albedo)
{
    auto material = std::make_shared<PBRMaterial>(id);
    material->mAlbedo = albedo;
    material->mMetallic = 0.0f;
    material->mRoughness = 0.5f;
    material->mAo = 1.0f;
    return material;
}

// The mean of the three channels in whole numbers, the remainder dropped: 200, 200 and 201 give
// 200. The tolerances of the callers are far larger than that.
int Brightness()
{
    const TolvekTest::Pixel pixel = TolvekTest::ReadPixel(kCentreX, kCentreY);
    return (pixel.r + pixel.g + pixel.b) / 3;
}

// Red and green are registered for each test, so tests add only the materials special to them. The
// resource manager is emptied after the scene is torn down, once its entities no longer need what
// it holds.
class LitPass : public TolvekTest::LitScene
{
protected:
    void SetUp() override
    {
        LitScene::SetUp();
        AddMaterial(Blinn("test-lit-red", {1, 0, 0}));
        AddMaterial(Blinn("test-lit-green", {0, 1, 0}));
    }
    void TearDown() override
    {
        LitScene::TearDown();
        ResourceManager::GetInstance().Clear();
    }

    // With lighting off the material colour reaches the pixel unchanged, so callers can compare it
    // exactly whatever lights exist.
    int AddUnlitCube(const float3& position, const std::string& material)
    {
        const int cube = AddCube(position, material);
        Renderable(cube).mIsAffectedByLight = false;
        return cube;
    }
};

} // namespace

TEST_F(LitPass, AnUnlitBlinnCubeShowsItsDiffuseColourInFrontOfTheCamera)
{
    AddUnlitCube({5, 0, 0}, "test-lit-red");
    Draw();
    ExpectPixelNear(kCentreX, kCentreY, {1, 0, 0, 1});
    ExpectPixelNear(2, 2, kBlack);
    ExpectNoGLError();
}

// The default material (grey diffuse 0.5) stands in for -1, a slot past the table and a free
// slot alike.
TEST_F(LitPass, MissingMaterialsDrawTheDefaultGreyAndAMissingModelNothing)
{
    // An empty material name resolves to no slot, which the assertion after the draw confirms
    // before other bad indexes are tried.
    const int cube = AddUnlitCube({5, 0, 0}, "");
    Draw();
    ASSERT_EQ(Renderable(cube).mMaterialIndex, -1);
    ExpectPixelNear(kCentreX, kCentreY, {0.5f, 0.5f, 0.5f, 1});
    // One index past the end, one below the start and one free slot within the table: all must
    // fall back to the default instead of being used to read the table.
    for (const int index : {250, -7, 199})
    {
        SCOPED_TRACE(index);
        Renderable(cube).mMaterialIndex = index;
        Draw();
        ExpectPixelNear(kCentreX, kCentreY, {0.5f, 0.5f, 0.5f, 1});
    }

    Renderable(cube).mName = "";
    Renderable(cube).mModelIndex = -1;
    Draw();
    ExpectPixelNear(kCentreX, kCentreY, kBlack);
}

TEST_F(LitPass, TheNearerOfTwoCubesShowsWhicheverIsDrawnFirst)
{
    // The far cube is added first here and the near one first in the second half; only a depth
    // test gets both right.
    AddUnlitCube({8, 0, 0}, "test-lit-green");
    AddUnlitCube({5, 0, 0}, "test-lit-red");
    Draw();
    ExpectPixelNear(kCentreX, kCentreY, {1, 0, 0, 1});
    // This removes the camera entity too, so a new one is made and mCamera is pointed at it before
    // the next draw.
    Registry().ClearEntities();
    mCamera = Registry().CreateEntity();
    Registry().AddComponent<Transform>(mCamera);
    Registry().AddComponent<CameraComponent>(mCamera);
    // The colours are swapped as well, so the image of the first half cannot pass for this one.
    AddUnlitCube({5, 0, 0}, "test-lit-green");
    AddUnlitCube({8, 0, 0}, "test-lit-red");
    Draw();
    ExpectPixelNear(kCentreX, kCentreY, {0, 1, 0, 1});
}

TEST_F(LitPass, AdditiveModelsAddTheirColoursAfterTheOpaqueOnes)
{
    // Kept at 0.4 so that the sums stay below 1: 0.4 plus the grey's 0.5 is 0.9, and a colour
    // added twice would not be hidden by clamping.
    AddMaterial(Blinn("test-lit-dim-red", {0.4f, 0, 0}));
    AddMaterial(Blinn("test-lit-dim-green", {0, 0.4f, 0}));
    // Drawn first in the view, but additive: after the opaque grey cube behind it.
    const int red = AddUnlitCube({5, 0, 0}, "test-lit-dim-red");
    Renderable(red).mIsAdditive = true;
    const int green = AddUnlitCube({5, 0, 0}, "test-lit-dim-green");
    Renderable(green).mIsAdditive = true;
    Draw();
    // Both cubes have the same position and so the same depth, yet both must count: 0.4 red from
    // one and 0.4 green from the other, over black.
    ExpectPixelNear(kCentreX, kCentreY, {0.4f, 0.4f, 0, 1});

    // A large grey cube behind them, drawn later in the view: the additive colours add to it.
    const int grey = AddUnlitCube({8, 0, 0}, "");
    // Three times the size at 8 instead of 5 units looks about 3 * 5 / 8 = 1.9 times as wide, so a
    // grey rim shows around the additive cubes.
    Registry().GetComponent<Transform>(grey).mScale = {3, 3, 3};
    Draw();
    // Per channel: 0.4 + 0.5 in red and in green, and the grey's 0.5 alone in blue. Had the
    // additive cubes been drawn before it, the grey would have covered them.
    ExpectPixelNear(kCentreX, kCentreY, {0.9f, 0.9f, 0.5f, 1});
    // Where the additive cubes do not reach, the grey shows alone.
    ExpectPixelNear(kCentreX, kCentreY + 25, {0.5f, 0.5f, 0.5f, 1});
    ExpectNoGLError();
}

TEST_F(LitPass, ASpriteMaterialOnARenderComponentDrawsNothing)
{
    AddMaterial(std::make_shared<TextureMaterial2D>("test-lit-sprite"));
    AddUnlitCube({5, 0, 0}, "test-lit-sprite");
    Draw();
    // Black, not the default grey: a material of the wrong kind skips the draw, while one that
    // cannot be found is replaced.
    ExpectPixelNear(kCentreX, kCentreY, kBlack);
}

TEST_F(LitPass, UnlitPbrShowsItsAlbedo)
{
    AddMaterial(Pbr("test-lit-pbr-blue", {0, 0, 0.8f}));
    AddUnlitCube({5, 0, 0}, "test-lit-pbr-blue");
    Draw();
    // The albedo comes out as 0.8, so no tone or gamma curve is applied on the unlit path.
    ExpectPixelNear(kCentreX, kCentreY, {0, 0, 0.8f, 1});
}

// A light on the +x side of the cube: the +x face, seen from a camera beyond it, is brighter
// than the -x face, seen from the other side. Without the light both are alike.
TEST_F(LitPass, TheSideFacingTheLightIsBrighter)
{
    AddMaterial(Blinn("test-lit-white", {0.8f, 0.8f, 0.8f}));
    AddMaterial(Pbr("test-lit-pbr-white", {0.8f, 0.8f, 0.8f}));
    struct Case
    {
        const char* mMaterial;
        int mLightType;
    };
    // Types 0, 1 and 2 are point, directional and spot; each is run through both programs.
    const Case cases[] = {{"test-lit-white", 0},     {"test-lit-white", 1},
                          {"test-lit-white", 2},     {"test-lit-pbr-white", 0},
                          {"test-lit-pbr-white", 1}, {"test-lit-pbr-white", 2}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.mMaterial) + " light type " + std::to_string(c.mLightType));
        const int cube = AddCube({5, 0, 0}, c.mMaterial);
        // Stands between the cube at 5 and the far camera at 10 and shines back along -x, so only
        // the +x face can receive its diffuse light.
        const int light = AddLight({8, 0, 0}, c.mLightType);
        Light(light).direction = {-1, 0, 0};
        // Ambient and diffuse are multiplied by the intensity: 0.02 * 3 = 0.06 reaches both faces,
        // and 0.8 * 3 = 2.4 only the lit one, which leaves a wide gap to measure.
        Light(light).intensity = 3.0f;
        Light(light).ambient = 0.02f;
        Light(light).diffuse = 0.8f;
        Light(light).specular = 0.0f;

        // Turned by 180 degrees, the camera looks back along -x at the lit face; at the origin
        // with angle 0 it looks along +x at the dark one.
        PlaceCamera({10, 0, 0}, 180.0f);
        Draw();
        const int lit = Brightness();
        PlaceCamera({0, 0, 0}, 0.0f);
        Draw();
        const int dark = Brightness();
        // Only a clear difference is asked for, since the two programs shade differently.
        EXPECT_GE(lit - dark, 40) << lit << " against " << dark;

        // The control run: with the light off both views must agree, which rules out that camera
        // position or face alone makes the difference.
        Light(light).isActive = false;
        PlaceCamera({10, 0, 0}, 180.0f);
        Draw();
        const int litOff = Brightness();
        PlaceCamera({0, 0, 0}, 0.0f);
        Draw();
        EXPECT_NEAR(litOff, Brightness(), 5);
        // Removed so that the next case has one cube and one light; otherwise lights would add up
        // and cubes overlap.
        Registry().DestroyEntity(cube);
        Registry().DestroyEntity(light);
    }
    ExpectNoGLError();
}

// Instance models draw once per program, lit, with their material: two dynamic instances of
// the built-in cube in the default grey, facing a light.
TEST_F(LitPass, DynamicInstancesOfAnInstanceModelShowWhereTheirEntitiesStand)
{
    const int light = AddLight({0, 0, 0}, 1);
    // Shines along +x, the way the camera looks, so it hits the visible faces head-on. With
    // ambient 0 and diffuse 1 the default grey keeps its 0.5.
    Light(light).direction = {1, 0, 0};
    Light(light).intensity = 1.0f;
    Light(light).ambient = 0.0f;
    Light(light).diffuse = 1.0f;
    Light(light).specular = 0.0f;
    // A frame before the instances exist: the built-in instance model must show nothing by itself.
    Draw();
    ExpectPixelNear(kCentreX, kCentreY, kBlack);
    for (const float y : {0.0f, 1.5f})
    {
        const int entity = Registry().CreateEntity();
        Registry().AddComponent<Transform>(entity);
        Registry().GetComponent<Transform>(entity).mPosition = {5, y, 0};
        Registry().AddComponent<InstanceMeshComponent>(entity);
        Registry().GetComponent<InstanceMeshComponent>(entity).mName = "cube_instance_default";
    }
    // The pixels are read after the second frame, so new instances are not required to show in
    // their first one.
    Draw();
    Draw();
    ExpectPixelNear(kCentreX, kCentreY, {0.5f, 0.5f, 0.5f, 1});
    // A shift of 1.5 units is 49 pixels here, about 33 per unit. Offset 26 falls in the gap
    // between the two cubes and -25 below the lower one, so the black pixels show that each
    // instance has its own position.
    ExpectPixelNear(kCentreX, kCentreY + 49, {0.5f, 0.5f, 0.5f, 1});
    ExpectPixelNear(kCentreX, kCentreY + 26, kBlack);
    ExpectPixelNear(kCentreX, kCentreY - 25, kBlack);
    ExpectNoGLError();
}

TEST_F(LitPass, FogPullsFarFragmentsToItsColourAndAlphaBlendsOverTheBackground)
{
    const int cube = AddUnlitCube({5, 0, 0}, "test-lit-red");
    CameraComponent& camera = Registry().GetComponent<CameraComponent>(mCamera);
    camera.mFogColor = {0, 0, 1, 1};
    // Dense enough at this distance for the fog colour to replace the cube's red completely.
    camera.mFogDensity = 2.0f;
    for (const bool perVertex : {false, true})
    {
        SCOPED_TRACE(perVertex ? "per vertex" : "per fragment");
        camera.mFogIsActive = true;
        camera.mFogIsCalcPerVertex = perVertex;
        Draw();
        ExpectPixelNear(kCentreX, kCentreY, {0, 0, 1, 1});
        // The fog stays on but with no density, so the cube must come through unchanged in either
        // mode.
        camera.mFogDensity = 0.0f;
        Draw();
        ExpectPixelNear(kCentreX, kCentreY, {1, 0, 0, 1});
        // Put back for the per-vertex round, which would otherwise start without fog.
        camera.mFogDensity = 2.0f;
    }
    // Off again, since the blended colour below would be lost in the fog. Half of the red over
    // black gives 0.5.
    camera.mFogIsActive = false;
    Renderable(cube).mAlpha = 0.5f;
    Draw();
    ExpectPixelNear(kCentreX, kCentreY, {0.5f, 0, 0, 1});
}

// The vertex layout has no tangents; a normal map still turns the lit normal: a flat map keeps
// the face lit head-on, a map leaning along the face turns it away from the light.
TEST_F(LitPass, APbrNormalMapTurnsTheLitNormal)
{
    // Must outlive the draws, because the materials refer to its files by path.
    TolvekTest::TempDir folder;
    // Writes a texture of one pixel with three channels, so each lookup gives the same value
    // wherever the face is sampled.
    const auto texture = [&](const char* name, std::vector<unsigned char> rgb)
    { return folder.Write(name, TextureFileBytes(1, 1, 3, rgb)).string(); };
    const std::string white = texture("white.texture", {255, 255, 255});
    const std::string black = texture("black.texture", {0, 0, 0});
    const std::string rough = texture("rough.texture", {128, 128, 128});
    // A normal is stored as 2 * c / 255 - 1 per channel. (128, 128, 255) gives about (0, 0, 1),
    // straight out of the face, and (255, 128, 128) in the next line about (1, 0, 0), along it.
    const std::string flat = texture("flat.texture", {128, 128, 255});
    const std::string leaning = texture("leaning.texture", {255, 128, 128});
    const int light = AddLight({0, 0, 0}, 1);
    Light(light).direction = {1, 0, 0};
    Light(light).intensity = 3.0f;
    // Without ambient light a face whose normal is turned away has nothing to brighten it, which
    // makes the difference plain.
    Light(light).ambient = 0.0f;
    Light(light).diffuse = 0.8f;
    Light(light).specular = 0.0f;

    int brightness[2] = {};
    const std::string maps[2] = {flat, leaning};
    for (int i = 0; i < 2; ++i)
    {
        auto material =
            std::make_shared<PBRTextureMaterial>("test-lit-normal-" + std::to_string(i));
        // Only the fourth map changes between the rounds, so a change in brightness can come from
        // the normal alone.
        material->Set(white, black, rough, maps[i], white);
        AddMaterial(material);
        const int cube = AddCube({5, 0, 0}, material->mId);
        Draw();
        brightness[i] = Brightness();
        // Both rounds use the same place, so the first cube has to go before the second is drawn.
        Registry().DestroyEntity(cube);
    }
    // Guards the comparison below: the flat map has to give a properly lit face, not just one less
    // dark than the other.
    EXPECT_GT(brightness[0], 60);
    EXPECT_GE(brightness[0] - brightness[1], 40) << brightness[0] << " against " << brightness[1];
    ExpectNoGLError();
}

// The depth programs take every material but the 2D one, whichever program it names.
TEST_F(LitPass, AShadowProgramDrawsEveryMaterialButTheSpriteOne)
{
    AddMaterial(Pbr("test-lit-pbr-white", {1, 1, 1}));
    AddMaterial(std::make_shared<TextureMaterial2D>("test-lit-sprite"));
    AddCube({5, -1.3f, 0}, "test-lit-red");
    AddCube({5, 0, 0}, "test-lit-pbr-white");
    AddCube({5, 1.3f, 0}, "test-lit-sprite");
    // An ordinary draw first, so that the camera's matrices used below are filled in for this
    // view.
    Draw();
    const CameraComponent& camera = Registry().GetComponent<CameraComponent>(mCamera);
    const Shader& shader = Render().mShaders[kShaderDirShadow];
    ASSERT_TRUE(shader.IsUsable());
    // Wipes the depths of that draw, or the first two cubes would seem drawn whatever the shadow
    // program did.
    glClear(GL_DEPTH_BUFFER_BIT);
    glUseProgram(shader.mProgram);
    // The camera's matrix takes the place of a light's, so each cube lands on the same pixels as
    // in the normal view and can be looked up there.
    shader.SetMat4(camera.mPerspectiveMatrix * camera.mViewMatrix, "u_dirLightSpaceMatrix");
    shader.SetInt(0, "u_isSkeletalAnimation");
    Render().DrawRenderables(kShaderDirShadow, false, true);
    glUseProgram(0);
    const auto depthAt = [](int y)
    {
        float depth = -1.0f;
        glReadPixels(kCentreX, y, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
        return depth;
    };
    // The cubes at y = -1.3 and 1.3 are about 43 pixels from the middle. A depth below 1 means
    // something was drawn; exactly 1 is the cleared value, as expected for the sprite material.
    EXPECT_LT(depthAt(kCentreY - 43), 1.0f);
    EXPECT_LT(depthAt(kCentreY), 1.0f);
    EXPECT_EQ(depthAt(kCentreY + 43), 1.0f);
    ExpectNoGLError();
}

// A light that casts shadows but has no map of its own reads the default texture, which must
// not darken what it lights; with nothing in between, it lights as a light without shadows.
TEST_F(LitPass, ALightCastingShadowsLightsAnUnoccludedFaceFully)
{
    AddMaterial(Blinn("test-lit-white", {0.5f, 0.5f, 0.5f}));
    AddCube({5, 0, 0}, "test-lit-white");
    // On the side of the light, looking at the face it shines on.
    PlaceCamera({10, 0, 0}, 180.0f);
    for (const int type : {0, 1, 2})
    {
        SCOPED_TRACE(type);
        const int light = AddLight({8, 0, 0}, type);
        Light(light).direction = {-1, 0, 0};
        Light(light).intensity = 1.0f;
        Light(light).ambient = 0.0f;
        Light(light).diffuse = 1.0f;
        Light(light).specular = 0.0f;
        Draw();
        // Measured before shadows are switched on in the same scene, so the shadow lookup is the
        // only difference between the two readings.
        const int plain = Brightness();
        // Without this lower bound two black images would also count as equal.
        EXPECT_GT(plain, 60);
        Light(light).generateShadow = true;
        Draw();
        EXPECT_NEAR(Brightness(), plain, 5);
        // Lights of the earlier types would otherwise add to the next reading.
        Registry().DestroyEntity(light);
    }
}

// With and without a skybox, every sampler the lit programs use names a unit holding a texture
// of its kind, within the per-stage limit of 32, and the draws raise no GL error.
TEST_F(LitPass, EverySamplerOfTheLitProgramsNamesATextureOfItsKind)
{
    auto textured = std::make_shared<BlinnTextureMaterial>("test-lit-textured");
    textured->Set({1, 1, 1}, {1, 1, 1}, {1, 1, 1}, "", "");
    AddMaterial(textured);
    auto pbrTextured = std::make_shared<PBRTextureMaterial>("test-lit-pbr-textured");
    pbrTextured->Set("", "", "", "", "");
    AddMaterial(pbrTextured);
    // One cube for each textured material, so both the basic and the pbr program draw with their
    // texture samplers in use.
    AddCube({5, 0, 0}, "test-lit-textured");
    AddCube({5, 1, 0}, "test-lit-pbr-textured");
    AddLight({3, 0, 0}, 0);

    TolvekTest::SkyboxFixture skybox;
    // The round without a skybox has to come first, because a loaded one is not removed again
    // within the test.
    for (const bool withSkybox : {false, true})
    {
        SCOPED_TRACE(withSkybox ? "with a skybox" : "without a skybox");
        if (withSkybox)
            Render().LoadSkybox(skybox.Write("lit", false), true);
        Draw();
        ExpectNoGLError();
        for (const int slot : {kShaderBasic, kShaderPbr, kShaderSkeletalAnimation})
        {
            const unsigned program = Render().mShaders[slot].mProgram;
            // The list is taken from the linked programs, so a sampler added to a shader is
            // checked without a change here.
            GLint uniforms = 0;
            glGetProgramiv(program, GL_ACTIVE_UNIFORMS, &uniforms);
            int samplers = 0;
            for (GLint i = 0; i < uniforms; ++i)
            {
                char name[128];
                GLint size = 0;
                GLenum type = 0;
                glGetActiveUniform(program, static_cast<GLuint>(i), sizeof(name), nullptr, &size,
                                   &type, name);
                if (type != GL_SAMPLER_2D && type != GL_SAMPLER_CUBE)
                    continue;
                // GL reports an array once, under the name of its first element. "maps[0]" with
                // size 10 is cut to "maps" and then looked up as "maps[0]" to "maps[9]".
                std::string base(name);
                if (const auto bracket = base.find('['); bracket != std::string::npos)
                    base.resize(bracket);
                for (GLint element = 0; element < size; ++element)
                {
                    // Counts elements, not uniforms, since each element of a sampler array is a
                    // sampler of its own.
                    ++samplers;
                    const std::string elementName =
                        size > 1 ? base + "[" + std::to_string(element) + "]" : base;
                    // The value of a sampler uniform is the number of the texture unit it reads.
                    GLint unit = -1;
                    glGetUniformiv(program, glGetUniformLocation(program, elementName.c_str()),
                                   &unit);
                    // GL answers binding queries for the active unit only, so the unit is selected
                    // before asking, and for the target that matches the sampler's kind.
                    glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
                    GLint bound = 0;
                    glGetIntegerv(type == GL_SAMPLER_2D ? GL_TEXTURE_BINDING_2D
                                                        : GL_TEXTURE_BINDING_CUBE_MAP,
                                  &bound);
                    EXPECT_NE(bound, 0) << Render().mShaders[slot].mName << " " << elementName
                                        << " on unit " << unit;
                }
            }
            // The loop leaves some other unit active; unit 0 is selected again for the code that
            // follows.
            glActiveTexture(GL_TEXTURE0);
            EXPECT_LE(samplers, 32) << Render().mShaders[slot].mName;
            // The lower bound shows that the loop really found the samplers; with none found, the
            // checks above would pass without testing anything.
            EXPECT_GT(samplers, 12) << Render().mShaders[slot].mName;
        }
    }
}
