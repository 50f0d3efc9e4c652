// The particle renderer and particle models: loading and joint normalising, the vertex-array
// layout of the 80-byte records, what reaches the instance buffer and the screen through the
// "particle" program, and the release of the GL objects.

#include "engine/systems/ParticleRenderer.h"
#include "engine/graphics/ModelInstance.h"
#include "engine/graphics/RenderEngine.h"
#include "engine/graphics/ShaderTable.h"
#include "engine/systems/ParticleSystem.h"
#include "tests/graphics/support/GLHarness.h"
#include "tests/support/ShellSupport.h"

#include <glad/gl.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

using namespace TolvekEngine;
using namespace TolvekTest;

namespace
{

using ParticleModel = ModelInstance<ParticleRenderer>;

// Fully saturated primaries differ in whole channels, so one pixel tells the background from
// either record's value.
constexpr float4 kBlue{0.0f, 0.0f, 1.0f, 1.0f};
constexpr float4 kGreen{0.0f, 1.0f, 0.0f, 1.0f};
constexpr float4 kRed{1.0f, 0.0f, 0.0f, 1.0f};

// Three unit cubes as three objects, centred at x = 0, 4 and 8.
std::string ThreeCubes()
{
    std::string text;
    // Twelve triangles over eight corners, with corner numbers counted from 1 as the OBJ format
    // does.
    const int faces[12][3] = {{1, 3, 2}, {2, 3, 4}, {5, 6, 7}, {6, 8, 7}, {1, 2, 5}, {2, 6, 5},
                              {3, 7, 4}, {4, 7, 8}, {1, 5, 3}, {3, 5, 7}, {2, 4, 6}, {4, 8, 6}};
    for (int cube = 0; cube < 3; ++cube)
    {
        // An "o" line opens a new object, and the loader is expected to turn the three objects
        // into three renderers of one model.
        text += "o Cube" + std::to_string(cube) + "\n";
        for (int corner = 0; corner < 8; ++corner)
        {
            // The bits of the corner number pick the side on x, y and z. Cube 2 gets x = 7.5 or
            // 8.5, so the three cubes together span -0.5 to 8.5, a width of 9.
            const float x = 4.0f * static_cast<float>(cube) + ((corner & 1) ? 0.5f : -0.5f);
            const float y = (corner & 2) ? 0.5f : -0.5f;
            const float z = (corner & 4) ? 0.5f : -0.5f;
            text +=
                "v " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(z) + "\n";
        }
        // OBJ vertex numbers run on through the whole text instead of restarting at an object,
        // hence the shift of 8 per cube: corner 1 of cube 2 is vertex 17.
        for (const auto& face : faces)
            text += "f " + std::to_string(face[0] + 8 * cube) + " " +
                    std::to_string(face[1] + 8 * cube) + " " + std::to_string(face[2] + 8 * cube) +
                    "\n";
    }
    return text;
}

struct Extent
{
    // The bounds start inside out, so the first point taken replaces both of them. Without any
    // point they stay inverted, and the centre and diagonal mean nothing.
    float3 mMin{1e9f, 1e9f, 1e9f};
    float3 mMax{-1e9f, -1e9f, -1e9f};

    void Take(const float3& p)
    {
        mMin = float3{std::min(mMin.x, p.x), std::min(mMin.y, p.y), std::min(mMin.z, p.z)};
        mMax = float3{std::max(mMax.x, p.x), std::max(mMax.y, p.y), std::max(mMax.z, p.z)};
    }
    float CentreX() const { return 0.5f * (mMin.x + mMax.x); }
    float Diagonal() const { return std::hypot(mMax.x - mMin.x, mMax.y - mMin.y, mMax.z - mMin.z); }
};

Extent ExtentOf(const ParticleRenderer& renderer)
{
    Extent extent;
    for (const MeshVertex& vertex : renderer.mMesh.mVertices)
        extent.Take(vertex.mPosition);
    return extent;
}

// A plain TEST without the GL fixture: loading has to work on memory alone, which is why the
// vertex array is still 0 and the slots are all -1 until Init. Joint normalising is read from the
// vertices themselves, first over the whole model and then per cube.
TEST(ParticleModels, AModelOfThreeObjectsIsNormalisedAsOne)
{
    const TempDir folder;
    const std::string path = folder.Write("three.obj", ThreeCubes()).string();
    ParticleModel model;
    ASSERT_TRUE(model.Load("cells", path, "RED_PBR"));
    EXPECT_EQ(model.mId, "cells");
    EXPECT_EQ(model.mPath, path);
    EXPECT_EQ(model.mMaterial, "RED_PBR");
    EXPECT_EQ(model.mMaterialIndex, 0);
    ASSERT_EQ(model.mRenderers.size(), 3u);

    Extent whole;
    Extent parts[3];
    for (int i = 0; i < 3; ++i)
    {
        const ParticleRenderer& renderer = model.mRenderers[static_cast<size_t>(i)];
        EXPECT_EQ(renderer.Count(), 0u);
        EXPECT_EQ(renderer.StaticCount(), 0u);
        EXPECT_EQ(renderer.mVAO, 0u);
        EXPECT_TRUE(std::all_of(renderer.mSlots.begin(), renderer.mSlots.end(),
                                [](int slot) { return slot == -1; }));
        parts[i] = ExtentOf(renderer);
        for (const MeshVertex& vertex : renderer.mMesh.mVertices)
            whole.Take(vertex.mPosition);
    }
    // The model as a whole is brought to a diagonal of 2 around x = 0. The source box of 9 x 1 x 1
    // has a diagonal of sqrt(83), about 9.11, so the scale is about 0.2195.
    EXPECT_NEAR(whole.Diagonal(), 2.0f, 1e-4f);
    EXPECT_NEAR(whole.CentreX(), 0.0f, 1e-5f);
    // One scale for all: the cubes keep their size relative to the gaps between them.
    const float scale = 2.0f / std::sqrt(9.0f * 9.0f + 1.0f + 1.0f);
    for (const Extent& part : parts)
        EXPECT_NEAR(part.mMax.x - part.mMin.x, scale, 1e-4f);
    // Had the cubes been normalised one by one, their centres would coincide at 0. Scaled
    // together, the gap of 4 becomes about 0.878.
    EXPECT_NEAR(parts[1].CentreX() - parts[0].CentreX(), 4.0f * scale, 1e-4f);
    EXPECT_NEAR(parts[2].CentreX() - parts[1].CentreX(), 4.0f * scale, 1e-4f);
}

TEST(ParticleModels, AModelThatCannotBeImportedIsRefused)
{
    const TempDir folder;
    const std::string path = (folder.Path() / "missing.obj").string();
    ParticleModel model;
    EngineLogCapture log;
    // A failed import must leave three traces: the false result, an empty renderer list and at
    // least one line in the log.
    EXPECT_FALSE(model.Load("sphere", path, ""));
    EXPECT_TRUE(model.mRenderers.empty());
    EXPECT_FALSE(log.Lines().empty());
}

class ParticleRendererGL : public GLTest
{
protected:
    static GLint Attribute(unsigned location, GLenum what)
    {
        // The query reads the vertex array bound at the time, so the caller binds it first. The -1
        // stays visible if GL rejects the query and writes nothing.
        GLint value = -1;
        glGetVertexAttribiv(location, what, &value);
        return value;
    }
    static std::uintptr_t Offset(unsigned location)
    {
        void* pointer = nullptr;
        glGetVertexAttribPointerv(location, GL_VERTEX_ATTRIB_ARRAY_POINTER, &pointer);
        // With a buffer bound when the attribute was set up, GL keeps the byte offset into that
        // buffer in place of a real pointer.
        return reinterpret_cast<std::uintptr_t>(pointer);
    }

    // The particle model, loaded without GL objects.
    static ParticleModel LoadCell()
    {
        ParticleModel model;
        // gtest's ASSERT macros need a function that returns void, so a failure here does not stop
        // the test. Callers check that mRenderers is not empty before they index it.
        EXPECT_TRUE(model.Load("sphere", ParticleSystem::kParticleModelPath, ""));
        EXPECT_EQ(model.mRenderers.size(), 1u);
        return model;
    }
};

TEST_F(ParticleRendererGL, InitLaysOutTheMatrixColumnsAndTheValuePerInstance)
{
    ParticleModel model = LoadCell();
    ASSERT_FALSE(model.mRenderers.empty());
    ParticleRenderer& renderer = model.mRenderers[0];
    model.Init();
    ASSERT_NE(renderer.mVAO, 0u);
    ASSERT_NE(renderer.mVBO, 0u);

    glBindVertexArray(renderer.mVAO);
    // Locations 0 to 3 take the matrix columns and 5 takes the value, each four floats or 16
    // bytes. Five of them make the 80-byte stride, and the value starts after the 64 bytes of the
    // matrix.
    const unsigned instanced[] = {0, 1, 2, 3, 5};
    const std::uintptr_t offsets[] = {0, 16, 32, 48, 64};
    for (size_t i = 0; i < std::size(instanced); ++i)
    {
        const unsigned location = instanced[i];
        SCOPED_TRACE(location);
        EXPECT_EQ(Attribute(location, GL_VERTEX_ATTRIB_ARRAY_ENABLED), GL_TRUE);
        EXPECT_EQ(Attribute(location, GL_VERTEX_ATTRIB_ARRAY_SIZE), 4);
        EXPECT_EQ(Attribute(location, GL_VERTEX_ATTRIB_ARRAY_TYPE), GL_FLOAT);
        EXPECT_EQ(Attribute(location, GL_VERTEX_ATTRIB_ARRAY_NORMALIZED), GL_FALSE);
        EXPECT_EQ(Attribute(location, GL_VERTEX_ATTRIB_ARRAY_STRIDE), 80);
        // A divisor of 1 moves the attribute on once per instance; with 0 it would step through
        // the records vertex by vertex.
        EXPECT_EQ(Attribute(location, GL_VERTEX_ATTRIB_ARRAY_DIVISOR), 1);
        EXPECT_EQ(Attribute(location, GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING),
                  static_cast<GLint>(renderer.mVBO));
        EXPECT_EQ(Offset(location), offsets[i]);
    }
    // The mesh's own position, texture coordinate and normal stay, once per vertex.
    for (const unsigned location : {4u, 6u, 7u})
    {
        SCOPED_TRACE(location);
        EXPECT_EQ(Attribute(location, GL_VERTEX_ATTRIB_ARRAY_ENABLED), GL_TRUE);
        EXPECT_EQ(Attribute(location, GL_VERTEX_ATTRIB_ARRAY_DIVISOR), 0);
        EXPECT_EQ(Attribute(location, GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING),
                  static_cast<GLint>(renderer.mMesh.mVBO));
    }
    // The element buffer binding belongs to the vertex array, so it has to be read before the
    // array is unbound.
    GLint elements = 0;
    glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &elements);
    EXPECT_EQ(elements, static_cast<GLint>(renderer.mMesh.mEBO));
    glBindVertexArray(0);

    GLint bytes = 0;
    glBindBuffer(GL_ARRAY_BUFFER, renderer.mVBO);
    glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &bytes);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    // The whole capacity is allocated by Init before any record is added: 800000 / 80 gives room
    // for 10000 records.
    EXPECT_EQ(bytes, 800000);

    // Destroy sets the members back to 0, so the GL names are kept here to ask afterwards whether
    // the objects are gone.
    const unsigned vertexArray = renderer.mVAO;
    const unsigned instanceBuffer = renderer.mVBO;
    model.Destroy();
    EXPECT_EQ(glIsVertexArray(vertexArray), GL_FALSE);
    EXPECT_EQ(glIsBuffer(instanceBuffer), GL_FALSE);
    EXPECT_EQ(renderer.mVAO, 0u);
    EXPECT_EQ(renderer.mVBO, 0u);
    EXPECT_EQ(renderer.Count(), 0u);
}

TEST_F(ParticleRendererGL, ThePlainInstancedRendererLeavesTheInstanceAttributesAlone)
{
    ParticleModel model = LoadCell();
    ASSERT_FALSE(model.mRenderers.empty());
    using Plain = InstanceMeshRenderer<ParticleMeshProperties, kParticleInstances>;
    // Built from just the mesh part of the loaded renderer, this shows which attribute set-up
    // belongs to the particle renderer and not to its instanced base: the instance buffer has the
    // same size, but no attribute reads from it.
    auto plain = std::make_unique<Plain>(static_cast<const MeshRenderer&>(model.mRenderers[0]));
    plain->Init();
    glBindVertexArray(plain->mVAO);
    for (const unsigned location : {0u, 1u, 2u, 3u})
        EXPECT_EQ(Attribute(location, GL_VERTEX_ATTRIB_ARRAY_ENABLED), GL_FALSE) << location;
    // Location 5 is still the mesh's colour.
    EXPECT_EQ(Attribute(5, GL_VERTEX_ATTRIB_ARRAY_DIVISOR), 0);
    // A step of 44 bytes is the mesh's own vertex layout; the particle renderer would have
    // replaced it with the 80-byte record.
    EXPECT_EQ(Attribute(5, GL_VERTEX_ATTRIB_ARRAY_STRIDE), 44);
    glBindVertexArray(0);
    GLint bytes = 0;
    glBindBuffer(GL_ARRAY_BUFFER, plain->mVBO);
    glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &bytes);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    EXPECT_EQ(bytes, 800000);
    plain->Destroy();
}

// Moved to (x, 0, 0), turned a quarter about x so that the disc faces the viewer, scaled down.
ParticleMeshProperties Cell(float x, const float4& value)
{
    ParticleMeshProperties record;
    const float s = 0.4f;
    // These are columns, so each one is where a local axis ends up: x stays x, y goes to z, and z
    // goes to -y. A disc lying flat with its normal along y thus turns that normal to z. The last
    // column holds the move.
    record.mModelMatrix[0] = float4{s, 0.0f, 0.0f, 0.0f};
    record.mModelMatrix[1] = float4{0.0f, 0.0f, s, 0.0f};
    record.mModelMatrix[2] = float4{0.0f, -s, 0.0f, 0.0f};
    record.mModelMatrix[3] = float4{x, 0.0f, 0.0f, 1.0f};
    record.mValue = value;
    return record;
}

float4 BufferedValue(unsigned buffer, int record)
{
    float4 value;
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    // Record n starts at byte 80 n and its value 64 bytes later, so record 0 is read at 64 and
    // record 1 at 144.
    glGetBufferSubData(GL_ARRAY_BUFFER, record * 80 + 64, sizeof(value), &value);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    return value;
}

TEST_F(ParticleRendererGL, DrawsItsInstancesThroughTheParticleProgram)
{
    ParticleModel model = LoadCell();
    ASSERT_FALSE(model.mRenderers.empty());
    ParticleRenderer& renderer = model.mRenderers[0];
    model.Init();

    const unsigned program = RenderEngine::GetInstance().mShaders[kShaderParticle].mProgram;
    ASSERT_NE(program, 0u);
    glUseProgram(program);
    // With identity view and projection, the record's x is already the clip coordinate: -0.5 lands
    // at a quarter of the width and 0.5 at three quarters. Fog is switched off below so that it
    // can't tint the compared pixels.
    const float4x4 identity;
    glUniformMatrix4fv(glGetUniformLocation(program, "viewMatrix"), 1, GL_FALSE,
                       &identity.mColumns[0].x);
    glUniformMatrix4fv(glGetUniformLocation(program, "projectionMatrix"), 1, GL_FALSE,
                       &identity.mColumns[0].x);
    glUniform1i(glGetUniformLocation(program, "u_fogActive"), 0);
    glUniform1f(glGetUniformLocation(program, "u_fogDensity"), 0.0f);

    const OffscreenTarget target;
    auto frame = [&]
    {
        target.Clear(kBlue);
        renderer.Draw();
    };
    // Pixels of the left and right cells' centres.
    const int left = kHarnessWidth / 4;
    const int right = 3 * kHarnessWidth / 4;
    const int row = kHarnessHeight / 2;

    // With no records, a draw must leave the cleared background untouched.
    frame();
    ExpectPixelNear(left, row, kBlue);
    ExpectPixelNear(right, row, kBlue);

    // A persistent record goes to the buffer when it is added; a later change in memory does
    // not, while the count stays the static count.
    renderer.Add(Cell(-0.5f, kGreen), ParticleRenderer::kPersistent);
    renderer.mInstances[0].mValue = kRed;
    frame();
    ExpectPixelNear(left, row, kGreen);
    ExpectPixelNear(right, row, kBlue);
    ExpectPixelNear(2, 2, kBlue);
    // The read-back confirms at the source what the pixel suggests: the buffer holds the green
    // that was added, not the red written to memory later.
    const float4 stored = BufferedValue(renderer.mVBO, 0);
    EXPECT_EQ(stored.y, 1.0f);
    EXPECT_EQ(stored.x, 0.0f);

    // A per-frame record goes up with the frame's first draw, and only that record.
    renderer.Add(Cell(0.5f, kRed), ParticleRenderer::kPerFrame);
    frame();
    ExpectPixelNear(left, row, kGreen);
    ExpectPixelNear(right, row, kRed);

    // Clear drops the per-frame record and keeps the persistent one, which is still drawn from the
    // buffer without being added again.
    renderer.Clear();
    frame();
    ExpectPixelNear(left, row, kGreen);
    ExpectPixelNear(right, row, kBlue);

    glUseProgram(0);
    model.Destroy();
    // Drawing after Destroy has to be harmless and draw nothing, so the left cell disappears too.
    frame();
    ExpectPixelNear(left, row, kBlue);
}

TEST_F(ParticleRendererGL, InitGivesTheParticleModelItsObjectsAndTheRenderEngineItsRelease)
{
    ParticleSystem& particles = ParticleSystem::GetInstance();
    RenderEngine& render = RenderEngine::GetInstance();
    particles.Init();
    ASSERT_EQ(particles.mParticleModels.size(), 1u);
    ParticleModel& model = particles.mParticleModels[0];
    EXPECT_EQ(model.mId, "sphere");
    EXPECT_EQ(model.mPath, ParticleSystem::kParticleModelPath);
    EXPECT_EQ(model.mMaterial, "");
    ASSERT_EQ(model.mRenderers.size(), 1u);
    // The name is copied now because the second Init replaces the model that the reference above
    // points to.
    const unsigned first = model.mRenderers[0].mVAO;
    EXPECT_EQ(glIsVertexArray(first), GL_TRUE);
    // The render engine keeps the address of the model for its own release, and a double entry
    // would have it released twice.
    EXPECT_EQ(std::count(render.mExternalModels.begin(), render.mExternalModels.end(), &model), 1);

    // A second start-up replaces the model and releases the first one's objects.
    particles.Init();
    ASSERT_EQ(particles.mParticleModels.size(), 1u);
    EXPECT_EQ(glIsVertexArray(first), GL_FALSE);
    EXPECT_NE(particles.mParticleModels[0].mRenderers[0].mVAO, 0u);
    EXPECT_EQ(std::count(render.mExternalModels.begin(), render.mExternalModels.end(),
                         &particles.mParticleModels[0]),
              1);
    // The entry of the replaced model must be gone as well; otherwise the list would keep a
    // pointer to a model that no longer exists.
    EXPECT_EQ(render.mExternalModels.size(), 1u);
}

} // namespace
