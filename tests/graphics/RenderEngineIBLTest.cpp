/*
 * Checks the irradiance map, the prefiltered map and the BRDF table that RenderEngine::LoadSkybox
 * draws when a sky is made current. A fixture writes faces of known colours, loads them through
 * the engine singleton, and the tests read the resulting textures back level by level as floats.
 * Other tests sample a map in a small shader or draw a lit cube, so the maps are also seen as
 * shaders see them. The engine outlives each test, so the first fixture saves and restores the
 * skybox indices, and a test loads its own sky before it looks at the maps.
 */
#include "engine/graphics/PBRMaterial.h"
#include "engine/graphics/RenderEngine.h"
#include "engine/graphics/ShaderTable.h"
#include "engine/graphics/TextureUnits.h"
#include "tests/graphics/support/GLHarness.h"
#include "tests/graphics/support/LitScene.h"
#include "tests/graphics/support/SkyboxFixture.h"

#include <glad/gl.h>

#include <cmath>
#include <fmt/format.h>
#include <string>
#include <vector>

using namespace TolvekEngine;
using TolvekTest::EngineLogCapture;
using TolvekTest::GLTest;

namespace
{

// The channels are exact 8-bit values (51, 153 and 255), so storing the faces as bytes loses
// nothing. They also differ from one another, so swapped channels fail.
const float4 kSkyColour{0.2f, 0.6f, 1.0f, 1.0f};
// Differs from the sky colour by at least 0.6 in each of red, green and blue, so no texel can be
// near both.
const float4 kInnerColour{1.0f, 0.0f, 0.0f, 1.0f};
// Colours are compared as 8-bit values would be.
constexpr float kTolerance = 5.0f / 255.0f;

// One level of a texture's image (a cube face or a 2D texture) read back as floats.
struct Image
{
    // Width of the level in texels. The image is taken as square, so it serves as the height too.
    int mSize = 0;
    int mChannels = 0;
    // Rows follow one another from the first row GL returns, with a texel's channels side by side.
    std::vector<float> mTexels;

    // Points at the first channel of a texel. With size 32 and 3 channels, At(1, 2) is element (2
    // * 32 + 1) * 3 = 195. Coordinates are not checked, and the pointer is valid only while the
    // image lives.
    const float* At(int x, int y) const { return &mTexels[(y * mSize + x) * mChannels]; }
};

// The size comes from GL rather than from the caller, so a test can compare it with the size it
// expects. The channel count selects the format: 3 reads RGB, any other value reads RG.
Image ReadLevel(const Texture& texture, GLenum target, int level, int channels)
{
    Image image;
    image.mChannels = channels;
    texture.Bind();
    // A level without storage reports width 0, which leaves no texels. CountAway then finds
    // nothing wrong, which is why the tests compare mSize as well.
    glGetTexLevelParameteriv(target, level, GL_TEXTURE_WIDTH, &image.mSize);
    image.mTexels.resize(static_cast<std::size_t>(image.mSize) * image.mSize * channels);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // GL converts the stored format to floats here. The read uses whatever is bound to the target
    // on the active unit, so the active unit must not change between Bind and this call.
    glGetTexImage(target, level, channels == 3 ? GL_RGB : GL_RG, GL_FLOAT, image.mTexels.data());
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    // Unit 0 is made active again so that later binds do not replace a texture on another unit.
    glActiveTexture(GL_TEXTURE0);
    return image;
}

// The six face targets are consecutive enumerants in the order +X, -X, +Y, -Y, +Z, -Z, so face 2
// reads +Y.
Image ReadFace(const Texture& cubemap, int face, int level)
{
    return ReadLevel(cubemap, GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, level, 3);
}

// Each channel is judged alone and alpha is ignored. With a tolerance of about 0.0196, a wanted
// 0.6 accepts roughly 0.58 to 0.62. Three floats are read, so the two-channel BRDF table must not
// be passed here.
bool Near(const float* texel, const float4& colour)
{
    return std::abs(texel[0] - colour.x) <= kTolerance &&
           std::abs(texel[1] - colour.y) <= kTolerance &&
           std::abs(texel[2] - colour.z) <= kTolerance;
}

std::string Describe(const float* texel)
{
    return fmt::format("({}, {}, {})", texel[0], texel[1], texel[2]);
}

// How many texels of the image lie away from the colour; the first one is described.
int CountAway(const Image& image, const float4& colour, std::string& first)
{
    // The string is written only when a texel is away, so one reused across calls keeps its
    // earlier text while later images match.
    int away = 0;
    for (int y = 0; y < image.mSize; ++y)
    {
        for (int x = 0; x < image.mSize; ++x)
        {
            if (Near(image.At(x, y), colour))
                continue;
            if (away++ == 0)
                first =
                    std::to_string(x) + "," + std::to_string(y) + " " + Describe(image.At(x, y));
        }
    }
    return away;
}

// Gives each test a folder for face images and puts the engine's skybox indices back afterwards.
// Restoring them is plain assignment and redraws nothing, so the maps keep the last sky drawn.
class ImageBasedLighting : public GLTest
{
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        RenderEngine& render = RenderEngine::GetInstance();
        mSavedCurrent = render.mCurrentSkybox;
        mSavedRequested = render.mRequestedSkybox;
    }
    void TearDown() override
    {
        RenderEngine& render = RenderEngine::GetInstance();
        render.mCurrentSkybox = mSavedCurrent;
        render.mRequestedSkybox = mSavedRequested;
        GLTest::TearDown();
    }

    // A skybox of one colour, made current.
    void MakeUniformSkyCurrent(const std::string& name, int size)
    {
        // The path is kept in the fixture so that a test can load the same sky a second time.
        mPath = mFolder.WriteFaces(name, size, [](int, int, int) { return kSkyColour; });
        RenderEngine::GetInstance().LoadSkybox(mPath, true);
    }

    TolvekTest::SkyboxFixture mFolder;
    std::string mPath;
    int mSavedCurrent = -1;
    int mSavedRequested = -1;
};

// A normalised average of one colour is that colour, whatever the roughness. A texel that differs
// therefore points to weights that do not sum to one, or to a part of a face that was not drawn.
TEST_F(ImageBasedLighting, AOneColourSkyGivesThatColourInEveryMapAndLevel)
{
    MakeUniformSkyCurrent("uniform", 16);
    RenderEngine& render = RenderEngine::GetInstance();
    // Id 0 means no map was made, and reading further would say nothing useful.
    ASSERT_NE(render.mIrradianceMap.mId, 0u);
    ASSERT_NE(render.mPrefilterMap.mId, 0u);
    for (int face = 0; face < 6; ++face)
    {
        const Image irradiance = ReadFace(render.mIrradianceMap, face, 0);
        EXPECT_EQ(irradiance.mSize, 32);
        std::string first;
        EXPECT_EQ(CountAway(irradiance, kSkyColour, first), 0)
            << "irradiance face " << face << ", first at " << first;
        // The levels halve from 128 texels: 128, 64, 32, 16 and 8.
        for (int level = 0; level < 5; ++level)
        {
            const Image prefilter = ReadFace(render.mPrefilterMap, face, level);
            EXPECT_EQ(prefilter.mSize, 128 >> level) << "level " << level;
            EXPECT_EQ(CountAway(prefilter, kSkyColour, first), 0)
                << "prefilter face " << face << " level " << level << ", first at " << first;
        }
    }
}

// The +X face is outer colour with its inner half (the middle half along both axes) red.
class InnerHalfSky : public ImageBasedLighting
{
protected:
    // With 64 texels the inner half spans 16 to 47 on both axes. It is symmetric, so the row order
    // of the image does not affect what the tests expect.
    static constexpr int kSize = 64;

    // Used both to write the faces and as the expected value when they are read back.
    static float4 Texel(int face, int x, int y)
    {
        const bool inner =
            x >= kSize / 4 && x < 3 * kSize / 4 && y >= kSize / 4 && y < 3 * kSize / 4;
        return face == 0 && inner ? kInnerColour : kSkyColour;
    }

    void SetUp() override
    {
        ImageBasedLighting::SetUp();
        mPath = mFolder.WriteFaces("inner", kSize, Texel);
        RenderEngine::GetInstance().LoadSkybox(mPath, true);
    }
};

// Level 0 stands for a perfect mirror, so the face in the map should be the sky's face at twice
// the resolution. Texel t of the map shows sky texel (t + 0.5) / 2.
TEST_F(InnerHalfSky, TheMirrorLevelCapturesEachFaceExactlyToItsCorners)
{
    const Image level0 = ReadFace(RenderEngine::GetInstance().mPrefilterMap, 0, 0);
    ASSERT_EQ(level0.mSize, 128);
    // 80% of the way from the centre to each corner the view is still on the outer part; a
    // narrower capture would show the inner half there.
    const int low = 64 - 52;
    // The low coordinate is 12 and this one is 115, its mirror image in 0 to 127. They show sky
    // texels 6 and 57, both well outside the inner 16 to 47.
    const int high = 64 + 51;
    for (const auto& [x, y] : {std::pair{low, low}, {low, high}, {high, low}, {high, high}})
        EXPECT_TRUE(Near(level0.At(x, y), kSkyColour))
            << x << "," << y << " " << Describe(level0.At(x, y));
    // The inner half covers the middle of the face, and nothing around its edge.
    EXPECT_TRUE(Near(level0.At(64, 64), kInnerColour)) << Describe(level0.At(64, 64));
    // Texel 92 shows sky texel 46 and texel 36 shows 18, both just inside the inner half. Together
    // with the next check this pins the border from both sides.
    EXPECT_TRUE(Near(level0.At(64 + 28, 64 - 28), kInnerColour));
    // Texel 100 shows sky texel 50, just past the last inner one at 47.
    EXPECT_TRUE(Near(level0.At(64 + 36, 64), kSkyColour));
    // The other faces see none of it.
    const Image left = ReadFace(RenderEngine::GetInstance().mPrefilterMap, 1, 0);
    std::string first;
    EXPECT_EQ(CountAway(left, kSkyColour, first), 0) << first;
}

TEST_F(InnerHalfSky, RougherLevelsBlurTheInnerHalfFurther)
{
    RenderEngine& render = RenderEngine::GetInstance();
    // How far the centre of +X is from the inner colour, level by level.
    std::vector<float> distance;
    // Distance sums the green and blue differences. It is 0 for pure inner colour and 0.6 + 1.0 =
    // 1.6 for pure sky, so a sky share w gives 1.6w.
    for (int level = 0; level < 5; ++level)
    {
        const Image image = ReadFace(render.mPrefilterMap, 0, level);
        const float* centre = image.At(image.mSize / 2, image.mSize / 2);
        distance.push_back(std::abs(centre[1] - kInnerColour.y) +
                           std::abs(centre[2] - kInnerColour.z));
    }
    EXPECT_LT(distance[0], kTolerance);
    // A level may come out sharper than the one before by no more than the tolerance, so small
    // sampling differences do not fail the test.
    for (int level = 1; level < 5; ++level)
        EXPECT_GE(distance[level] + kTolerance, distance[level - 1]) << "level " << level;
    // A distance of 0.3 out of 1.6 means that the sky makes up about 19% of the centre.
    EXPECT_GT(distance[4], 0.3f) << "roughness 1 mixes in much of the surrounding sky";
    // The irradiance map blurs as widely: the inner half is a fraction of its hemisphere.
    const Image irradiance = ReadFace(render.mIrradianceMap, 0, 0);
    const float* centre = irradiance.At(16, 16);
    // Red is 0.2 from the sky and 1.0 from the inner half, so a share f gives 0.2 + 0.8f. The two
    // bounds accept f between about 0.06 and 0.88, which excludes both a missing and an unblurred
    // inner half.
    EXPECT_GT(centre[0], kSkyColour.x + 0.05f);
    EXPECT_LT(centre[0], 0.9f);
}

// Drawing the maps reads from the skybox's cubemap and must not write to it. Each texel is
// compared with the function that produced it.
TEST_F(InnerHalfSky, TheSkyboxKeepsItsOwnFaces)
{
    const RenderEngine& render = RenderEngine::GetInstance();
    const Texture& cubemap = render.mSkyboxes[render.mCurrentSkybox].mCubemap;
    for (int face = 0; face < 6; ++face)
    {
        const Image image = ReadFace(cubemap, face, 0);
        ASSERT_EQ(image.mSize, kSize);
        int wrong = 0;
        for (int y = 0; y < kSize; ++y)
        {
            for (int x = 0; x < kSize; ++x)
                wrong += Near(image.At(x, y), Texel(face, x, y)) ? 0 : 1;
        }
        EXPECT_EQ(wrong, 0) << "face " << face;
    }
}

// Trilinear lookups between the levels: a sampler asking for level 4 reads level 4, not the
// mirror image of level 0.
TEST_F(InnerHalfSky, LookupsReadTheLevelTheyAskFor)
{
    RenderEngine& render = RenderEngine::GetInstance();
    // The vertex stage needs no buffers: ids 0 to 3 give the corners (0,0), (1,0), (0,1) and
    // (1,1), scaled to cover clip space. The fragment stage samples straight along +X at the level
    // given by the uniform.
    TolvekTest::TestProgram program(
        "#version 330 core\n"
        "void main() { vec2 c = vec2(float(gl_VertexID & 1), float(gl_VertexID >> 1));\n"
        "gl_Position = vec4(c * 2.0 - 1.0, 0.0, 1.0); }\n",
        "#version 330 core\n"
        "uniform samplerCube prefilterMap;\n"
        "uniform float lod;\n"
        "out vec4 colour;\n"
        "void main() { colour = vec4(textureLod(prefilterMap, vec3(1.0, 0.0, 0.0), lod).rgb,"
        " 1.0); }\n");
    TolvekTest::OffscreenTarget target(4, 4);
    target.Bind();
    target.Clear({0.0f, 0.0f, 0.0f, 1.0f});
    glUseProgram(program.mProgram);
    // The sampler is pointed at the unit the map holds, not at unit 0.
    glUniform1i(glGetUniformLocation(program.mProgram, "prefilterMap"), render.mPrefilterMap.mUnit);
    render.mPrefilterMap.Bind();
    // A core profile draws nothing without a vertex array bound, even when no attributes are used.
    glBindVertexArray(render.mEmptyVertexArray);
    // Each draw covers the whole target with alpha 1, so it hides the previous one even with
    // blending on.
    const auto drawAt = [&](float lod)
    {
        glUniform1f(glGetUniformLocation(program.mProgram, "lod"), lod);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        const TolvekTest::Pixel pixel = TolvekTest::ReadPixel(1, 1);
        return float4{pixel.r / 255.0f, pixel.g / 255.0f, pixel.b / 255.0f, 1.0f};
    };
    const float4 mirror = drawAt(0.0f);
    const float4 rough = drawAt(4.0f);
    // With trilinear filtering, 2.5 mixes levels 2 and 3 in equal parts.
    const float4 between = drawAt(2.5f);
    glBindVertexArray(0);
    glUseProgram(0);
    glActiveTexture(GL_TEXTURE0);

    // Level 4 is 8 texels wide, so +X falls on the corner between texels 3 and 4. A match with
    // either diagonal neighbour is accepted.
    const Image level4 = ReadFace(render.mPrefilterMap, 0, 4);
    EXPECT_TRUE(Near(&mirror.x, kInnerColour));
    EXPECT_TRUE(Near(level4.At(4, 4), rough) || Near(level4.At(3, 3), rough))
        << Describe(&rough.x) << " against level 4's " << Describe(level4.At(4, 4));
    // Green is 0 in the inner half and 0.6 in the sky, so it measures how much sky was blurred in.
    // A lookup that fell back to level 0 would give no rise.
    EXPECT_GT(rough.y, mirror.y + 0.2f);
    // Halfway between levels 2 and 3 lies between the mirror and the roughest.
    EXPECT_GT(between.y, mirror.y);
    EXPECT_LT(between.y, rough.y + kTolerance);
}

// The first channel scales a surface's base reflectance and the second is added to it, so their
// sum is what a surface with base reflectance 1 returns.
TEST_F(ImageBasedLighting, TheBrdfTableFillsItsTargetAndIsDrawnOnce)
{
    MakeUniformSkyCurrent("brdf", 4);
    RenderEngine& render = RenderEngine::GetInstance();
    ASSERT_NE(render.mBrdfLut.mId, 0u);
    const Image table = ReadLevel(render.mBrdfLut, GL_TEXTURE_2D, 0, 2);
    // ASSERT stops here on another size, because the indices below are fixed for 1024 texels.
    ASSERT_EQ(table.mSize, 1024);
    // n.v grows to the right, roughness upwards: a smooth surface seen head-on reflects all.
    const float* headOn = table.At(1023, 0);
    EXPECT_NEAR(headOn[0], 1.0f, 0.02f);
    EXPECT_NEAR(headOn[1], 0.0f, 0.02f);
    // Grazing on a smooth surface the Fresnel term takes everything.
    const float* grazing = table.At(0, 0);
    EXPECT_LT(grazing[0], 0.1f);
    EXPECT_GT(grazing[1], 0.5f);
    // Rough surfaces reflect less head-on; the table reaches its top row.
    const float* rough = table.At(1023, 1023);
    EXPECT_LT(rough[0] + rough[1], headOn[0] + headOn[1] - 0.1f);
    // A row that was never drawn would read as zero and fail this bound.
    EXPECT_GT(rough[0] + rough[1], 0.1f);
    const float* corner = table.At(0, 1023);
    EXPECT_GT(corner[0] + corner[1], 0.0f) << "the table's top-left corner is drawn";

    // The id and the unit are both kept, since a redraw could reuse one of them and change the
    // other.
    const unsigned brdf = render.mBrdfLut.mId;
    const int unit = render.mBrdfLut.mUnit;
    render.LoadSkybox(mPath, true);
    EXPECT_EQ(render.mBrdfLut.mId, brdf) << "no skybox changes the table";
    EXPECT_EQ(render.mBrdfLut.mUnit, unit);
}

// Each load replaces both maps. Eight rounds would show a unit lost per load, as the number in use
// must stay at its value after the first sky.
TEST_F(ImageBasedLighting, MakingASkyboxCurrentAgainRedrawsOnOtherUnitsWithinABound)
{
    MakeUniformSkyCurrent("again", 4);
    RenderEngine& render = RenderEngine::GetInstance();
    const TextureUnits& units = TextureUnits::Global();
    const int used = units.InUse();
    for (int round = 0; round < 8; ++round)
    {
        // Copies, because the load replaces the members and the old ids and units are needed
        // afterwards.
        const Texture before[2] = {render.mIrradianceMap, render.mPrefilterMap};
        render.LoadSkybox(mPath, true);
        const Texture after[2] = {render.mIrradianceMap, render.mPrefilterMap};
        for (int map = 0; map < 2; ++map)
        {
            // Drawn beside the old map, so on another unit; the old map and unit are gone.
            EXPECT_NE(after[map].mUnit, before[map].mUnit) << "round " << round;
            EXPECT_TRUE(units.IsTaken(after[map].mUnit));
            EXPECT_GE(after[map].mUnit, units.RangeBegin(TextureUnits::Kind::Cubemap));
            // GL may hand a deleted name out again, so an old id that is still a texture counts as
            // a leak only when neither new map has it.
            EXPECT_FALSE(glIsTexture(before[map].mId) && before[map].mId != after[0].mId &&
                         before[map].mId != after[1].mId)
                << "the old map is deleted";
        }
        EXPECT_EQ(units.InUse(), used) << "round " << round;
    }
}

TEST_F(ImageBasedLighting, OnlyASkyboxMadeCurrentChangesTheMaps)
{
    MakeUniformSkyCurrent("current", 4);
    RenderEngine& render = RenderEngine::GetInstance();
    const unsigned irradiance = render.mIrradianceMap.mId;
    const unsigned prefilter = render.mPrefilterMap.mId;

    const std::string other =
        mFolder.WriteFaces("other", 4, [](int, int, int) { return kInnerColour; });
    // Loading without making current must leave both maps alone.
    render.LoadSkybox(other, false);
    EXPECT_EQ(render.mIrradianceMap.mId, irradiance);
    EXPECT_EQ(render.mPrefilterMap.mId, prefilter);

    // A skybox that lacks a face never becomes current, so nothing is drawn from it.
    const std::string broken = mFolder.Write("broken", true);
    EngineLogCapture log;
    render.LoadSkybox(broken, true);
    EXPECT_EQ(render.mPrefilterMap.mId, prefilter);

    // This sky was loaded before without being made current. Making it current now must still draw
    // new maps.
    render.LoadSkybox(other, true);
    EXPECT_NE(render.mPrefilterMap.mId, prefilter);
    const Image face = ReadFace(render.mPrefilterMap, 2, 3);
    EXPECT_TRUE(Near(face.At(2, 2), kInnerColour)) << Describe(face.At(2, 2));
}

// Each of the two programs is made unusable in turn. A failed precompute must leave both maps in
// place, even when only one of the programs is at fault, and must keep no texture unit.
TEST_F(ImageBasedLighting, AProgramThatDidNotLinkKeepsThePreviousMaps)
{
    MakeUniformSkyCurrent("kept", 4);
    RenderEngine& render = RenderEngine::GetInstance();
    const unsigned irradiance = render.mIrradianceMap.mId;
    const unsigned prefilter = render.mPrefilterMap.mId;
    const int used = TextureUnits::Global().InUse();
    for (int slot : {kShaderIrradiance, kShaderPrefilter})
    {
        Shader& shader = render.mShaders[slot];
        // Clearing the flag imitates a failed link while the GL program stays intact. It is set
        // again right after the load, so the next round has only its own program unusable.
        shader.mLinked = false;
        EngineLogCapture log;
        render.LoadSkybox(mPath, true);
        shader.mLinked = true;
        EXPECT_EQ(log.Count(spdlog::level::err,
                            "RenderEngine::PrecomputeIBL (PROGRAM NOT USABLE): " + shader.mName),
                  1);
        EXPECT_EQ(render.mIrradianceMap.mId, irradiance);
        EXPECT_EQ(render.mPrefilterMap.mId, prefilter);
        EXPECT_EQ(TextureUnits::Global().InUse(), used);
    }
}

// The lit pass takes its ambient light from the maps: a cube with no light near it, seen
// head-on, under a sky of one colour.
class AmbientFromTheSky : public TolvekTest::LitScene
{
protected:
    // Writes the sky but does not load it, so each test decides when it becomes current.
    void SetUp() override
    {
        LitScene::SetUp();
        mPath = mFolder.WriteFaces("ambient", 4, [](int, int, int) { return kSkyColour; });
        PlaceCamera({0, 0, 0}, 0.0f);
    }

    // The centre pixel of the cube at (5, 0, 0) with a PBR material.
    TolvekTest::Pixel CubeWith(const std::string& id, float metallic, float roughness)
    {
        auto material = std::make_shared<PBRMaterial>(id);
        material->mAlbedo = {1, 1, 1};
        material->mMetallic = metallic;
        material->mRoughness = roughness;
        // Full ambient occlusion factor, so none of the sky's light is held back.
        material->mAo = 1.0f;
        AddMaterial(material);
        const int cube = AddCube({5, 0, 0}, id);
        Draw();
        const TolvekTest::Pixel pixel =
            TolvekTest::ReadPixel(TolvekTest::kHarnessWidth / 2, TolvekTest::kHarnessHeight / 2);
        // Removed once the pixel has been read, as the next call puts its cube in the same place.
        Registry().DestroyEntity(cube);
        return pixel;
    }

    TolvekTest::SkyboxFixture mFolder;
    std::string mPath;
};

// A smooth metal shows the prefiltered map, a matte non-metal mainly the irradiance map, and the
// rough metal the prefiltered map's blurred end. Margins are compared rather than exact colours,
// since shading lies between sky and pixel.
TEST_F(AmbientFromTheSky, MirrorsReflectAndRoughSurfacesDiffuseTheSkysColour)
{
    Render().LoadSkybox(mPath, true);
    const struct
    {
        const char* id;
        float metallic;
        float roughness;
    } cases[] = {{"test-ibl-mirror", 1.0f, 0.0f},
                 {"test-ibl-rough-metal", 1.0f, 1.0f},
                 {"test-ibl-matte", 0.0f, 1.0f}};
    for (const auto& c : cases)
    {
        const TolvekTest::Pixel pixel = CubeWith(c.id, c.metallic, c.roughness);
        // The sky is blue-green with little red, and the lit colour keeps that order.
        EXPECT_GT(pixel.b, 40) << c.id;
        EXPECT_GT(pixel.b, pixel.g + 10) << c.id;
        EXPECT_GT(pixel.g, pixel.r + 20) << c.id;
    }
}

TEST_F(AmbientFromTheSky, WithoutACurrentSkyboxThereIsNoAmbientLight)
{
    Render().LoadSkybox(mPath, true);
    // The maps still hold the bright sky at this point. Only the index says that there is no
    // current skybox, and the lit pass has to honour it.
    Render().mCurrentSkybox = -1;
    for (const auto& [id, metallic] :
         {std::pair{"test-ibl-dark-mirror", 1.0f}, {"test-ibl-dark-matte", 0.0f}})
    {
        // Pairs metallic 1 with roughness 0 and metallic 0 with roughness 1, so both the reflected
        // and the diffuse part must go dark.
        const TolvekTest::Pixel pixel = CubeWith(id, metallic, metallic > 0.5f ? 0.0f : 1.0f);
        EXPECT_LE(pixel.r + pixel.g + pixel.b, 3 * TolvekTest::kPixelTolerance) << id;
    }
}

} // namespace
