// The committed particle model: a closed voxel surface in the shape of a red cell, a disc in
// the XZ plane that is thinner at its centre than towards its rim.

#include "engine/core/math/VectorOps.h"
#include "engine/graphics/assets/ModelFile.h"
#include "engine/systems/ParticleSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <vector>

using namespace TolvekEngine;

namespace
{

// A position rounded to the voxel grid's hundredths, so that shared corners compare equal.
using Key = std::array<long, 3>;

Key KeyOf(const float3& p)
{
    return {std::lround(p.x * 100.0f), std::lround(p.y * 100.0f), std::lround(p.z * 100.0f)};
}

class RedBloodCellModel : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::vector<Mesh> meshes;
        ASSERT_TRUE(AssetHelper::ImportModel(ParticleSystem::kParticleModelPath, meshes));
        ASSERT_EQ(meshes.size(), 1u);
        mMesh = meshes[0];
        ASSERT_FALSE(mMesh.mIndices.empty());
        ASSERT_EQ(mMesh.mIndices.size() % 3, 0u);
    }

    const float3& Corner(size_t index) const
    {
        return mMesh.mVertices[mMesh.mIndices[index]].mPosition;
    }

    Mesh mMesh;
};

TEST_F(RedBloodCellModel, IsAClosedSurfaceWoundOutwards)
{
    std::map<std::pair<Key, Key>, int> edges;
    for (size_t t = 0; t < mMesh.mIndices.size(); t += 3)
    {
        const float3& a = Corner(t);
        const float3& b = Corner(t + 1);
        const float3& c = Corner(t + 2);
        const float3 normal = mMesh.mVertices[mMesh.mIndices[t]].mNormal;
        EXPECT_GT(Dot(Cross(b - a, c - a), normal), 0.0f) << "triangle " << t / 3;
        const Key keys[3] = {KeyOf(a), KeyOf(b), KeyOf(c)};
        for (int i = 0; i < 3; ++i)
        {
            const Key& from = keys[i];
            const Key& to = keys[(i + 1) % 3];
            ++edges[std::minmax(from, to)];
        }
    }
    // Every edge borders an even number of triangles: no hole, no loose flap.
    for (const auto& [edge, count] : edges)
        ASSERT_EQ(count % 2, 0);
}

TEST_F(RedBloodCellModel, IsARoundDiscWithADimpledCentre)
{
    float3 low{1e9f, 1e9f, 1e9f};
    float3 high{-1e9f, -1e9f, -1e9f};
    float centreTop = -1e9f;
    float rimTop = -1e9f;
    for (const MeshVertex& vertex : mMesh.mVertices)
    {
        const float3& p = vertex.mPosition;
        low = float3{std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z)};
        high = float3{std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z)};
        const float r = std::hypot(p.x, p.z);
        if (r < 0.05f)
            centreTop = std::max(centreTop, p.y);
        else
            rimTop = std::max(rimTop, p.y);
    }
    EXPECT_NEAR(high.x - low.x, high.z - low.z, 1e-4f);
    EXPECT_NEAR(low.x, -high.x, 1e-4f);
    EXPECT_NEAR(low.y, -high.y, 1e-4f);
    EXPECT_LT(high.y - low.y, 0.5f * (high.x - low.x));
    EXPECT_LT(centreTop, 0.5f * rimTop);
}

} // namespace
