/*
 * Exercises models and meshes as plain memory, without creating any graphics objects, so these
 * tests need no graphics context. Bare positions become meshes, Build turns the meshes into a
 * renderer list, and the tests read the vertices and the box back through that list. The list sits
 * behind a pointer that copies of a model share, so order matters in the copy test: changes made
 * after copying show up in the copies until a new Build. The last two tests look at the built-in
 * quad and at the reset of bone matrices.
 */
#include "engine/graphics/Model.h"
#include "engine/graphics/SkeletalMeshRenderer.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace TolvekEngine;

namespace
{

Mesh MeshOf(std::initializer_list<float3> positions)
{
    Mesh mesh;
    for (const float3& p : positions)
        mesh.mVertices.push_back({p, {}, {}, {}});
    return mesh;
}

float Diagonal(const Model& model)
{
    const float dx = model.mMax.x - model.mMin.x;
    const float dy = model.mMax.y - model.mMin.y;
    const float dz = model.mMax.z - model.mMin.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

const MeshVertex& Vertex(const Model& model, std::size_t renderer, std::size_t vertex)
{
    return (*model.mRenderers)[renderer].mMesh.mVertices[vertex];
}

TEST(ModelRecord, BuildWithoutNormalisingKeepsAZeroBox)
{
    Model model;
    ASSERT_TRUE(model.Build("m", "p.model", {MeshOf({{2, 3, 4}}), MeshOf({{5, 6, 7}})}, false));
    EXPECT_EQ(model.mId, "m");
    EXPECT_EQ(model.mPath, "p.model");
    ASSERT_EQ(model.mRenderers->size(), 2u);
    EXPECT_EQ(Vertex(model, 1, 0).mPosition.x, 5.0f);
    EXPECT_EQ(model.mMin.x, 0.0f);
    EXPECT_EQ(model.mMax.z, 0.0f);
    EXPECT_EQ((*model.mRenderers)[0].mVAO, 0u);
}

// x spans 2 to 4 but the box starts at the origin: x range 0 to 4, centre 2.
TEST(ModelRecord, NormaliseCentresOnTheBoxWithTheOrigin)
{
    Model model;
    model.Build("m", "", {MeshOf({{2, 0, 0}, {4, 1, 0}, {3, 0, 2}})}, true);
    // The box is 4 by 1 by 2 with centre (2, 0.5, 1), so d is the root of 21, about 4.58. Scaling
    // by 2 / d brings the diagonal to 2: the vertex at x = 4 lands at (4 - 2) * 2 / 4.58, about
    // 0.87.
    const float d = std::sqrt(4.0f * 4.0f + 1.0f + 2.0f * 2.0f);
    EXPECT_FLOAT_EQ(Vertex(model, 0, 0).mPosition.x, 0.0f);
    EXPECT_FLOAT_EQ(Vertex(model, 0, 1).mPosition.x, 2.0f * 2.0f / d);
    EXPECT_FLOAT_EQ(Vertex(model, 0, 1).mPosition.y, 2.0f * 0.5f / d);
    EXPECT_FLOAT_EQ(Vertex(model, 0, 2).mPosition.z, 2.0f * 1.0f / d);
    EXPECT_LE(model.mMin.x, 0.0f);
    EXPECT_GE(model.mMax.x, 0.0f);
}

TEST(ModelRecord, NormaliseSpansEveryRenderer)
{
    Model model;
    // The two corners lie in different meshes, so the box must be joined over both before scaling.
    // Its diagonal is 20 * sqrt(3), which takes 10 to 10 * 2 / 34.64, about 0.577.
    model.Build("m", "", {MeshOf({{-10, -10, -10}}), MeshOf({{10, 10, 10}})}, true);
    EXPECT_NEAR(Diagonal(model), 2.0f, 1e-5f);
    EXPECT_NEAR(Vertex(model, 1, 0).mPosition.x, 1.0f / std::sqrt(3.0f), 1e-6f);
}

TEST(ModelRecord, AFlatModelKeepsItsFlatAxisAndGetsNoNaN)
{
    Model ground;
    ground.Build("ground", "", {MeshOf({{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}})}, true);
    for (const MeshVertex& v : (*ground.mRenderers)[0].mMesh.mVertices)
    {
        EXPECT_EQ(v.mPosition.y, 0.0f);
        EXPECT_FALSE(std::isnan(v.mPosition.x));
        // The diagonal is 10 * sqrt(2), so 5 becomes 5 * 2 / 14.14, about 0.707. The zero height
        // must not become a divisor.
        EXPECT_NEAR(std::fabs(v.mPosition.x), 1.0f / std::sqrt(2.0f), 1e-6f);
    }
    EXPECT_NEAR(Diagonal(ground), 2.0f, 1e-5f);

    // Everything at the origin: unchanged.
    Model point;
    point.Build("point", "", {MeshOf({{0, 0, 0}, {0, 0, 0}})}, true);
    EXPECT_EQ(Vertex(point, 0, 1).mPosition.x, 0.0f);
    EXPECT_EQ(point.mMax.x, 0.0f);
}

TEST(ModelRecord, CopiesShareTheRenderers)
{
    Model original;
    original.Build("m", "", {MeshOf({{1, 1, 1}})}, false);
    Model copy = original;
    Model assigned;
    assigned = original;
    (*original.mRenderers)[0].mVAO = 42;
    // 42 is only a marker, written after both copies were taken. Seeing it here proves that the
    // list is shared, not cloned.
    EXPECT_EQ((*copy.mRenderers)[0].mVAO, 42u);
    EXPECT_EQ((*assigned.mRenderers)[0].mVAO, 42u);
    // A new Build gives a new list.
    original.Build("m", "", {}, false);
    EXPECT_EQ(copy.mRenderers->size(), 1u);
}

TEST(QuadMesh, IsTheBuiltInUnitQuad)
{
    const Mesh quad = CreateQuadMesh();
    ASSERT_EQ(quad.mVertices.size(), 4u);
    // Both triangles share the diagonal from vertex 0 to vertex 2.
    EXPECT_EQ(quad.mIndices, (std::vector<std::uint32_t>{2, 1, 0, 0, 3, 2}));
    EXPECT_EQ(quad.mVertices[0].mPosition.x, -0.5f);
    EXPECT_EQ(quad.mVertices[0].mTexCoords.x, 1.0f);
    EXPECT_EQ(quad.mVertices[2].mTexCoords.y, 0.0f);
    EXPECT_EQ(quad.mVertices[3].mColor.y, 1.0f);
    EXPECT_EQ(quad.mVertices[1].mNormal.z, 1.0f);
    EXPECT_EQ(quad.mVBO, 0u);
}

TEST(SkeletalRenderer, ClearResetsEveryBoneMatrix)
{
    SkeletalMesh mesh;
    float4x4 moved;
    moved.At(0, 3) = 5.0f;
    mesh.mBoneMatrices = {moved, moved};
    SkeletalMeshRenderer renderer(mesh);
    renderer.Clear();
    for (const float4x4& m : renderer.mMesh.mBoneMatrices)
        EXPECT_EQ(m.At(0, 3), 0.0f);
    EXPECT_EQ(BoneInfo{}.mId, -1);
}

} // namespace
