// Textures on the GPU: what a sampler reads from each kind of file, and the units textures
// live on.

#include "engine/graphics/Texture.h"
#include "engine/graphics/TextureUnits.h"
#include "engine/graphics/assets/ResourceManager.h"
#include "tests/graphics/support/GLHarness.h"
#include "tests/graphics/textures/TextureFileBytes.h"
#include "tests/support/ShellSupport.h"

#include <glad/gl.h>

using namespace TolvekEngine;
using namespace TolvekTest;

namespace
{

// Positions go to clip space with no matrix, so the quad's own coordinates decide what part of the
// target it covers. The two locations have to match the attributes the quad feeds, since no test
// here looks them up by name.
constexpr const char* kVertex = R"(#version 330 core
layout(location = 4) in vec3 aPosition;
layout(location = 6) in vec2 aTexCoords;
out vec2 vTexCoords;
out vec3 vDirection;
void main()
{
    vTexCoords = aTexCoords;
    vDirection = vec3(aPosition.xy, 1.0);
    gl_Position = vec4(aPosition, 1.0);
})";

constexpr const char* kSample2D = R"(#version 330 core
uniform sampler2D image;
in vec2 vTexCoords;
out vec4 color;
void main() { color = texture(image, vTexCoords); })";

// The direction is a uniform, not a varying, so every fragment of a draw reads the same spot of
// the cube and the whole quad takes one colour. Looking at six faces therefore takes six draws.
constexpr const char* kSampleCube = R"(#version 330 core
uniform samplerCube cube;
uniform vec3 direction;
out vec4 color;
void main() { color = texture(cube, direction); })";

// Each test writes small image files into a temporary directory or creates empty float textures,
// loads them through Texture, and checks either the pixels of a drawn quad or the units and log
// lines left behind.
class TexturePixels : public GLTest
{
protected:
    void SetUp() override
    {
        // The base fixture is set up before anything else and torn down after everything else, so
        // the target and the quad live entirely between the two.
        GLTest::SetUp();
        // Textures the resource tests left behind would hold units.
        ResourceManager::GetInstance().Clear();
        mTarget = std::make_unique<OffscreenTarget>();
        // Blue is what a draw that produced nothing would leave, and the centre checks of the one,
        // two and four channel files would then fail.
        mTarget->Clear({0.0f, 0.0f, 1.0f, 1.0f});
        mQuad = std::make_unique<TestQuad3D>();
        // Alpha is read back as stored, not blended into the target.
        glDisable(GL_BLEND);
    }
    void TearDown() override
    {
        // Blending is state of the GL context and outlives the fixture, so it has to be switched
        // back on for whatever runs next.
        glEnable(GL_BLEND);
        // Reset by hand, because the members' own destructors would run only after the base
        // TearDown.
        mQuad.reset();
        mTarget.reset();
        GLTest::TearDown();
    }

    std::string Write(const std::string& name, const std::string& bytes)
    {
        return mDir.Write(name, bytes).string();
    }

    // No texture is bound here: the sampler is only pointed at the texture's unit, and the draw
    // relies on the load having left the texture bound there. A load that bound it elsewhere would
    // show up as wrong pixels.
    void Draw2D(const Texture& texture)
    {
        TestProgram program(kVertex, kSample2D);
        // glUniform1i writes to the program in use, so this has to come before the sampler is set.
        glUseProgram(program.mProgram);
        glUniform1i(glGetUniformLocation(program.mProgram, "image"), texture.mUnit);
        mQuad->Draw();
        glUseProgram(0);
    }

    TempDir mDir;
    std::unique_ptr<OffscreenTarget> mTarget;
    std::unique_ptr<TestQuad3D> mQuad;
};

TEST_F(TexturePixels, EachTexelOfAnRgbFileLandsInItsQuadrant)
{
    Texture texture;
    // Two RGB pixels make a row of 6 bytes, which is not a multiple of 4, GL's default unpack
    // alignment. The second row reads back as blue and white only if the upload allows for that.
    texture.LoadFromFile(Write("quad.texture", TextureFileBytes(2, 2, 3,
                                                                {255, 0, 0, 0, 255, 0, // first row
                                                                 0, 0, 255, 255, 255, 255})));
    ASSERT_NE(texture.mId, 0u);
    EXPECT_EQ(texture.mTarget, static_cast<unsigned>(GL_TEXTURE_2D));
    EXPECT_EQ(texture.mWidth, 2);
    EXPECT_EQ(texture.mHeight, 2);
    Draw2D(texture);
    // The file's first pixel is where uv (0, 0) is sampled: the bottom-left quadrant.
    ExpectPixelNear(40, 30, {1, 0, 0, 1});
    // The four points are the centres of the quadrants around (80, 60), close to the texel
    // centres, so a linear filter would mix in next to nothing of the neighbours.
    ExpectPixelNear(120, 30, {0, 1, 0, 1});
    ExpectPixelNear(40, 90, {0, 0, 1, 1});
    ExpectPixelNear(120, 90, {1, 1, 1, 1});
    texture.Release();
}

TEST_F(TexturePixels, OneAndTwoChannelFiles)
{
    Texture red;
    // A single channel arrives as red alone: green and blue read 0 and alpha reads 1, the values
    // GL fills in for missing channels.
    red.LoadFromFile(Write("red.texture", TextureFileBytes(1, 1, 1, {200})));
    Draw2D(red);
    ExpectPixelNear(80, 60, {200 / 255.0f, 0, 0, 1}, true);
    red.Release();

    Texture greyAlpha;
    // The first channel is expected in red, green and blue and the second in alpha, so {100, 50}
    // reads as (100, 100, 100, 50). A plain two-channel texture without a swizzle would read (100,
    // 50, 0, 255) instead.
    greyAlpha.LoadFromFile(Write("ga.texture", TextureFileBytes(1, 1, 2, {100, 50})));
    Draw2D(greyAlpha);
    ExpectPixelNear(80, 60, {100 / 255.0f, 100 / 255.0f, 100 / 255.0f, 50 / 255.0f}, true);
    greyAlpha.Release();

    Texture rgba;
    // Four different values, so that any swap of channels shows.
    rgba.LoadFromFile(Write("rgba.texture", TextureFileBytes(1, 1, 4, {10, 20, 30, 40})));
    Draw2D(rgba);
    ExpectPixelNear(80, 60, {10 / 255.0f, 20 / 255.0f, 30 / 255.0f, 40 / 255.0f}, true);
    rgba.Release();
}

TEST_F(TexturePixels, EachCubeFaceIsSeenThroughACubeSampler)
{
    // No two faces share a colour, so a file uploaded to the wrong face cannot pass.
    const unsigned char colors[6][3] = {{255, 0, 0},   {0, 255, 0},   {0, 0, 255},
                                        {255, 255, 0}, {0, 255, 255}, {255, 0, 255}};
    std::vector<std::string> faces;
    for (int i = 0; i < 6; ++i)
        faces.push_back(
            Write("face" + std::to_string(i) + ".texture",
                  TextureFileBytes(1, 1, 3, {colors[i][0], colors[i][1], colors[i][2]})));
    Texture cube;
    cube.LoadCubemap(faces);
    ASSERT_NE(cube.mId, 0u);
    EXPECT_EQ(cube.mTarget, static_cast<unsigned>(GL_TEXTURE_CUBE_MAP));

    TestProgram program(kVertex, kSampleCube);
    glUseProgram(program.mProgram);
    glUniform1i(glGetUniformLocation(program.mProgram, "cube"), cube.mUnit);
    // The axes follow GL's face order, +X, -X, +Y, -Y, +Z, -Z, so path i of the list has to end up
    // on face i.
    const float3 directions[6] = {{1, 0, 0},  {-1, 0, 0}, {0, 1, 0},
                                  {0, -1, 0}, {0, 0, 1},  {0, 0, -1}};
    for (int i = 0; i < 6; ++i)
    {
        SCOPED_TRACE(i);
        // This needs the program to be still in use from before the loop; only the direction
        // changes between draws.
        glUniform3f(glGetUniformLocation(program.mProgram, "direction"), directions[i].x,
                    directions[i].y, directions[i].z);
        mQuad->Draw();
        ExpectPixelNear(80, 60,
                        {colors[i][0] / 255.0f, colors[i][1] / 255.0f, colors[i][2] / 255.0f, 1});
    }
    glUseProgram(0);

    // Bind leaves the cube's unit active.
    cube.Bind();
    GLint active = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
    // GL reports the active unit as an enum counted from GL_TEXTURE0, hence the sum.
    EXPECT_EQ(active, GL_TEXTURE0 + cube.mUnit);
    // Back to unit 0, so that later binds do not land on the cube's unit.
    glActiveTexture(GL_TEXTURE0);
    cube.Release();
}

TEST_F(TexturePixels, AMissingCubeFaceIsLoggedAndTheOthersLoad)
{
    std::vector<std::string> faces;
    // Path 2 names a file that is never written; the other five are valid green faces.
    for (int i = 0; i < 6; ++i)
        faces.push_back(i == 2 ? (mDir.Path() / "missing.texture").string()
                               : Write("f" + std::to_string(i) + ".texture",
                                       TextureFileBytes(1, 1, 3, {0, 255, 0})));
    EngineLogCapture log;
    Texture cube;
    cube.LoadCubemap(faces);
    ASSERT_NE(cube.mId, 0u);
    // One bad face does not undo the cube map: it keeps both its GL name and its unit.
    EXPECT_TRUE(TextureUnits::Global().IsTaken(cube.mUnit));
    // The missing face is reported twice, once by each of two messages, and each must appear
    // exactly once.
    EXPECT_EQ(log.Count(spdlog::level::err, "ERROR::TEXTURE::TEXTURE_LOADING_FAILED: " + faces[2]),
              1);
    EXPECT_EQ(log.Count(spdlog::level::err, "Cubemap texture failed to load at path: " + faces[2]),
              1);
    EXPECT_EQ(log.Count(spdlog::level::info, "Loading Cubemap Textures"), 1);
    // Face 5 comes after the missing one, so this line shows that the loop went on past the
    // failure.
    EXPECT_EQ(log.Count(spdlog::level::info, "Loading Cubemap Texture: " + faces[5]), 1);
    cube.Release();

    // A list that is not six paths changes nothing.
    faces.pop_back();
    cube.LoadCubemap(faces);
    // The cube was released just above, so an id of 0 means the call with five paths created
    // nothing.
    EXPECT_EQ(cube.mId, 0u);
}

TEST_F(TexturePixels, AFailedLoadLeavesNoTextureAndNoUnit)
{
    // Counts are compared with this starting value instead of 0, because start-up textures may
    // hold units of their own.
    const int before = TextureUnits::Global().InUse();
    const std::string missing = (mDir.Path() / "missing.texture").string();
    EngineLogCapture log;
    Texture texture;
    texture.LoadFromFile(missing);
    EXPECT_EQ(texture.mId, 0u);
    EXPECT_EQ(texture.mUnit, 0);
    EXPECT_EQ(TextureUnits::Global().InUse(), before);
    // An ASSERT, since the checks below index the three lines directly. Their order matters too:
    // the file reader's message comes first, then the two from the texture.
    ASSERT_EQ(log.Lines().size(), 3u);
    EXPECT_EQ(log.Lines()[0].mText, "AssetHelper::LoadTexture (UNABLE TO LOAD FILE): " + missing);
    EXPECT_EQ(log.Lines()[1].mText, "ERROR::TEXTURE::TEXTURE_LOADING_FAILED: " + missing);
    EXPECT_EQ(log.Lines()[2].mText, "ERROR::TEXTURE::EMPTY_DATA: " + missing);

    // A loaded texture that is reloaded from a bad file is deleted, its unit given back.
    texture.LoadFromFile(Write("ok.texture", TextureFileBytes(1, 1, 1, {1})));
    ASSERT_NE(texture.mId, 0u);
    // The file exists but describes a 0 by 0 image without pixel data.
    texture.LoadFromFile(Write("empty.texture", TextureFileBytes(0, 0, 4, {})));
    EXPECT_EQ(texture.mId, 0u);
    EXPECT_EQ(TextureUnits::Global().InUse(), before);

    // Wider than the driver takes: refused before any upload.
    GLint maximum = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maximum);
    // One row of one channel keeps the file small even at the driver's limit: a maximum of 16384
    // needs just 16385 pixel bytes.
    texture.LoadFromFile(
        Write("wide.texture",
              TextureFileBytes(maximum + 1, 1, 1, std::vector<unsigned char>(maximum + 1, 7))));
    EXPECT_EQ(texture.mId, 0u);
    EXPECT_TRUE(log.Contains("ERROR::TEXTURE::TOO_LARGE"));
}

TEST_F(TexturePixels, UnitsFollowCreationOrderAndComeBack)
{
    auto& units = TextureUnits::Global();
    // Start-up's own textures (the default skybox's cube map, the BRDF table) keep their
    // units; the 2D units above them are free.
    const int baseline = units.InUse();
    int first = units.RangeBegin(TextureUnits::Kind::Texture2D);
    while (units.IsTaken(first))
        ++first;
    const std::string file = Write("one.texture", TextureFileBytes(1, 1, 3, {1, 2, 3}));
    Texture a;
    Texture b;
    Texture c;
    a.LoadFromFile(file);
    b.LoadFromFile(file);
    // A texture created without a file draws from the same 2D range as the loaded ones.
    c.CreateFloat2D(GL_RG16F, GL_RG, 4, 4);
    EXPECT_EQ(a.mUnit, first);
    EXPECT_EQ(b.mUnit, first + 1);
    EXPECT_EQ(c.mUnit, first + 2);

    // A reload keeps the texture's unit; a freed unit is the next one handed out.
    b.LoadFromFile(file);
    EXPECT_EQ(b.mUnit, first + 1);
    a.Release();
    Texture d;
    // At this point b and c still hold first + 1 and first + 2, so the lowest free unit is the one
    // a gave back.
    d.LoadFromFile(file);
    EXPECT_EQ(d.mUnit, first);

    // Cube maps come from their own range, never a 2D unit.
    Texture cube;
    cube.CreateFloatCubemap(GL_RGB16F, GL_RGB, 8, 8);
    Texture depth;
    depth.CreateFloatCubemap(GL_DEPTH_COMPONENT, GL_DEPTH_COMPONENT, 8, 8);
    // The lowest cube unit the start-up left free (the default skybox holds one).
    EXPECT_GE(cube.mUnit, units.RangeBegin(TextureUnits::Kind::Cubemap));
    // The baseline counts units of both kinds, so it is an upper bound on the cube units already
    // taken: with 2 in use, the cube can be at most 2 above the start of its range.
    EXPECT_LE(cube.mUnit, units.RangeBegin(TextureUnits::Kind::Cubemap) + baseline);
    EXPECT_EQ(depth.mUnit, cube.mUnit + 1);
    // A record that changes kind moves to the other range.
    c.CreateFloatCubemap(GL_RGB16F, GL_RGB, 8, 8);
    // The cube and depth maps hold the two units before it. The old 2D unit of c must have been
    // given back as well, or the final count would be one too high.
    EXPECT_EQ(c.mUnit, cube.mUnit + 2);
    // The texture a is absent because it was released earlier.
    for (Texture* t : {&b, &c, &d, &cube, &depth})
        t->Release();
    EXPECT_EQ(units.InUse(), baseline);
}

TEST_F(TexturePixels, ManyTexturesStayInsideTheirRanges)
{
    auto& units = TextureUnits::Global();
    const int baseline = units.InUse();
    const std::string file = Write("one.texture", TextureFileBytes(1, 1, 1, {9}));
    // Far more rounds than there are units in a range would expose a unit lost per round, as the
    // range would run out.
    for (int i = 0; i < 1000; ++i)
    {
        Texture flat;
        Texture cube;
        flat.LoadFromFile(file);
        cube.CreateFloatCubemap(GL_RGB16F, GL_RGB, 2, 2);
        ASSERT_GE(flat.mUnit, units.RangeBegin(TextureUnits::Kind::Texture2D));
        ASSERT_LT(flat.mUnit, units.RangeEnd(TextureUnits::Kind::Texture2D));
        ASSERT_GE(cube.mUnit, units.RangeBegin(TextureUnits::Kind::Cubemap));
        ASSERT_LT(cube.mUnit, units.RangeEnd(TextureUnits::Kind::Cubemap));
        flat.Release();
        cube.Release();
    }
    EXPECT_EQ(units.InUse(), baseline);

    // A full range refuses with an error and leaves the record empty.
    std::vector<Texture> all(units.RangeEnd(TextureUnits::Kind::Cubemap) -
                             units.RangeBegin(TextureUnits::Kind::Cubemap));
    // Start-up may hold a cube unit already, so the last of these may itself be refused. The log
    // capture begins after the loop, so the error it sees belongs to the extra texture.
    for (Texture& t : all)
        t.CreateFloatCubemap(GL_RGB16F, GL_RGB, 2, 2);
    EngineLogCapture log;
    Texture refused;
    refused.CreateFloatCubemap(GL_RGB16F, GL_RGB, 2, 2);
    EXPECT_EQ(refused.mId, 0u);
    EXPECT_TRUE(log.Contains("ERROR::TEXTURE::NO_FREE_TEXTURE_UNIT"));
    for (Texture& t : all)
        t.Release();
}

TEST_F(TexturePixels, ReleasingAResourceFreesItsTexture)
{
    int status = -1;
    const int baseline = TextureUnits::Global().InUse();
    const std::string file = Write("shared.texture", TextureFileBytes(1, 1, 1, {3}));
    ASSERT_TRUE(ResourceManager::GetInstance().AddTexture(status, file, "", ""));
    // The resource was added by its full path but is looked up by its file name alone.
    auto resource = ResourceManager::GetInstance().Get<ResTexture>("shared.texture");
    resource->mTexture.LoadFromFile(resource->GetPath());
    // The GL name is copied out, as the record that holds it will be gone by the time it is
    // checked.
    const unsigned name = resource->mTexture.mId;
    ASSERT_NE(name, 0u);
    // This handle has to go first: while it is held, the resource and its texture could outlive
    // the manager's release.
    resource.reset();
    ResourceManager::GetInstance().Release("shared.texture");
    EXPECT_FALSE(glIsTexture(name));
    EXPECT_EQ(TextureUnits::Global().InUse(), baseline);
}

} // namespace
