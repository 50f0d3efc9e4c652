// Instanced renderers and instance models: the record table's rules (capacity, persistent and
// per-frame records, handles), what reaches the instance buffer and when, and what one
// instanced draw of the built-in cube puts on the screen through "basic".

#include "engine/graphics/InstanceMeshRenderer.h"
#include "engine/graphics/MeshProperties.h"
#include "engine/graphics/ModelInstance.h"
#include "engine/graphics/RenderEngine.h"
#include "engine/graphics/assets/ModelFile.h"
#include "engine/graphics/assets/ModelManager.h"
#include "tests/graphics/support/GLHarness.h"
#include "tests/graphics/support/UnlitProgram.h"

#include <glad/gl.h>

#include <cmath>
#include <memory>
#include <vector>

using namespace TolvekEngine;
using namespace TolvekTest;

namespace
{

using CubeRenderer = InstanceMeshRenderer<MeshProperties, 6000>;

constexpr float4 kClear{0.0f, 0.0f, 1.0f, 1.0f};
constexpr float4 kRed{1.0f, 0.0f, 0.0f, 1.0f};

// A record that brings no attribute layout of its own, as a derived renderer's would.
struct WideRecord
{
    float4x4 mMatrix;
    float4 mValue;
};
static_assert(sizeof(WideRecord) == 80);

MeshProperties At(float x)
{
    return {Translation(x, 0.0f, 0.0f)};
}

// The x translation of each record in [first, first + count) of the instance buffer.
std::vector<float> BufferedX(unsigned buffer, int first, int count)
{
    std::vector<float4x4> records(count);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glGetBufferSubData(GL_ARRAY_BUFFER, first * 64, count * 64, records.data());
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    std::vector<float> x;
    for (const float4x4& m : records)
        x.push_back(m.At(0, 3));
    return x;
}

std::vector<float> StoredX(const CubeRenderer& renderer)
{
    std::vector<float> x;
    for (std::uint32_t i = 0; i < renderer.Count(); ++i)
        x.push_back(renderer.mInstances[i].mModelMatrix.At(0, 3));
    return x;
}

// A small cube at (x, y): the normalised cube is scaled to a quarter so that it stays inside
// the depth range and its neighbours.
float4x4 SmallCubeAt(float x, float y)
{
    float4x4 m = Translation(x, y, 0.0f);
    for (int axis = 0; axis < 3; ++axis)
        m.At(axis, axis) = 0.25f;
    return m;
}

class Instancing : public GLTest
{
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        mTarget = std::make_unique<OffscreenTarget>();
        mTarget->Clear(kClear);
    }
    void TearDown() override
    {
        glUseProgram(0);
        mTarget.reset();
        GLTest::TearDown();
    }

    // The renderer lives on the heap: its records take 384 KB.
    static std::unique_ptr<CubeRenderer> Fresh()
    {
        return std::make_unique<CubeRenderer>(MeshRenderer(CreateCubeMesh()));
    }

    std::unique_ptr<OffscreenTarget> mTarget;
};

TEST_F(Instancing, TheLastRecordIsNeverUsed)
{
    auto renderer = Fresh();
    EngineLogCapture log;
    for (int i = 0; i < 5999; ++i)
        ASSERT_EQ(renderer->Add(At(static_cast<float>(i)), CubeRenderer::kPerFrame), -1);
    EXPECT_EQ(renderer->Count(), 5999u);
    EXPECT_TRUE(log.Lines().empty());

    // Every further add of the frame is refused, whatever its mode, and counted.
    EXPECT_EQ(renderer->Add(At(-1.0f), CubeRenderer::kPerFrame), -1);
    EXPECT_EQ(renderer->Add(At(-1.0f), CubeRenderer::kPersistent), -1);
    EXPECT_EQ(renderer->Count(), 5999u);
    EXPECT_EQ(renderer->StaticCount(), 0u);
    EXPECT_EQ(renderer->mInstances[5999].mModelMatrix.At(0, 3), 0.0f);
    EXPECT_EQ(renderer->mSlots[0], -1);
    EXPECT_EQ(
        log.Count(spdlog::level::err, "[Aborted] InstanceMeshRenderer<T>::Add::EXCEED_LIMIT BY: 1"),
        1);
    EXPECT_EQ(
        log.Count(spdlog::level::err, "[Aborted] InstanceMeshRenderer<T>::Add::EXCEED_LIMIT BY: 2"),
        1);

    // The next frame starts empty and counts its refusals afresh.
    renderer->Clear();
    EXPECT_EQ(renderer->Count(), 0u);
    log.Clear();
    for (int i = 0; i < 6000; ++i)
        renderer->Add(At(0.0f), CubeRenderer::kPerFrame);
    EXPECT_EQ(
        log.Count(spdlog::level::err, "[Aborted] InstanceMeshRenderer<T>::Add::EXCEED_LIMIT BY: 1"),
        1);
    EXPECT_EQ(log.Lines().size(), 1u);
}

TEST_F(Instancing, PersistentRecordsGoInFrontOfThePerFrameOnes)
{
    auto renderer = Fresh();
    renderer->Add(At(1.0f), CubeRenderer::kPerFrame);
    renderer->Add(At(2.0f), CubeRenderer::kPerFrame);
    EXPECT_EQ(renderer->Add(At(10.0f), CubeRenderer::kPersistent), 0);
    EXPECT_EQ(StoredX(*renderer), (std::vector<float>{10.0f, 1.0f, 2.0f}));
    EXPECT_EQ(renderer->Add(At(20.0f), CubeRenderer::kPersistent), 1);
    EXPECT_EQ(StoredX(*renderer), (std::vector<float>{10.0f, 20.0f, 1.0f, 2.0f}));
    EXPECT_EQ(renderer->StaticCount(), 2u);
    EXPECT_EQ(renderer->mSlots[0], 0);
    EXPECT_EQ(renderer->mSlots[1], 1);
    EXPECT_EQ(renderer->mSlots[2], -1);

    // Unknown modes change nothing.
    for (int mode : {-1, 2, 7})
    {
        SCOPED_TRACE(mode);
        EXPECT_EQ(renderer->Add(At(99.0f), mode), -1);
        EXPECT_EQ(StoredX(*renderer), (std::vector<float>{10.0f, 20.0f, 1.0f, 2.0f}));
    }

    renderer->Clear();
    EXPECT_EQ(StoredX(*renderer), (std::vector<float>{10.0f, 20.0f}));
    renderer->Add(At(3.0f), CubeRenderer::kPerFrame);
    EXPECT_EQ(StoredX(*renderer), (std::vector<float>{10.0f, 20.0f, 3.0f}));
}

TEST_F(Instancing, TheBufferHoldsWhatTheNextDrawUses)
{
    auto renderer = Fresh();
    // Before Init there is nowhere to upload to: Init writes every record.
    EXPECT_EQ(renderer->Add(At(10.0f), CubeRenderer::kPersistent), 0);
    EXPECT_EQ(renderer->mVBO, 0u);
    ExpectNoGLError();
    renderer->Init();
    GLint size = 0;
    glBindBuffer(GL_ARRAY_BUFFER, renderer->mVBO);
    glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &size);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    EXPECT_EQ(size, 6000 * 64);
    EXPECT_EQ(BufferedX(renderer->mVBO, 0, 2), (std::vector<float>{10.0f, 0.0f}));

    // Per-frame records reach the buffer with the frame's first draw.
    UseUnlitBasic();
    renderer->Add(At(1.0f), CubeRenderer::kPerFrame);
    EXPECT_EQ(BufferedX(renderer->mVBO, 1, 1), (std::vector<float>{0.0f}));
    renderer->Draw();
    EXPECT_TRUE(renderer->Uploaded());
    EXPECT_EQ(BufferedX(renderer->mVBO, 0, 2), (std::vector<float>{10.0f, 1.0f}));

    // A persistent add goes up at once, with the per-frame records it moved.
    EXPECT_EQ(renderer->Add(At(20.0f), CubeRenderer::kPersistent), 1);
    EXPECT_EQ(BufferedX(renderer->mVBO, 0, 3), (std::vector<float>{10.0f, 20.0f, 1.0f}));

    // A record added after the upload makes it stale: the next draw writes it.
    renderer->Add(At(2.0f), CubeRenderer::kPerFrame);
    EXPECT_FALSE(renderer->Uploaded());
    renderer->Draw();
    EXPECT_EQ(BufferedX(renderer->mVBO, 2, 2), (std::vector<float>{1.0f, 2.0f}));

    // After Clear only the persistent records are drawn, with nothing to upload.
    renderer->Clear();
    renderer->Draw();
    EXPECT_FALSE(renderer->Uploaded());
    ExpectNoGLError();

    const unsigned vao = renderer->mVAO;
    const unsigned buffers[3] = {renderer->mVBO, renderer->mMesh.mVBO, renderer->mMesh.mEBO};
    renderer->Destroy();
    EXPECT_FALSE(glIsVertexArray(vao));
    for (unsigned buffer : buffers)
        EXPECT_FALSE(glIsBuffer(buffer));
    EXPECT_EQ(renderer->Count(), 0u);
    EXPECT_EQ(renderer->StaticCount(), 0u);
    // Destroy dropped the persistent records, and their handles with them.
    EXPECT_EQ(renderer->Add(At(5.0f), CubeRenderer::kPersistent), 0);
    renderer->Destroy();
}

TEST_F(Instancing, LayoutOfTheInstanceAttributes)
{
    auto renderer = Fresh();
    renderer->Init();
    glBindVertexArray(renderer->mVAO);
    for (GLuint column = 0; column < 4; ++column)
    {
        SCOPED_TRACE(column);
        GLint enabled = 0, stride = 0, divisor = 0, vbo = 0;
        void* offset = nullptr;
        glGetVertexAttribiv(column, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
        glGetVertexAttribiv(column, GL_VERTEX_ATTRIB_ARRAY_STRIDE, &stride);
        glGetVertexAttribiv(column, GL_VERTEX_ATTRIB_ARRAY_DIVISOR, &divisor);
        glGetVertexAttribiv(column, GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING, &vbo);
        glGetVertexAttribPointerv(column, GL_VERTEX_ATTRIB_ARRAY_POINTER, &offset);
        EXPECT_EQ(enabled, GL_TRUE);
        EXPECT_EQ(stride, 64);
        EXPECT_EQ(divisor, 1);
        EXPECT_EQ(static_cast<unsigned>(vbo), renderer->mVBO);
        EXPECT_EQ(reinterpret_cast<std::intptr_t>(offset), column * 16);
    }
    GLint positionBuffer = 0;
    glGetVertexAttribiv(4, GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING, &positionBuffer);
    EXPECT_EQ(static_cast<unsigned>(positionBuffer), renderer->mMesh.mVBO);
    glBindVertexArray(0);
    renderer->Destroy();

    // A record without an attribute layout gets its buffer and no instance attributes.
    auto wide =
        std::make_unique<InstanceMeshRenderer<WideRecord, 4>>(MeshRenderer(CreateCubeMesh()));
    EXPECT_EQ(wide->kCapacity, 3u);
    wide->Init();
    GLint size = 0, enabled = 1;
    glBindBuffer(GL_ARRAY_BUFFER, wide->mVBO);
    glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &size);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindVertexArray(wide->mVAO);
    glGetVertexAttribiv(0, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
    glBindVertexArray(0);
    EXPECT_EQ(size, 4 * 80);
    EXPECT_EQ(enabled, GL_FALSE);
    for (int i = 0; i < 3; ++i)
        wide->Add({}, 0);
    EXPECT_EQ(wide->Add({}, 0), -1);
    EXPECT_EQ(wide->Count(), 3u);
    wide->Destroy();
}

TEST_F(Instancing, ThreeCubesFromOneDraw)
{
    ModelManager& models = RenderEngine::GetInstance().mModelManager;
    InstanceModel* cubes =
        models.GetInstanceModel(models.GetInstanceModelIndex("cube_instance_default"));
    ASSERT_NE(cubes, nullptr);
    ASSERT_EQ(cubes->mRenderers.size(), 1u);
    EXPECT_EQ(cubes->mPath, "");
    EXPECT_EQ(cubes->mMaterialIndex, 0);
    EXPECT_NE(cubes->mRenderers[0].mVAO, 0u);

    for (float x : {-0.6f, 0.0f, 0.6f})
        cubes->mRenderers[0].Add({SmallCubeAt(x, 0.0f)}, CubeRenderer::kPerFrame);
    UseUnlitBasic();
    cubes->Draw();
    // Centres at x = 32, 80 and 128; each cube is about 23 pixels wide.
    for (int x : {32, 80, 128})
        ExpectPixelNear(x, 60, kRed);
    for (int x : {5, 56, 104, 155})
        ExpectPixelNear(x, 60, kClear);
    ExpectPixelNear(80, 100, kClear);

    // The frame's end drops them all.
    RenderEngine::GetInstance().ClearRenderers();
    EXPECT_EQ(cubes->mRenderers[0].Count(), 0u);
    mTarget->Clear(kClear);
    cubes->Draw();
    ExpectPixelNear(80, 60, kClear);
}

TEST_F(Instancing, PersistentCubesOutliveTheFrameAndLateAddsShow)
{
    InstanceModel model("cubes", {MeshRenderer(CreateCubeMesh())});
    model.Init();
    CubeRenderer& renderer = model.mRenderers[0];
    renderer.Add({SmallCubeAt(0.0f, 0.0f)}, CubeRenderer::kPersistent);
    renderer.Add({SmallCubeAt(-0.6f, 0.0f)}, CubeRenderer::kPerFrame);
    UseUnlitBasic();
    model.Draw();
    ExpectPixelNear(32, 60, kRed);
    ExpectPixelNear(80, 60, kRed);
    ExpectPixelNear(128, 60, kClear);

    // Added after the frame's first draw: the second draw shows it.
    renderer.Add({SmallCubeAt(0.6f, 0.0f)}, CubeRenderer::kPerFrame);
    model.Draw();
    ExpectPixelNear(128, 60, kRed);

    model.Clear();
    mTarget->Clear(kClear);
    model.Draw();
    ExpectPixelNear(32, 60, kClear);
    ExpectPixelNear(80, 60, kRed);
    ExpectPixelNear(128, 60, kClear);
    model.Destroy();
}

TEST_F(Instancing, AMeshWithoutIndicesDrawsNothing)
{
    Mesh triangle;
    triangle.mVertices = {
        {{-1, -1, 0}, {}, {}, {}}, {{1, -1, 0}, {}, {}, {}}, {{-1, 1, 0}, {}, {}, {}}};
    InstanceModel model("flat", {MeshRenderer(triangle)});
    model.Init();
    model.mRenderers[0].Add({float4x4{}}, CubeRenderer::kPerFrame);
    UseUnlitBasic();
    model.Draw();
    ExpectPixelNear(20, 20, kClear);
    ExpectNoGLError();
    model.Destroy();
}

TEST_F(Instancing, ModelsAreNormalisedAsOneAndCopiesShareTheirObjects)
{
    // Two unit-edge cubes side by side along x: together they span 2 x 1 x 1.
    Mesh left = CreateCubeMesh(), right = CreateCubeMesh();
    for (MeshVertex& v : right.mVertices)
        v.mPosition.x += 1.0f;
    for (MeshVertex& v : left.mVertices)
        v.mPosition = {v.mPosition.x + 0.5f, v.mPosition.y + 0.5f, v.mPosition.z + 0.5f};
    for (MeshVertex& v : right.mVertices)
        v.mPosition = {v.mPosition.x + 0.5f, v.mPosition.y + 0.5f, v.mPosition.z + 0.5f};
    InstanceModel model("pair", {MeshRenderer(left), MeshRenderer(right)});
    EXPECT_EQ(model.mId, "pair");
    EXPECT_EQ(model.mMaterialIndex, 0);
    EXPECT_EQ(model.mRenderers[0].mVAO, 0u);
    float3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
    for (const CubeRenderer& renderer : model.mRenderers)
        for (const MeshVertex& v : renderer.mMesh.mVertices)
        {
            lo = {std::min(lo.x, v.mPosition.x), std::min(lo.y, v.mPosition.y),
                  std::min(lo.z, v.mPosition.z)};
            hi = {std::max(hi.x, v.mPosition.x), std::max(hi.y, v.mPosition.y),
                  std::max(hi.z, v.mPosition.z)};
        }
    const float d = std::sqrt(6.0f);
    EXPECT_NEAR(hi.x, 2.0f / d, 1e-5f);
    EXPECT_NEAR(lo.x, -2.0f / d, 1e-5f);
    EXPECT_NEAR(hi.y, 1.0f / d, 1e-5f);
    EXPECT_NEAR(lo.z, -1.0f / d, 1e-5f);

    model.Init();
    model.mRenderers[0].Add({float4x4{}}, CubeRenderer::kPersistent);
    InstanceModel copy = model;
    EXPECT_EQ(copy.mRenderers[0].mVAO, model.mRenderers[0].mVAO);
    EXPECT_EQ(copy.mRenderers[0].StaticCount(), 1u);
    EXPECT_EQ(copy.mRenderers[0].mSlots[0], 0);
    model.Destroy();
}

TEST_F(Instancing, LoadImportsTheSourceOrLeavesTheModelEmpty)
{
    InstanceModel model;
    EXPECT_TRUE(model.Load("boxes", "/usr/share/assimp/models/OBJ/box.obj", "Stone", 3));
    EXPECT_EQ(model.mId, "boxes");
    EXPECT_EQ(model.mPath, "/usr/share/assimp/models/OBJ/box.obj");
    EXPECT_EQ(model.mMaterial, "Stone");
    EXPECT_EQ(model.mMaterialIndex, 3);
    ASSERT_EQ(model.mRenderers.size(), 1u);
    float longest = 0.0f;
    for (const MeshVertex& v : model.mRenderers[0].mMesh.mVertices)
        longest = std::max(longest,
                           std::sqrt(v.mPosition.x * v.mPosition.x + v.mPosition.y * v.mPosition.y +
                                     v.mPosition.z * v.mPosition.z));
    EXPECT_NEAR(longest, 1.0f, 1e-5f); // a centred cube's corners lie on the unit sphere
    EXPECT_EQ(model.mRenderers[0].mVAO, 0u);

    EngineLogCapture log;
    EXPECT_FALSE(model.Load("gone", "/no/such/model.obj", "Stone"));
    EXPECT_TRUE(model.mRenderers.empty());
    EXPECT_EQ(model.mMaterialIndex, 0);
    EXPECT_FALSE(log.Lines().empty());
    model.Init();
    model.Draw();
    model.Clear();
    model.Destroy();
}

} // namespace
