// Mesh renderers on the GPU: the vertex-array state that the shader programs rely on, and
// what the built-in quad draws through the "basic" program.

#include "engine/graphics/Model.h"
#include "engine/graphics/RenderEngine.h"
#include "engine/graphics/SkeletalMeshRenderer.h"
#include "tests/graphics/support/GLHarness.h"
#include "tests/graphics/support/UnlitProgram.h"

#include <glad/gl.h>

using namespace TolvekEngine;
using namespace TolvekTest;

namespace
{

constexpr float4 kClear{0.0f, 0.0f, 1.0f, 1.0f};
constexpr float4 kRed{1.0f, 0.0f, 0.0f, 1.0f};

struct Attribute
{
    GLint mEnabled = 0;
    GLint mSize = 0;
    GLint mStride = 0;
    GLint mDivisor = 0;
    GLint mInteger = 0;
    GLint mType = 0;
    std::intptr_t mOffset = 0;
};

// The state of one attribute of the vertex array bound now.
Attribute Read(GLuint location)
{
    Attribute a;
    glGetVertexAttribiv(location, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &a.mEnabled);
    glGetVertexAttribiv(location, GL_VERTEX_ATTRIB_ARRAY_SIZE, &a.mSize);
    glGetVertexAttribiv(location, GL_VERTEX_ATTRIB_ARRAY_STRIDE, &a.mStride);
    glGetVertexAttribiv(location, GL_VERTEX_ATTRIB_ARRAY_DIVISOR, &a.mDivisor);
    glGetVertexAttribiv(location, GL_VERTEX_ATTRIB_ARRAY_INTEGER, &a.mInteger);
    glGetVertexAttribiv(location, GL_VERTEX_ATTRIB_ARRAY_TYPE, &a.mType);
    void* pointer = nullptr;
    glGetVertexAttribPointerv(location, GL_VERTEX_ATTRIB_ARRAY_POINTER, &pointer);
    a.mOffset = reinterpret_cast<std::intptr_t>(pointer);
    return a;
}

struct ExpectedAttribute
{
    GLuint mLocation;
    GLint mSize;
    GLint mStride;
    GLint mDivisor;
    bool mInteger;
    std::intptr_t mOffset;
};

void ExpectLayout(unsigned vertexArray, std::initializer_list<ExpectedAttribute> expected)
{
    glBindVertexArray(vertexArray);
    for (const ExpectedAttribute& e : expected)
    {
        SCOPED_TRACE(e.mLocation);
        const Attribute a = Read(e.mLocation);
        EXPECT_EQ(a.mEnabled, GL_TRUE);
        EXPECT_EQ(a.mSize, e.mSize);
        EXPECT_EQ(a.mStride, e.mStride);
        EXPECT_EQ(a.mDivisor, e.mDivisor);
        EXPECT_EQ(a.mInteger != 0, e.mInteger);
        EXPECT_EQ(a.mType, e.mInteger ? GL_INT : GL_FLOAT);
        EXPECT_EQ(a.mOffset, e.mOffset);
    }
    glBindVertexArray(0);
}

class MeshRenderers : public GLTest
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
        mTarget.reset();
        GLTest::TearDown();
    }

    std::unique_ptr<OffscreenTarget> mTarget;
};

TEST_F(MeshRenderers, StaticLayoutMatchesThePrograms)
{
    MeshRenderer renderer(CreateQuadMesh());
    renderer.Init();
    EXPECT_NE(renderer.mVAO, 0u);
    EXPECT_NE(renderer.mVBO, 0u);
    EXPECT_EQ(renderer.mEBO, 0u);
    EXPECT_NE(renderer.mMesh.mVBO, 0u);
    EXPECT_NE(renderer.mMesh.mEBO, 0u);
    ExpectLayout(renderer.mVAO, {{0, 4, 64, 1, false, 0},
                                 {1, 4, 64, 1, false, 16},
                                 {2, 4, 64, 1, false, 32},
                                 {3, 4, 64, 1, false, 48},
                                 {4, 3, 44, 0, false, 0},
                                 {5, 3, 44, 0, false, 12},
                                 {6, 2, 44, 0, false, 24},
                                 {7, 3, 44, 0, false, 32}});
    glBindVertexArray(renderer.mVAO);
    EXPECT_EQ(Read(8).mEnabled, GL_FALSE);
    glBindVertexArray(0);

    // Destroy releases the vertex array and all three buffers.
    const unsigned vao = renderer.mVAO;
    const unsigned buffers[3] = {renderer.mVBO, renderer.mMesh.mVBO, renderer.mMesh.mEBO};
    renderer.Destroy();
    EXPECT_FALSE(glIsVertexArray(vao));
    for (unsigned buffer : buffers)
        EXPECT_FALSE(glIsBuffer(buffer));
    EXPECT_EQ(renderer.mVAO, 0u);
}

TEST_F(MeshRenderers, SkinnedLayoutMatchesThePrograms)
{
    SkeletalMesh mesh;
    mesh.mVertices.resize(3);
    mesh.mIndices = {0, 1, 2};
    SkeletalMeshRenderer renderer(mesh);
    renderer.Init();
    ExpectLayout(renderer.mVAO, {{0, 4, 64, 1, false, 0},
                                 {3, 4, 64, 1, false, 48},
                                 {4, 3, 112, 0, false, 0},
                                 {5, 3, 112, 0, false, 12},
                                 {6, 2, 112, 0, false, 24},
                                 {7, 3, 112, 0, false, 32},
                                 {8, 4, 112, 0, true, 44},
                                 {9, 4, 112, 0, true, 60},
                                 {10, 4, 112, 0, false, 76},
                                 {11, 4, 112, 0, false, 92},
                                 {12, 1, 112, 0, true, 108}});
    renderer.Destroy();
}

TEST_F(MeshRenderers, TheQuadDrawsWhereItsModelMatrixPutsIt)
{
    Model model;
    model.Build("quad", "", {CreateQuadMesh()}, false);
    Model copy = model; // taken before the renderers exist: it sees them afterwards
    for (MeshRenderer& renderer : *model.mRenderers)
        renderer.Init();
    EXPECT_EQ((*copy.mRenderers)[0].mVAO, (*model.mRenderers)[0].mVAO);

    UseUnlitBasic();
    (*copy.mRenderers)[0].Draw();
    // The unit quad covers the middle half of each axis.
    ExpectPixelNear(80, 60, kRed);
    ExpectPixelNear(45, 35, kRed);
    ExpectPixelNear(115, 85, kRed);
    ExpectPixelNear(30, 60, kClear);
    ExpectPixelNear(130, 60, kClear);
    ExpectPixelNear(80, 20, kClear);

    mTarget->Clear(kClear);
    model.SetModelMatrix(Translation(0.5f, 0.0f, 0.0f));
    EXPECT_EQ((*copy.mRenderers)[0].mModelMatrix.At(0, 3), 0.5f);
    (*model.mRenderers)[0].Draw();
    ExpectPixelNear(50, 60, kClear);
    ExpectPixelNear(100, 60, kRed);
    ExpectPixelNear(75, 60, kClear);
    ExpectPixelNear(155, 60, kRed);
    glUseProgram(0);
    (*model.mRenderers)[0].Destroy();
}

// A run of draws leaves the vertex array bound between them: each draw still lands at its own
// matrix, and a second renderer in the run draws its own mesh, not the bound one's.
TEST_F(MeshRenderers, ARunOfDrawsUsesEachDrawsMatrixAndMesh)
{
    MeshRenderer quad(CreateQuadMesh());
    quad.Init();
    Mesh triangle;
    triangle.mVertices = {
        {{-1, -1, 0}, {}, {}, {}}, {{1, -1, 0}, {}, {}, {}}, {{-1, 1, 0}, {}, {}, {}}};
    MeshRenderer corner(triangle);
    corner.Init();
    // The triangle, shrunk to a quarter and moved into the top band the quads leave empty.
    float4x4 top = Translation(0.0f, 0.75f, 0.0f);
    for (int axis = 0; axis < 3; ++axis)
        top.At(axis, axis) = 0.25f;

    UseUnlitBasic();
    unsigned bound = 0;
    quad.DrawWithMatrix(Translation(-0.5f, 0.0f, 0.0f), bound);
    EXPECT_EQ(bound, quad.mVAO);
    quad.DrawWithMatrix(Translation(0.5f, 0.0f, 0.0f), bound);
    corner.DrawWithMatrix(top, bound);
    EXPECT_EQ(bound, corner.mVAO);
    GLint current = 0;
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &current);
    EXPECT_EQ(static_cast<unsigned>(current), corner.mVAO);
    glBindVertexArray(0);

    ExpectPixelNear(40, 60, kRed);    // the first quad, on the left half
    ExpectPixelNear(120, 60, kRed);   // the second, on the right half
    ExpectPixelNear(68, 96, kRed);    // inside the small triangle's lower-left half
    ExpectPixelNear(95, 115, kClear); // beyond its diagonal
    ExpectPixelNear(80, 20, kClear);  // below the quads
    EXPECT_EQ(quad.mModelMatrix.At(0, 3), 0.5f);
    glUseProgram(0);
    quad.Destroy();
    corner.Destroy();
}

TEST_F(MeshRenderers, AMeshWithoutIndicesDrawsItsVerticesInOrder)
{
    Mesh triangle;
    triangle.mVertices = {
        {{-1, -1, 0}, {}, {}, {}}, {{1, -1, 0}, {}, {}, {}}, {{-1, 1, 0}, {}, {}, {}}};
    MeshRenderer renderer(triangle);
    renderer.Init();
    UseUnlitBasic();
    renderer.Draw();
    ExpectPixelNear(20, 20, kRed);     // inside the lower-left half
    ExpectPixelNear(140, 100, kClear); // beyond the diagonal
    glUseProgram(0);
    renderer.Destroy();
}

} // namespace
