/*
 * Checks the shadow maps of directional, point and spot lights: their matrices, their GL objects
 * and the texture units they occupy. Lights are entities in the shared registry; a shadow pass
 * gives each active casting light a record in the render engine, keyed by entity, and
 * BindShadowMaps then hands those records to a lit program. Matrices are judged mostly by where
 * known world points land. Since registry and render engine are singletons, the fixture empties
 * both around each test, and a small directional record must be put in place before the first
 * pass.
 */
#include "engine/graphics/ShadowMaps.h"
#include "engine/core/SceneManager.h"
#include "engine/core/components/LightComponent.h"
#include "engine/core/components/Transform.h"
#include "engine/core/ecs/ECSWorld.h"
#include "engine/core/math/VectorOps.h"
#include "engine/graphics/RenderEngine.h"
#include "engine/graphics/ShaderTable.h"
#include "engine/graphics/TextureUnits.h"
#include "tests/graphics/support/GLHarness.h"
#include "tests/support/EngineLogCapture.h"
#include "tests/support/EngineState.h"
#include "tests/support/ShellSupport.h"

#include <glad/gl.h>

#include <array>
#include <cmath>
#include <string>

using namespace TolvekEngine;
using TolvekTest::GLTest;

namespace
{

// The values are the selected indices that light components store, and the scene text further down
// uses the same numbers, so they cannot be reordered freely.
enum LightType
{
    kPoint = 0,
    kDirectional = 1,
    kSpot = 2
};

RenderEngine& Render()
{
    return RenderEngine::GetInstance();
}

EntityRegistry& Registry()
{
    return ECSWorld::GetInstance().mRegistry;
}

// Where a world point lands in normalised device coordinates through a light-space matrix.
float3 Project(const float4x4& m, const float3& p)
{
    // Multiplies by the point with w = 1, so column 3 adds the translation, then divides by w.
    // Points in the eye plane of a perspective matrix give w = 0 and must be avoided. A point
    // behind the eye has a negative w: 10 units behind, with near 0.1 and far 1000, z is -10.202 /
    // -10 = 1.02, which is outside the volume.
    float clip[4];
    for (int r = 0; r < 4; ++r)
        clip[r] = m.At(r, 0) * p.x + m.At(r, 1) * p.y + m.At(r, 2) * p.z + m.At(r, 3);
    return {clip[0] / clip[3], clip[1] / clip[3], clip[2] / clip[3]};
}

float4x4 UniformMatrix(unsigned program, const std::string& name)
{
    // The query names its program, which need not be in use. A missing uniform is reported as a
    // failure but does not stop the test, and the matrix then keeps its initial contents.
    float4x4 m;
    const GLint location = glGetUniformLocation(program, name.c_str());
    EXPECT_NE(location, -1) << name;
    glGetUniformfv(program, location, m.Data());
    return m;
}

int UniformInt(unsigned program, const std::string& name)
{
    // The odd start value makes a query that wrote nothing stand out from a real unit number.
    // Samplers are read this way too, as their value is the integer index of a texture unit.
    GLint value = -12345;
    const GLint location = glGetUniformLocation(program, name.c_str());
    EXPECT_NE(location, -1) << name;
    glGetUniformiv(program, location, &value);
    return value;
}

// A tolerance of 0 demands exact equality, as the light position test does for a value that is
// uploaded without arithmetic.
void ExpectNear(const float3& actual, const float3& expected, float tolerance, const char* what)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

// Elements are numbered in storage order, column by column, so a failure at element 14 concerns
// column 3, row 2.
void ExpectMatrixNear(const float4x4& actual, const float4x4& expected)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(actual.Data()[i], expected.Data()[i], 1e-5f) << "element " << i;
}

// A lit-side program that reads every shadow sampler and matrix, so none of them is
// optimised away: BindShadowMaps is checked against it, independent of the lit programs.
const char* kSamplerVertex = R"(#version 330 core
void main() { gl_Position = vec4(0.0, 0.0, 0.0, 1.0); }
)";
// GLSL 3.30 allows sampler arrays to be indexed only by constant expressions, so the macro is
// expanded for 0 to 3 where a loop would not be valid.
const char* kSamplerFragment = R"(#version 330 core
uniform sampler2D dirShadow[4];
uniform sampler2D spotShadow[4];
uniform samplerCube pointShadow[4];
uniform mat4 u_dirLightSpaceMatrix[4];
uniform mat4 u_spotLightSpaceMatrix[4];
out vec4 colour;
#define READ(i) (texture(dirShadow[i], vec2(0.5)) + texture(spotShadow[i], vec2(0.5)) + \
                 texture(pointShadow[i], vec3(1.0)) + u_dirLightSpaceMatrix[i][0] + \
                 u_spotLightSpaceMatrix[i][0])
void main()
{
    colour = READ(0) + READ(1) + READ(2) + READ(3);
}
)";

// An empty world of lights with no shadow maps; each test ends with the maps cleared again.
class ShadowMaps : public GLTest
{
protected:
    // The base set-up comes first because clearing the lights works on GL objects. Component types
    // are registered before a test adds a component.
    void SetUp() override
    {
        GLTest::SetUp();
        TolvekTest::RegisterTypesOnce();
        Registry().ClearEntities();
        Render().ClearSceneLights();
    }
    // Clearing the lights deletes their framebuffers and textures, so it has to happen before the
    // base class is torn down. The framebuffer binding and viewport are reset because shadow
    // passes draw into targets of other sizes.
    void TearDown() override
    {
        Render().ClearSceneLights();
        Registry().ClearEntities();
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        Render().ResetViewport();
        GLTest::TearDown();
    }

    // Returns the entity number, which is also the key of the light's record in the shadow map
    // sets. The active flag is left at its default, and the tests depend on that default being
    // true.
    static int AddLight(int type, const float3& position, const float3& direction, bool shadow)
    {
        const int entity = Registry().CreateEntity();
        Registry().AddComponent<Transform>(entity);
        Registry().GetComponent<Transform>(entity).mPosition = position;
        Registry().AddComponent<LightComponent>(entity);
        LightComponent& light = Light(entity);
        light.lightTypeEnum.mSelectedIndex = type;
        light.direction = direction;
        light.generateShadow = shadow;
        return entity;
    }

    static LightComponent& Light(int entity)
    {
        return Registry().GetComponent<LightComponent>(entity);
    }

    // A directional record of a size a test can afford, in place before the light's first
    // shadow frame.
    static DirShadowMap& SmallDirRecord(int entity)
    {
        // The size is set before Init, which allocates the storage. The record stored in the set
        // is a copy carrying the same GL names, so it is the one to be released. An existing
        // record would make emplace do nothing and strand the new objects, which is why this goes
        // before the first pass. At 1024 a side the map has 1/64 of the texels of the 8192
        // default.
        DirShadowMap map;
        map.mWidth = 1024;
        map.mHeight = 1024;
        EXPECT_TRUE(map.Init());
        return Render().mLights.mDirShadowMaps.emplace(entity, map).first->second;
    }

    static void RenderShadows()
    {
        // Front faces are culled only while the depth maps are drawn. Going back to culling back
        // faces keeps later draws from losing their visible side.
        glCullFace(GL_FRONT);
        Render().RenderShadowMaps(0);
        glCullFace(GL_BACK);
    }

    static const Shader& Program(int slot) { return Render().mShaders[slot]; }
};

TEST_F(ShadowMaps, DirectionalLightSpaceIsTheOrthographicBoxSeenAlongTheLight)
{
    // Looking down -z from the origin the view is the identity: the matrix is the projection.
    const int ahead = AddLight(kDirectional, {0, 0, 0}, {0, 0, -1}, true);
    SmallDirRecord(ahead);
    RenderShadows();
    float4x4 box;
    // Clears each column first, so that only the five elements set below are non-zero.
    for (auto& column : box.mColumns)
        column = {0, 0, 0, 0};
    // 0.002 is 2 / 1000, a box reaching 500 to each side. With near 0.1 and far 1000 the depth
    // scale is -2 / 999.9 = -0.0020002 and the offset is -1000.1 / 999.9 = -1.0002.
    box[0][0] = 0.002f;
    box[1][1] = 0.002f;
    box[2][2] = -0.0020002f;
    box[3][2] = -1.0002f;
    box[3][3] = 1.0f;
    // A program keeps its last uploaded uniform values, so the matrix can be read after the pass.
    // With a single directional light it must be the one stored in that light's record.
    const float4x4 uploaded =
        UniformMatrix(Program(kShaderDirShadow).mProgram, "u_dirLightSpaceMatrix");
    ExpectMatrixNear(uploaded, box);
    ExpectMatrixNear(Render().mLights.mDirShadowMaps.at(ahead).mLightSpace, box);
    TolvekTest::ExpectNoGLError();
}

// A view needs an up vector that is not parallel to its direction. World y fails for a light
// pointing straight down, so the two cases pin which up vector is chosen on either side of that
// switch.
TEST_F(ShadowMaps, AVerticalLightLooksWithZUpAndASlantedOneWithYUp)
{
    // Straight down (0, -1, 0): world +z is the map's up, world +x its left (right-handed).
    const int down = AddLight(kDirectional, {0, 10, 0}, {0, -1, 0}, true);
    SmallDirRecord(down);
    RenderShadows();
    const float4x4 downSpace = Render().mLights.mDirShadowMaps.at(down).mLightSpace;
    // The point is 100 units from the axis, and 100 * 0.002 = 0.2. It lies 10 below the light, so
    // its depth is 10 * 0.0020002 - 1.0002 = -0.98020.
    ExpectNear(Project(downSpace, {0, 0, 100}), {0.0f, 0.2f, -0.98020f}, 1e-4f, "+z is up");
    ExpectNear(Project(downSpace, {100, 0, 0}), {-0.2f, 0.0f, -0.98020f}, 1e-4f, "+x is left");

    // (0, -1, -1) keeps +y up: world +x is the map's right, and a point nearer the light along
    // the slant lies higher up the map.
    Render().ClearSceneLights();
    // The entity has to go along with the record. Left in the registry, the first light would get
    // a new record in the next pass, this time at the full default size.
    Registry().ClearEntities();
    const int slant = AddLight(kDirectional, {0, 10, 10}, {0, -1, -1}, true);
    SmallDirRecord(slant);
    RenderShadows();
    const float4x4 slantSpace = Render().mLights.mDirShadowMaps.at(slant).mLightSpace;
    EXPECT_NEAR(Project(slantSpace, {100, 0, 0}).x, 0.2f, 1e-4f);
    // The step (0, 1, -1) is at right angles to the light's direction, so it changes height and
    // not depth. It is about 1.414 long, which raises the point by roughly 0.0028 on the map.
    EXPECT_GT(Project(slantSpace, {0, 1, -1}).y, Project(slantSpace, {0, 0, 0}).y);
    TolvekTest::ExpectNoGLError();
}

TEST_F(ShadowMaps, SpotLightSeesANinetyDegreeFrustumToTwoHundred)
{
    // No record is prepared here, so the pass creates one with the default size of a spot map,
    // 1024 a side.
    const int spot = AddLight(kSpot, {0, 5, 0}, {0, -1, 0}, true);
    RenderShadows();
    const SpotShadowMap& map = Render().mLights.mSpotShadowMaps.at(spot);
    EXPECT_EQ(map.mWidth, 1024);
    EXPECT_NE(map.mFramebuffer, 0u);
    const float4x4 uploaded =
        UniformMatrix(Program(kShaderSpotShadow).mProgram, "u_spotLightSpaceMatrix");
    ExpectMatrixNear(uploaded, map.mLightSpace);
    // The projection is on the left because points are column vectors: the view is applied first.
    ExpectMatrixNear(map.mLightSpace, map.mProjection * map.mView);
    // 45 degrees off the axis is the edge of the map; the ground 5 below on the axis is at the
    // centre, and depth runs from near 0.1 (-1) to far 200 (+1).
    const float3 centre = Project(map.mLightSpace, {0, 0, 0});
    EXPECT_NEAR(centre.x, 0.0f, 1e-5f);
    EXPECT_NEAR(centre.y, 0.0f, 1e-5f);
    // At 5 below the light, an offset of 5 is the tangent of 45 degrees times the depth, so it
    // lands exactly on the edge. This light points straight down, so +z is up and +x falls on the
    // left, as for a directional one.
    EXPECT_NEAR(Project(map.mLightSpace, {0, 0, 5}).y, 1.0f, 1e-4f);
    EXPECT_NEAR(Project(map.mLightSpace, {5, 0, 0}).x, -1.0f, 1e-4f);
    // The light is at height 5, so 4.9 is 0.1 in front of it and -195 is 200 away: the two ends of
    // the depth range.
    EXPECT_NEAR(Project(map.mLightSpace, {0, 4.9f, 0}).z, -1.0f, 1e-4f);
    EXPECT_NEAR(Project(map.mLightSpace, {0, -195, 0}).z, 1.0f, 1e-4f);
    TolvekTest::ExpectNoGLError();
}

TEST_F(ShadowMaps, PointLightUploadsSixCubeFaceViewsItsPositionAndAnIntegerFarPlane)
{
    // Three different non-zero coordinates reveal swapped axes or a view that leaves out the
    // light's position.
    const float3 position{2, 3, 4};
    AddLight(kPoint, position, {0, -1, 0}, true);
    RenderShadows();
    const unsigned program = Program(kShaderPointShadow).mProgram;
    EXPECT_EQ(UniformInt(program, "u_far_plane"), 1000);
    float lightPos[3] = {0, 0, 0};
    glGetUniformfv(program, glGetUniformLocation(program, "u_lightPos"), lightPos);
    ExpectNear({lightPos[0], lightPos[1], lightPos[2]}, position, 0.0f, "u_lightPos");

    // Face i looks along its axis with the GL cube-face up vector.
    struct Face
    {
        float3 mAxis;
        float3 mUp;
    };
    // The order is that of GL's cube face constants: +x, -x, +y, -y, +z, -z. The two y faces take
    // their up vector from the z axis, since y would be parallel to their view direction.
    const std::array<Face, 6> faces{{{{1, 0, 0}, {0, -1, 0}},
                                     {{-1, 0, 0}, {0, -1, 0}},
                                     {{0, 1, 0}, {0, 0, 1}},
                                     {{0, -1, 0}, {0, 0, -1}},
                                     {{0, 0, 1}, {0, -1, 0}},
                                     {{0, 0, -1}, {0, -1, 0}}}};
    for (int i = 0; i < 6; ++i)
    {
        // Adds the face index to each failure message, as the checks themselves look alike for all
        // six faces.
        SCOPED_TRACE(i);
        const float4x4 m = UniformMatrix(program, "u_shadowMatrices[" + std::to_string(i) + "]");
        const float3 ahead = position + faces[i].mAxis * 10.0f;
        const float3 centre = Project(m, ahead);
        EXPECT_NEAR(centre.x, 0.0f, 1e-4f);
        EXPECT_NEAR(centre.y, 0.0f, 1e-4f);
        EXPECT_GT(centre.z, -1.0f);
        EXPECT_LT(centre.z, 1.0f);
        // Moving 10 up at a distance of 10 reaches the edge of a 90 degree view, so y is 10 / 10 =
        // 1. A wrong up vector would give -1 or 0 here while the centre checks still passed.
        EXPECT_NEAR(Project(m, ahead + faces[i].mUp * 10.0f).y, 1.0f, 1e-4f);
        // Behind the face the point falls outside its frustum.
        EXPECT_GT(Project(m, position - faces[i].mAxis * 10.0f).z, 1.0f);
    }
    TolvekTest::ExpectNoGLError();
}

TEST_F(ShadowMaps, OnlyActiveShadowCastingLightsGetARecordOfTheirType)
{
    const int point = AddLight(kPoint, {0, 5, 0}, {0, -1, 0}, true);
    const int spot = AddLight(kSpot, {0, 5, 0}, {0, -1, 0}, true);
    const int plain = AddLight(kSpot, {0, 5, 0}, {0, -1, 0}, false);
    const int off = AddLight(kPoint, {0, 5, 0}, {0, -1, 0}, true);
    // Switched off before the first pass, so the light never gets a record. The sets are not a
    // list of current casters: a light that stops casting later keeps its record, as a test below
    // shows.
    Light(off).isActive = false;
    RenderShadows();
    const ShadowMapSet& set = Render().mLights;
    EXPECT_EQ(set.mPointShadowMaps.count(point), 1u);
    EXPECT_EQ(set.mSpotShadowMaps.count(spot), 1u);
    EXPECT_EQ(set.mSpotShadowMaps.count(plain), 0u);
    EXPECT_EQ(set.mPointShadowMaps.count(off), 0u);
    // No light in this test is directional, so an entry here would mean a light was filed under
    // the wrong type.
    EXPECT_TRUE(set.mDirShadowMaps.empty());
    const PointShadowMap& cube = set.mPointShadowMaps.at(point);
    EXPECT_EQ(cube.mDepth.mTarget, static_cast<unsigned>(GL_TEXTURE_CUBE_MAP));
    EXPECT_TRUE(TextureUnits::Global().IsTaken(cube.mDepth.mUnit));
    TolvekTest::ExpectNoGLError();
}

TEST_F(ShadowMaps, ALightWithoutDirectionKeepsItsLastMatrices)
{
    const int dir = AddLight(kDirectional, {0, 10, 0}, {0, -1, -1}, true);
    const int spot = AddLight(kSpot, {0, 10, 0}, {0, -1, -1}, true);
    SmallDirRecord(dir);
    RenderShadows();
    // Copied by value, because the second pass works on the same record and a reference would
    // compare it with itself.
    const float4x4 dirBefore = Render().mLights.mDirShadowMaps.at(dir).mLightSpace;
    const float4x4 spotBefore = Render().mLights.mSpotShadowMaps.at(spot).mLightSpace;
    // A zero vector has no direction and cannot be normalised without dividing by zero. The pass
    // is expected to leave the earlier matrices in place.
    Light(dir).direction = {0, 0, 0};
    Light(spot).direction = {0, 0, 0};
    RenderShadows();
    ExpectMatrixNear(Render().mLights.mDirShadowMaps.at(dir).mLightSpace, dirBefore);
    ExpectMatrixNear(Render().mLights.mSpotShadowMaps.at(spot).mLightSpace, spotBefore);
    for (float value : {dirBefore.At(0, 0), spotBefore.At(0, 0)})
        EXPECT_TRUE(std::isfinite(value));
    TolvekTest::ExpectNoGLError();
}

TEST_F(ShadowMaps, AMapWhoseFramebufferCannotBeCompletedIsLoggedAndCastsNothing)
{
    TolvekTest::EngineLogCapture log;
    // GL treats an attachment without width or height as incomplete, so a size of 0 makes Init
    // fail in a repeatable way.
    SpotShadowMap map;
    map.mWidth = 0;
    map.mHeight = 0;
    EXPECT_FALSE(map.Init());
    EXPECT_TRUE(log.Contains("SpotShadowMap::Init (FRAMEBUFFER NOT COMPLETE)"));
    // Release has to work after a failed Init as well, since objects may have been created before
    // the failure. Both names going back to 0 marks the record as empty.
    map.Release();
    EXPECT_EQ(map.mFramebuffer, 0u);
    EXPECT_EQ(map.mDepth.mId, 0u);

    // Such a record stays in its map but is neither drawn nor bound.
    const int spot = AddLight(kSpot, {0, 5, 0}, {0, -1, 0}, true);
    SpotShadowMap broken;
    broken.mWidth = 0;
    broken.mHeight = 0;
    // The result is ignored because failure is wanted. Storing the record under the light's entity
    // means the pass finds it there instead of creating a good one.
    broken.Init();
    Render().mLights.mSpotShadowMaps.emplace(spot, broken);
    RenderShadows();
    TolvekTest::TestProgram lit(kSamplerVertex, kSamplerFragment);
    Shader shader;
    // The program was linked outside Shader::Load, so the two fields that describe a linked
    // program are filled in by hand.
    shader.mProgram = lit.mProgram;
    shader.mLinked = true;
    glUseProgram(lit.mProgram);
    Render().BindShadowMaps(shader);
    // An incomplete map must not be offered to the lit program, so the sampler is still on the
    // default 2D unit.
    EXPECT_EQ(UniformInt(lit.mProgram, "spotShadow[0]"), kDefault2DTextureUnit);
    glUseProgram(0);
    TolvekTest::ExpectNoGLError();
}

// An active light takes an index even when it casts no shadow, while an inactive one takes none.
// The casting directional light is therefore number 1 behind a non-casting one, but the casting
// point light is number 0 although an inactive one was created before it.
TEST_F(ShadowMaps, EachMapIsBoundUnderItsLightsIndexAmongTheActiveLightsOfItsType)
{
    // Two directional lights of which only the second casts; a spot light that stopped
    // casting; an inactive point light ahead of a casting one.
    AddLight(kDirectional, {0, 10, 0}, {0, -1, 0}, false);
    const int second = AddLight(kDirectional, {0, 10, 0}, {0, -1, -1}, true);
    const int spot = AddLight(kSpot, {0, 5, 0}, {0, -1, 0}, true);
    const int asleep = AddLight(kPoint, {0, 5, 0}, {0, -1, 0}, true);
    Light(asleep).isActive = false;
    const int point = AddLight(kPoint, {1, 5, 0}, {0, -1, 0}, true);
    SmallDirRecord(second);
    // Two passes are needed: the first creates the spot light's map while it still casts, and the
    // second runs after its shadow flag is cleared.
    RenderShadows();
    Light(spot).generateShadow = false;
    RenderShadows();

    TolvekTest::TestProgram lit(kSamplerVertex, kSamplerFragment);
    Shader shader;
    shader.mProgram = lit.mProgram;
    shader.mLinked = true;
    // The program must be in use before any sampler or matrix is set on it, both in the loop below
    // and in BindShadowMaps.
    glUseProgram(lit.mProgram);
    // As the shader table links them, cube samplers start on the default cube map's unit.
    for (int i = 0; i < 4; ++i)
        shader.SetInt(kDefaultCubeTextureUnit, "pointShadow[" + std::to_string(i) + "]");
    Render().BindShadowMaps(shader);
    const ShadowMapSet& set = Render().mLights;
    const DirShadowMap& dirMap = set.mDirShadowMaps.at(second);
    EXPECT_EQ(UniformInt(lit.mProgram, "dirShadow[0]"), kDefault2DTextureUnit);
    EXPECT_EQ(UniformInt(lit.mProgram, "dirShadow[1]"), dirMap.mDepth.mUnit);
    ExpectMatrixNear(UniformMatrix(lit.mProgram, "u_dirLightSpaceMatrix[1]"), dirMap.mLightSpace);
    float4x4 untouched;
    // GL sets uniforms to zero when a program is linked, so an all-zero matrix shows that nothing
    // was uploaded for the light without a map.
    for (auto& column : untouched.mColumns)
        column = {0, 0, 0, 0};
    ExpectMatrixNear(UniformMatrix(lit.mProgram, "u_dirLightSpaceMatrix[0]"), untouched);
    // The spot light keeps its map bound although it no longer casts.
    EXPECT_EQ(UniformInt(lit.mProgram, "spotShadow[0]"), set.mSpotShadowMaps.at(spot).mDepth.mUnit);
    ExpectMatrixNear(UniformMatrix(lit.mProgram, "u_spotLightSpaceMatrix[0]"),
                     set.mSpotShadowMaps.at(spot).mLightSpace);
    // The inactive point light takes no index.
    const PointShadowMap& cube = set.mPointShadowMaps.at(point);
    EXPECT_EQ(UniformInt(lit.mProgram, "pointShadow[0]"), cube.mDepth.mUnit);
    // Only one point light is active, so index 1 has no map and keeps the unit given to it in the
    // loop above.
    EXPECT_EQ(UniformInt(lit.mProgram, "pointShadow[1]"), kDefaultCubeTextureUnit);
    // Each map sits on its own unit.
    GLint bound = 0;
    // Binding queries report on the active unit only, so each map's unit is selected before asking
    // which texture is there.
    glActiveTexture(GL_TEXTURE0 + cube.mDepth.mUnit);
    glGetIntegerv(GL_TEXTURE_BINDING_CUBE_MAP, &bound);
    EXPECT_EQ(static_cast<unsigned>(bound), cube.mDepth.mId);
    glActiveTexture(GL_TEXTURE0 + dirMap.mDepth.mUnit);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(static_cast<unsigned>(bound), dirMap.mDepth.mId);
    // The active unit is global GL state, so it is set back to 0 for the code that follows.
    glActiveTexture(GL_TEXTURE0);
    glUseProgram(0);
    TolvekTest::ExpectNoGLError();
}

TEST_F(ShadowMaps, AFullSizeDirectionalMapLivesUntilTheSceneIsCleared)
{
    const int sun = AddLight(kDirectional, {0, 10, 0}, {0, -1, -1}, true);
    // Other textures may already hold units, so use is measured against this count and not against
    // zero.
    const int unitsBefore = TextureUnits::Global().InUse();
    RenderShadows();
    // A copy, because the record disappears when the lights are cleared and its GL names are
    // needed afterwards to ask whether the objects still exist.
    const DirShadowMap first = Render().mLights.mDirShadowMaps.at(sun);
    EXPECT_EQ(first.mWidth, 8192);
    EXPECT_EQ(first.mHeight, 8192);
    EXPECT_TRUE(first.mComplete);
    GLint width = 0;
    // The size query reads whatever is bound on the active unit. Bind goes to the map's own unit,
    // hence the return to unit 0 after the query.
    first.mDepth.Bind();
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    glActiveTexture(GL_TEXTURE0);
    EXPECT_EQ(width, 8192);
    // A second pass must draw into the same objects. Creating them again each frame would allocate
    // another 8192 by 8192 map, about 67 million texels, every time.
    RenderShadows();
    const DirShadowMap& second = Render().mLights.mDirShadowMaps.at(sun);
    EXPECT_EQ(second.mFramebuffer, first.mFramebuffer);
    EXPECT_EQ(second.mDepth.mId, first.mDepth.mId);
    EXPECT_EQ(second.mDepth.mUnit, first.mDepth.mUnit);
    // One more unit after two passes, not two, shows that the light holds a single unit for as
    // long as its map lives.
    EXPECT_EQ(TextureUnits::Global().InUse(), unitsBefore + 1);

    Render().ClearSceneLights();
    // Neither object was ever released by the copy above, so it is the clearing of the scene's
    // lights that deletes them.
    EXPECT_FALSE(glIsFramebuffer(first.mFramebuffer));
    EXPECT_FALSE(glIsTexture(first.mDepth.mId));
    EXPECT_EQ(TextureUnits::Global().InUse(), unitsBefore);
    TolvekTest::ExpectNoGLError();
}

// A scene of one shadow-casting light of each type (directional, point, spot). The file
// stores no map size, so the directional light gets the full-size default map.
constexpr const char* kThreeShadowLightsScene = R"({"ECS": {"AllEntities": [
    {"eId": 0, "Transform": {"mPosition": {"x": 0, "y": 10, "z": 0}},
     "LightComponent": {"lightTypeEnum": {"selectedIndex": 1}, "isActive": true,
                        "direction": {"x": 0, "y": -1, "z": -1}, "generateShadow": true}},
    {"eId": 1, "Transform": {"mPosition": {"x": 0, "y": 5, "z": 0}},
     "LightComponent": {"lightTypeEnum": {"selectedIndex": 0}, "isActive": true,
                        "direction": {"x": 0, "y": -1, "z": 0}, "generateShadow": true}},
    {"eId": 2, "Transform": {"mPosition": {"x": 0, "y": 5, "z": 0}},
     "LightComponent": {"lightTypeEnum": {"selectedIndex": 2}, "isActive": true,
                        "direction": {"x": 0, "y": -1, "z": 0}, "generateShadow": true}}
]}})";

TEST_F(ShadowMaps, LoadingASceneTwentyTimesGivesEveryMapBackBeforeTheNextOne)
{
    const TolvekTest::TempDir folder;
    folder.Write("lights.scene", kThreeShadowLightsScene);
    const std::string path = folder.Path().string() + "\\lights.scene";
    SceneManager scenes;
    const int unitsBefore = TextureUnits::Global().InUse();
    // Starts with zeros, which name no framebuffer object, so the first load has nothing to look
    // for.
    std::array<unsigned, 3> lastFramebuffers = {};
    for (int load = 0; load < 20; ++load)
    {
        SCOPED_TRACE(load);
        // A scene change is a request: the path and the flag are set first, and the next Update
        // carries it out.
        scenes.mNextScenePath = path;
        scenes.mChangeScene = true;
        scenes.Update();
        ASSERT_EQ(scenes.mSceneName, "lights.scene");
        // This runs before the new maps are created. GL may reuse freed names, so after the next
        // pass an old name could be valid again and the check would fail for no fault.
        for (unsigned framebuffer : lastFramebuffers)
        {
            if (framebuffer != 0)
            {
                EXPECT_FALSE(glIsFramebuffer(framebuffer));
            }
        }
        int shadowLights = 0;
        const auto view = Registry().GetView<LightComponent, Transform>();
        for (auto it = view.begin(); it != view.end(); ++it)
            shadowLights += it.template Get<LightComponent>().generateShadow ? 1 : 0;
        // Makes sure that the file really produced its three casting lights; otherwise the unit
        // counts below would be measuring an incomplete scene.
        ASSERT_EQ(shadowLights, 3);

        // The second pass checks reuse within one load, while the outer loop checks release
        // between loads.
        RenderShadows();
        RenderShadows();
        // The excess stays at 3 on each round. If the maps were kept, twenty loads would add up to
        // 60 units.
        EXPECT_EQ(TextureUnits::Global().InUse(), unitsBefore + 3);
        const ShadowMapSet& maps = Render().mLights;
        ASSERT_EQ(maps.mDirShadowMaps.size(), 1u);
        ASSERT_EQ(maps.mPointShadowMaps.size(), 1u);
        ASSERT_EQ(maps.mSpotShadowMaps.size(), 1u);
        EXPECT_EQ(maps.mDirShadowMaps.begin()->second.mWidth, 8192);
        // The names are saved by value for the next round, when the records they come from are
        // gone.
        lastFramebuffers = {maps.mDirShadowMaps.begin()->second.mFramebuffer,
                            maps.mPointShadowMaps.begin()->second.mFramebuffer,
                            maps.mSpotShadowMaps.begin()->second.mFramebuffer};
        for (unsigned framebuffer : lastFramebuffers)
            EXPECT_TRUE(glIsFramebuffer(framebuffer));
        TolvekTest::ExpectNoGLError();
    }
    // The last scene has no successor to push it out, so it is cleared explicitly before the final
    // count.
    ClearScene();
    EXPECT_EQ(TextureUnits::Global().InUse(), unitsBefore);
    TolvekTest::ExpectNoGLError();
}

TEST_F(ShadowMaps, StartUpMakesTheSparePointLightCubeMapWithItsProjection)
{
    // This cube map belongs to the render engine itself and not to any light. It still exists
    // although the fixture has already cleared the scene's lights.
    const OmniShadowCubemap& spare = Render().mPointShadowMap;
    EXPECT_TRUE(glIsFramebuffer(spare.mFramebuffer));
    EXPECT_TRUE(glIsTexture(spare.mDepth.mId));
    EXPECT_EQ(spare.mDepth.mTarget, static_cast<unsigned>(GL_TEXTURE_CUBE_MAP));
    // The list of face matrices is empty, so only the framebuffer, the depth texture and the
    // projection are present at this point.
    EXPECT_TRUE(spare.mShadowTransforms.empty());
    GLint format = 0;
    spare.mDepth.Bind();
    // Asks about the last of the six faces, so storage missing from the end of the cube would show
    // up.
    glGetTexLevelParameteriv(GL_TEXTURE_CUBE_MAP_NEGATIVE_Z, 0, GL_TEXTURE_INTERNAL_FORMAT,
                             &format);
    glActiveTexture(GL_TEXTURE0);
    EXPECT_EQ(format, GL_DEPTH_COMPONENT);
    // 90 degrees, aspect 1, near 0.1 and far 1000: the projection of the point-light passes.
    const float3 edge = Project(spare.mProjection, {10, 0, -10});
    // There is no view matrix here, so points are given in eye space looking down -z. An x of 10
    // at a depth of 10 is the edge of a 90 degree view, and the next two points lie on the near
    // and far planes.
    EXPECT_NEAR(edge.x, 1.0f, 1e-4f);
    EXPECT_NEAR(Project(spare.mProjection, {0, 0, -0.1f}).z, -1.0f, 1e-4f);
    EXPECT_NEAR(Project(spare.mProjection, {0, 0, -1000}).z, 1.0f, 1e-4f);
}

} // namespace
