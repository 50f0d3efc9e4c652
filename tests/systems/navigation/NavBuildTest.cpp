/*
 * Runs the whole navigation build over box meshes and checks what comes out, from corners and
 * polygons to triangles, colours and pooled vertices. Each test picks bounds and meshes, lets
 * BuildVolume run the chain with a vertex pool, and reads the finished volume. A plain floor is
 * followed through to exact values; the other tests feed degenerate meshes, impossible bounds or a
 * huge obstacle to see when the volume stays empty and which error is logged. The exact colours
 * hold only because the random generator is seeded just before the build.
 */
#include "engine/core/Random.h"
#include "tests/support/EngineLogCapture.h"
#include "tests/systems/navigation/NavFixtures.h"

#include <gtest/gtest.h>

#include <limits>

using namespace TolvekEngine;
using TolvekTest::BuildVolume;
using TolvekTest::MakeBox;

namespace
{

// The ASSERT leaves only this helper, so a null vertex is reported without being read and the
// calling test goes on.
void ExpectAt(const NM_Vertex* vertex, const float3& p)
{
    ASSERT_NE(vertex, nullptr);
    EXPECT_FLOAT_EQ(vertex->mPosition.x, p.x);
    EXPECT_FLOAT_EQ(vertex->mPosition.y, p.y);
    EXPECT_FLOAT_EQ(vertex->mPosition.z, p.z);
}

// True when no stage left any output. The stage objects are dereferenced without a null check, so
// even a refused build has to create them. mCorners is left out because an otherwise empty volume
// can still hold its 8 corners; the tests check it separately.
bool IsEmpty(const NavVolume& volume)
{
    return volume.mHeightfield->mColumns.Count() == 0 &&
           volume.mCompactHeightfield->mSpans.empty() && volume.mRegions.empty() &&
           volume.mContours->mContours.empty() && volume.mPolyMesh->mPolygons.empty() &&
           volume.mTriangles->empty() && volume.mVertices.empty();
}

} // namespace

TEST(NavMeshBuild, TheFloorBecomesFourTrianglesOverSixVertices)
{
    SeedRand(1);
    NavVertexPool pool;
    // The box's top at y = 0 is the floor, made of 8 x 8 cells. The outer ring of cells gets no
    // region, so the outline below runs from 1 to 7, not from 0 to 8.
    const auto volume = BuildVolume({0, -1, 0}, {8, 4, 8}, {MakeBox({0, -1, 0}, {8, 0, 8})}, pool);

    ASSERT_EQ(volume->mCorners.size(), 8u);
    EXPECT_FLOAT_EQ(volume->mCorners[1].z, 8.0f); // (min.x, min.y, max.z)
    EXPECT_FLOAT_EQ(volume->mCorners[3].x, 8.0f); // (max.x, min.y, min.z)
    EXPECT_FLOAT_EQ(volume->mCorners[4].y, 4.0f); // (min.x, max.y, min.z)

    const std::vector<float3> outline = {{2, 0, 1}, {1, 0, 1}, {1, 0, 7},
                                         {7, 0, 7}, {7, 0, 1}, {3, 0, 1}};
    ASSERT_EQ(volume->mPolyMesh->mPolygons.size(), 1u);
    EXPECT_EQ(volume->mPolyMesh->mPolygons[0], (std::vector<int32_t>{0, 1, 2, 3, 4, 5}));
    ASSERT_EQ(volume->mVertices.size(), 6u);
    for (size_t i = 0; i < outline.size(); ++i)
    {
        ExpectAt(volume->mVertices[i].get(), outline[i]);
    }
    // The twelve triangle corners reuse the six outline vertices, so triangulation adds nothing to
    // the pool.
    EXPECT_EQ(pool.Vertices().size(), 6u);

    // Every corner is convex (three are straight on); the ears go in list order. The first one,
    // at (2, 0, 1) between two collinear neighbours, has no area.
    const float3 expected[4][3] = {
        {{2, 0, 1}, {3, 0, 1}, {1, 0, 1}},
        {{1, 0, 7}, {1, 0, 1}, {7, 0, 7}},
        {{7, 0, 1}, {7, 0, 7}, {3, 0, 1}},
        {{1, 0, 1}, {3, 0, 1}, {7, 0, 7}},
    };
    // Clipping ears from n corners gives n - 2 triangles: 6 - 2 = 4, with the zero-area one
    // included.
    ASSERT_EQ(volume->mTriangles->size(), 4u);
    for (size_t t = 0; t < 4; ++t)
    {
        for (int c = 0; c < 3; ++c)
        {
            SCOPED_TRACE(testing::Message() << t << "," << c);
            ExpectAt((*volume->mTriangles)[t].mCorners[c], expected[t][c]);
        }
    }
    // The region took the generator's first three values, the first triangle the next three.
    const float4& colour = (*volume->mTriangles)[0].mColour;
    EXPECT_FLOAT_EQ(colour.x, 26500.0f / 32767.0f);
    EXPECT_FLOAT_EQ(colour.y, 19169.0f / 32767.0f);
    EXPECT_FLOAT_EQ(colour.z, 15724.0f / 32767.0f);

    // The same corners built again come from the pool.
    const auto again = BuildVolume({0, -1, 0}, {8, 4, 8}, {MakeBox({0, -1, 0}, {8, 0, 8})}, pool);
    EXPECT_EQ(pool.Vertices().size(), 6u);
    // Comparing the shared pointers shows that both volumes hold the same vertex object, not just
    // equal positions.
    EXPECT_EQ(again->mVertices[3], volume->mVertices[3]);
}

TEST(NavMeshBuild, DegenerateInputGivesAnEmptyVolume)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    NavInputMesh collinear;
    // All three points lie on the line x = z at one height, so the triangle has no area.
    collinear.mVertices = {{0, 0, 0}, {1, 0, 1}, {2, 0, 2}};
    collinear.mIndices = {0, 1, 2};
    NavInputMesh badIndices;
    badIndices.mVertices = {{0, 0, 0}, {1, 0, 1}};
    // With two vertices only 0 and 1 are valid: 7 is past the end, -1 is negative, and the seventh
    // index is left over without a full triple.
    badIndices.mIndices = {0, 1, 7, -1, 0, 1, 0};
    NavInputMesh notFinite = MakeBox({0, -1, 0}, {8, 0, 8});
    notFinite.mVertices[0].x = nan;
    notFinite.mVertices[3].z = inf;

    struct Case
    {
        const char* mName;
        std::vector<NavInputMesh> mMeshes;
    };
    const Case cases[] = {
        {"no meshes", {}},
        {"an empty mesh", {NavInputMesh{}}},
        {"collinear corners", {collinear}},
        {"indices out of range", {badIndices}},
        {"outside the footprint", {MakeBox({20, -1, 20}, {30, 0, 30})}},
    };
    for (const Case& c : cases)
    {
        // A new pool for each case keeps the zero count below independent of the cases before it.
        NavVertexPool pool;
        const auto volume = BuildVolume({0, -1, 0}, {8, 4, 8}, c.mMeshes, pool);
        ASSERT_NE(volume, nullptr) << c.mName;
        EXPECT_TRUE(IsEmpty(*volume)) << c.mName;
        // The corners come from the bounds, which are valid here, so they exist without any
        // geometry.
        EXPECT_EQ(volume->mCorners.size(), 8u) << c.mName;
        EXPECT_EQ(pool.Vertices().size(), 0u) << c.mName;
    }

    // Triangles with a non-finite corner are skipped; the rest of the box still counts.
    NavVertexPool pool;
    const auto partial = BuildVolume({0, -1, 0}, {8, 4, 8}, {notFinite}, pool);
    EXPECT_GT(partial->mHeightfield->mColumns.Count(), 0);
}

TEST(NavMeshBuild, HostileBoundsAreRefusedWithAnError)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        const char* mName;
        float3 mMin;
        float3 mMax;
        const char* mMessage;
        // Corners expected after the refusal: none for bounds that are not finite, 8 for finite
        // bounds that are too large.
        size_t mCorners;
    };
    // The column case asks for 4096 x 2048 = 8388608 columns. The voxel case has only 1000 x 1000,
    // fewer than the grid accepted below, but layers of 0.5 make 200 of them and so 2e8 voxels.
    // The giant's floats are finite, yet its extent of 2e30 is beyond a 64-bit integer.
    const Case cases[] = {
        {"NaN", {0, 0, 0}, {nan, 4, 8}, "(BOUNDS NOT FINITE)", 0},
        {"infinite", {-inf, 0, 0}, {8, 4, 8}, "(BOUNDS NOT FINITE)", 0},
        {"too many columns", {0, 0, 0}, {4096, 1, 2048}, "(VOLUME TOO LARGE)", 8},
        {"too many voxels", {0, 0, 0}, {1000, 100, 1000}, "(VOLUME TOO LARGE)", 8},
        {"a giant", {-1e30f, -1e30f, -1e30f}, {1e30f, 1e30f, 1e30f}, "(VOLUME TOO LARGE)", 8},
    };
    for (const Case& c : cases)
    {
        // The capture has to exist before the build to see its messages.
        TolvekTest::EngineLogCapture log;
        NavVertexPool pool;
        const auto volume = BuildVolume(c.mMin, c.mMax, {MakeBox({0, -1, 0}, {8, 0, 8})}, pool);
        EXPECT_TRUE(IsEmpty(*volume)) << c.mName;
        EXPECT_EQ(volume->mCorners.size(), c.mCorners) << c.mName;
        EXPECT_TRUE(log.Contains(c.mMessage)) << c.mName;
    }

    // The largest accepted grid still builds: 2047 x 2047 columns, one layer.
    NavVertexPool pool;
    const auto wide = BuildVolume({0, 0, 0}, {2047, 0.5f, 2047}, {}, pool);
    EXPECT_TRUE(IsEmpty(*wide));
    EXPECT_EQ(wide->mCorners.size(), 8u);
}

// The bounds themselves are small enough to be accepted. The limit met here is on the voxels a
// mesh fills, and the box reaches far above the volume's top at y = 4: 64 columns of 2e6 make
// 1.28e8 voxels.
TEST(NavMeshBuild, ATallObstacleCannotFillMemoryWithVoxels)
{
    TolvekTest::EngineLogCapture log;
    NavVertexPool pool;
    // 64 columns, each 2e6 voxels high.
    const auto volume =
        BuildVolume({0, -1, 0}, {8, 4, 8}, {MakeBox({0, -1, 0}, {8, 1e6f, 8})}, pool);
    EXPECT_TRUE(IsEmpty(*volume));
    EXPECT_TRUE(log.Contains("(TOO MANY VOXELS)"));
}
