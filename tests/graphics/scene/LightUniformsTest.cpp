// The light arrays as a linked program holds them after a scene draw, read back with
// glGetUniform, and the editor's light markers.

#include "engine/core/Application.h"
#include "engine/graphics/ShaderTable.h"
#include "tests/graphics/support/LitScene.h"

#include <glad/gl.h>

#include <cmath>
#include <string>

using namespace TolvekEngine;

namespace
{

const char* const kArrays[] = {"pointLightArr", "dirLightArr", "spotLightArr"};

class LightUniforms : public TolvekTest::LitScene
{
protected:
    // Each lit program receives the same arrays; they are read from each in turn.
    static unsigned Program(int slot) { return Render().mShaders[slot].mProgram; }

    static GLint Location(unsigned program, int type, int index, const char* member)
    {
        const std::string name =
            std::string(kArrays[type]) + "[" + std::to_string(index) + "]." + member;
        return glGetUniformLocation(program, name.c_str());
    }
    static float Float(unsigned program, int type, int index, const char* member)
    {
        const GLint location = Location(program, type, index, member);
        EXPECT_NE(location, -1) << kArrays[type] << index << member;
        float value = -12345.0f;
        glGetUniformfv(program, location, &value);
        return value;
    }
    static int Int(unsigned program, int type, int index, const char* member)
    {
        const GLint location = Location(program, type, index, member);
        EXPECT_NE(location, -1) << kArrays[type] << index << member;
        int value = -12345;
        glGetUniformiv(program, location, &value);
        return value;
    }
    static float3 Vec3(unsigned program, int type, int index, const char* member)
    {
        float3 value{-1, -1, -1};
        glGetUniformfv(program, Location(program, type, index, member), &value.x);
        return value;
    }
};

constexpr int kPoint = 0;
constexpr int kDirectional = 1;
constexpr int kSpot = 2;

} // namespace

TEST_F(LightUniforms, TwelvePointLightsFillTheTenElementsInViewOrder)
{
    for (int i = 0; i < 12; ++i)
        AddLight({static_cast<float>(i), 2.0f, 3.0f}, kPoint);
    Draw();
    for (const int slot : {kShaderBasic, kShaderPbr, kShaderSkeletalAnimation})
    {
        SCOPED_TRACE(Render().mShaders[slot].mName);
        const unsigned program = Program(slot);
        for (int i = 0; i < 10; ++i)
        {
            EXPECT_EQ(Vec3(program, kPoint, i, "pos").x, static_cast<float>(i));
            EXPECT_EQ(Int(program, kPoint, i, "isActive"), 1);
        }
        EXPECT_EQ(Location(program, kPoint, 10, "pos"), -1);
        EXPECT_EQ(Int(program, kDirectional, 0, "isActive"), 0);
    }
}

TEST_F(LightUniforms, EveryMemberOfEachTypeIsUploadedScaledByIntensity)
{
    const int spot = AddLight({1, 2, 3}, kSpot);
    Light(spot).color = {0.25f, 0.5f, 0.75f};
    Light(spot).direction = {0, -2, 0};
    Light(spot).intensity = 4.0f;
    Light(spot).ambient = 0.5f;
    Light(spot).diffuse = 0.25f;
    Light(spot).specular = 2.0f;
    Light(spot).maxDist = 30.0f;
    Light(spot).generateShadow = true;
    const int directional = AddLight({4, 5, 6}, kDirectional);
    Light(directional).direction = {1, 0, 0};
    Draw();

    const unsigned program = Program(kShaderBasic);
    EXPECT_EQ(Vec3(program, kSpot, 0, "pos").z, 3.0f);
    // The direction is uploaded as stored, not normalised.
    EXPECT_EQ(Vec3(program, kSpot, 0, "dir").y, -2.0f);
    EXPECT_EQ(Vec3(program, kSpot, 0, "color").z, 0.75f);
    EXPECT_FLOAT_EQ(Float(program, kSpot, 0, "intensity"), 4.0f);
    EXPECT_FLOAT_EQ(Float(program, kSpot, 0, "ambient"), 2.0f);
    EXPECT_FLOAT_EQ(Float(program, kSpot, 0, "diffuse"), 1.0f);
    EXPECT_FLOAT_EQ(Float(program, kSpot, 0, "specular"), 8.0f);
    EXPECT_NEAR(Float(program, kSpot, 0, "cutOffRad"), 0.9063f, 1e-4f);
    EXPECT_FLOAT_EQ(Float(program, kSpot, 0, "maxDist"), 30.0f);
    EXPECT_EQ(Int(program, kSpot, 0, "shadowActive"), 1);
    EXPECT_EQ(Int(program, kDirectional, 0, "shadowActive"), 0);
    EXPECT_EQ(Vec3(program, kDirectional, 0, "dir").x, 1.0f);
    EXPECT_EQ(Vec3(program, kDirectional, 0, "pos").y, 5.0f);
    for (int i = 1; i < 10; ++i)
    {
        EXPECT_EQ(Int(program, kSpot, i, "isActive"), 0) << i;
        EXPECT_EQ(Int(program, kDirectional, i, "isActive"), 0) << i;
    }
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(Int(program, kPoint, i, "isActive"), 0) << i;
}

TEST_F(LightUniforms, AnInactiveLightTakesNoElementAndASwitchedOffOneIsDroppedNextFrame)
{
    const int first = AddLight({1, 0, 0}, kPoint);
    const int second = AddLight({2, 0, 0}, kPoint);
    Light(second).intensity = 0.0f;
    Draw();
    const unsigned program = Program(kShaderPbr);
    EXPECT_EQ(Vec3(program, kPoint, 1, "pos").x, 2.0f);
    // No intensity, no light of any kind.
    EXPECT_EQ(Float(program, kPoint, 1, "ambient"), 0.0f);
    EXPECT_EQ(Float(program, kPoint, 1, "diffuse"), 0.0f);
    EXPECT_EQ(Float(program, kPoint, 1, "specular"), 0.0f);

    Light(first).isActive = false;
    Draw();
    EXPECT_EQ(Vec3(program, kPoint, 0, "pos").x, 2.0f);
    EXPECT_EQ(Int(program, kPoint, 0, "isActive"), 1);
    // The element the second light left keeps its values but is off.
    EXPECT_EQ(Int(program, kPoint, 1, "isActive"), 0);
    EXPECT_EQ(Vec3(program, kPoint, 1, "pos").x, 2.0f);
}

TEST_F(LightUniforms, LightMarkersAppearOnlyWithTheEditorFlag)
{
    const int spot = AddLight({5, 0, 0}, kSpot);
    const int off = AddLight({5, 1, 0}, kPoint);
    Light(off).isActive = false;
    Render().ClearRenderers();
    Draw();
    EXPECT_EQ(Render().mDebugLines.mCount, 0u);

    TolvekApplication::GetInstance().mEditor = true;
    Draw();
    // Two spheres (the inactive light's too) and one ray: each sphere 60 segments at most
    // and the ray 25, two vertices each.
    EXPECT_GT(Render().mDebugLines.mCount, 2u * (48 + 25));
    TolvekApplication::GetInstance().mEditor = false;
    const std::uint32_t withMarkers = Render().mDebugLines.mCount;
    Render().ClearRenderers();
    Light(spot).isActive = false;
    TolvekApplication::GetInstance().mEditor = true;
    Draw();
    // Without the active spot light's ray.
    EXPECT_EQ(Render().mDebugLines.mCount, withMarkers - 2u * 25u);
}

// The camera step outside a scene draw (start-up, the editor) gives every lit program the
// lights as well: one of each type is element 0 of its array, the rest are off.
TEST_F(LightUniforms, TheCameraStepAloneUploadsTheLights)
{
    const float3 positions[] = {{1, 0, 0}, {2, 0, 0}, {3, 0, 0}};
    for (const int type : {kPoint, kDirectional, kSpot})
        AddLight(positions[type], type);
    const int slots[] = {kShaderBasic, kShaderPbr, kShaderSkeletalAnimation};
    // What an earlier draw left is wiped first, so only this step can set the values read.
    for (const int slot : slots)
    {
        const unsigned program = Program(slot);
        glUseProgram(program);
        for (int type = 0; type < 3; ++type)
        {
            glUniform1i(Location(program, type, 0, "isActive"), 0);
            glUniform1i(Location(program, type, 1, "isActive"), 1);
            glUniform3f(Location(program, type, 0, "pos"), -9.0f, -9.0f, -9.0f);
        }
    }
    glUseProgram(0);

    Render().SetCameraUniforms(Render().GetCamera(0));
    for (const int slot : slots)
    {
        SCOPED_TRACE(Render().mShaders[slot].mName);
        const unsigned program = Program(slot);
        for (int type = 0; type < 3; ++type)
        {
            EXPECT_EQ(Int(program, type, 0, "isActive"), 1) << kArrays[type];
            EXPECT_EQ(Int(program, type, 1, "isActive"), 0) << kArrays[type];
            EXPECT_EQ(Vec3(program, type, 0, "pos").x, positions[type].x) << kArrays[type];
        }
    }
    TolvekTest::ExpectNoGLError();
}
