#include "engine/core/math/VectorOps.h"
#include "engine/graphics/DebugDraw.h"
#include "engine/graphics/InstanceGizmo.h"
#include "engine/graphics/LineRenderer.h"
#include "engine/graphics/RenderEngine.h"
#include "tests/graphics/support/GLHarness.h"

#include <cmath>
#include <memory>

using namespace TolvekEngine;
using TolvekTest::EngineLogCapture;
using TolvekTest::GLTest;

namespace
{

constexpr float4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};

void ExpectAt(const float3& got, const float3& want, float tolerance = 1e-5f)
{
    EXPECT_NEAR(got.x, want.x, tolerance);
    EXPECT_NEAR(got.y, want.y, tolerance);
    EXPECT_NEAR(got.z, want.z, tolerance);
}

class Lines : public GLTest
{
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        Debug().Clear();
        mCamera = RenderEngine::GetInstance().GetCamera(0);
    }
    void TearDown() override
    {
        Debug().Clear();
        RenderEngine::GetInstance().GetCamera(0) = mCamera;
        GLTest::TearDown();
    }
    static DebugLineRenderer& Debug() { return RenderEngine::GetInstance().mDebugLines; }
    Camera mCamera;
};

} // namespace

TEST_F(Lines, ASmallRendererHoldsOneVertexLessThanItsSize)
{
    auto lines = std::make_unique<LineRenderer<300>>();
    lines->Init();
    EngineLogCapture log;
    for (int i = 0; i < 299; ++i)
        lines->Add(LineVertex{{static_cast<float>(i), 0, 0}, 0.0f, kWhite});
    EXPECT_EQ(lines->mCount, 299u);
    EXPECT_TRUE(log.Lines().empty());
    for (int i = 0; i < 5; ++i)
        lines->Add(LineVertex{});
    EXPECT_EQ(lines->mCount, 299u);
    // One line for the whole run of refusals.
    EXPECT_EQ(log.Count(spdlog::level::err, "[Aborted] LineRenderer<T>::Add::EXCEED_LIMIT BY: 1"),
              1);
    lines->Clear();
    lines->Add(LineVertex{});
    EXPECT_EQ(log.Lines().size(), 2u) << "after a Clear a refusal is told again";
    lines->Destroy();
}

TEST_F(Lines, AStaticAddKeepsThePerFrameVerticesAfterTheStaticOnes)
{
    auto lines = std::make_unique<LineRenderer<1000>>();
    lines->Init();
    lines->AddLine({0, 0, 0}, {1, 0, 0}, kWhite);
    // Per-frame vertices written behind the static ones, as a frame's adds would be.
    lines->mVertices[2] = LineVertex{{7, 0, 0}, 0.0f, kWhite};
    lines->mVertices[3] = LineVertex{{8, 0, 0}, 0.0f, kWhite};
    lines->mCount = 4;
    lines->InsertStatic(LineVertex{{2, 0, 0}, 0.0f, kWhite});
    EXPECT_EQ(lines->mStaticCount, 3u);
    EXPECT_EQ(lines->mCount, 5u);
    const float expected[5] = {0, 1, 2, 7, 8};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(lines->mVertices[i].mPosition.x, expected[i]) << i;
    lines->Clear();
    EXPECT_EQ(lines->mCount, 3u);
    lines->Destroy();
    EXPECT_EQ(lines->mCount, 0u);
    EXPECT_EQ(lines->mStaticCount, 0u);
}

TEST_F(Lines, TheDebugRendererAddsPerFrameAndClearDropsThem)
{
    DebugDrawLine(Debug(), DebugLine{{0, 0, 0}, {1, 2, 3}, kWhite});
    ASSERT_EQ(Debug().Vertices().size(), 2u);
    ExpectAt(Debug().Vertices()[1].mPosition, {1, 2, 3});
    EXPECT_EQ(Debug().mStaticCount, 0u);
    Debug().Clear();
    EXPECT_TRUE(Debug().Vertices().empty());
}

TEST_F(Lines, TheGridRunsFromMinusSevenToEight)
{
    const GridRenderer& grid = RenderEngine::GetInstance().mGrid;
    ASSERT_EQ(grid.mStaticCount, 64u);
    EXPECT_EQ(grid.mCount, 64u);
    EXPECT_EQ(grid.mLineWidth, 3.0f);
    ExpectAt(grid.mVertices[0].mPosition, {-7, 0, -7});
    ExpectAt(grid.mVertices[1].mPosition, {-7, 0, 8});
    ExpectAt(grid.mVertices[62].mPosition, {-7, 0, 8});
    ExpectAt(grid.mVertices[63].mPosition, {8, 0, 8});
    EXPECT_EQ(grid.mVertices[10].mColour.x, 0.5f);
    EXPECT_EQ(RenderEngine::GetInstance().mDebugLines.mLineWidth, 3.0f);
    EXPECT_EQ(RenderEngine::GetInstance().mLines.mLineWidth, 5.0f);
}

TEST_F(Lines, ARayIsAShaftARingAndTwelveSpokes)
{
    DebugDrawRay(Debug(), DebugRay{{0, 0, 0}, {0, 0, 2}}, 1.0f, kWhite);
    const auto v = Debug().Vertices();
    ASSERT_EQ(v.size(), 50u);
    ExpectAt(v[0].mPosition, {0, 0, 0});
    ExpectAt(v[1].mPosition, {0, 0, 2});
    // Ring edges and spokes alternate; every ring point lies 0.5 from (0, 0, 1.6).
    for (int i = 0; i < 12; ++i)
    {
        const float3& ringStart = v[2 + 4 * i].mPosition;
        const float3& ringEnd = v[3 + 4 * i].mPosition;
        for (const float3& p : {ringStart, ringEnd})
        {
            EXPECT_NEAR(p.z, 1.6f, 1e-5f);
            EXPECT_NEAR(std::hypot(p.x, p.y), 0.5f, 1e-5f);
        }
        ExpectAt(v[4 + 4 * i].mPosition, ringStart);
        ExpectAt(v[5 + 4 * i].mPosition, {0, 0, 2});
    }
    // n = (0, 0, 1): the first perpendicular is (0, 1, 0), so ring point 0 is (0, 0.5, 1.6)
    // and the first ring edge starts at point 11.
    ExpectAt(v[3].mPosition, {0, 0.5f, 1.6f});
}

TEST_F(Lines, AZeroOrBrokenRayDrawsNothing)
{
    DebugDrawRay(Debug(), DebugRay{{1, 1, 1}, {0, 0, 0}}, 5.0f, kWhite);
    DebugDrawRay(Debug(), DebugRay{{1, 1, 1}, {NAN, 0, 0}}, 5.0f, kWhite);
    DebugDrawRay(Debug(), DebugRay{{1, 1, 1}, {0, 1, 0}}, INFINITY, kWhite);
    EXPECT_TRUE(Debug().Vertices().empty());
}

TEST_F(Lines, ASphereIsAnOutlineAndThreeGreatCircles)
{
    Camera& camera = RenderEngine::GetInstance().GetCamera(0);
    camera.mPosition = {-10, 0, 0};
    camera.mYaw = 0.0f;
    camera.mPitch = 0.0f;
    DebugDrawSphere(Debug(), DebugSphere{{0, 0, 0}, 1.0f}, kWhite);
    const auto v = Debug().Vertices();
    ASSERT_EQ(v.size(), 96u);
    // The outline: radius sqrt(99) / 10 about (-0.1, 0, 0), in the plane facing the camera.
    const float outline = std::sqrt(99.0f) / 10.0f;
    for (int i = 0; i < 24; ++i)
    {
        EXPECT_NEAR(v[i].mPosition.x, -0.1f, 1e-5f);
        EXPECT_NEAR(std::hypot(v[i].mPosition.y, v[i].mPosition.z), outline, 1e-4f);
    }
    // The XY great circle starts at (1, 0, 0).
    ExpectAt(v[24].mPosition, {1, 0, 0});
    for (std::size_t i = 24; i < v.size(); ++i)
        EXPECT_NEAR(Length(v[i].mPosition), 1.0f, 1e-5f);
}

TEST_F(Lines, ASphereAroundTheCameraDrawsNothingOrOnlyItsGreatCircles)
{
    Camera& camera = RenderEngine::GetInstance().GetCamera(0);
    camera.mPosition = {3, 4, 5};
    DebugDrawSphere(Debug(), DebugSphere{{3, 4, 5}, 1.0f}, kWhite);
    EXPECT_TRUE(Debug().Vertices().empty());
    DebugDrawSphere(Debug(), DebugSphere{{3, 4, 5.5f}, 2.0f}, kWhite);
    ASSERT_EQ(Debug().Vertices().size(), 72u);
    for (const LineVertex& vertex : Debug().Vertices())
        EXPECT_TRUE(IsFinite(vertex.mPosition));
    // Seen straight down the fixed basis is taken: no NaN either.
    Debug().Clear();
    camera.mPosition = {0, 10, 0};
    camera.mPitch = 90.0f;
    DebugDrawSphere(Debug(), DebugSphere{{0, 0, 0}, 1.0f}, kWhite);
    ASSERT_EQ(Debug().Vertices().size(), 96u);
    for (const LineVertex& vertex : Debug().Vertices())
        EXPECT_TRUE(IsFinite(vertex.mPosition));
}

TEST_F(Lines, AStraightCurveIsTenPiecesAndOneOfLengthZero)
{
    DebugDrawCurve(Debug(), {0, 0, 0}, {10, 0, 0}, {0, 0, 0}, kWhite);
    const auto v = Debug().Vertices();
    ASSERT_EQ(v.size(), 22u);
    ExpectAt(v[0].mPosition, {0, 0, 0});
    ExpectAt(v[1].mPosition, {0, 0, 0});
    for (int i = 1; i < 11; ++i)
    {
        EXPECT_NEAR(v[2 * i + 1].mPosition.x - v[2 * i].mPosition.x, 1.0f, 1e-4f) << i;
        EXPECT_EQ(v[2 * i].mPosition.y, 0.0f);
    }
    EXPECT_NEAR(v[21].mPosition.x, 10.0f, 1e-4f);
}

TEST_F(Lines, ABoxHasTwelveEdges)
{
    const float4x4 identity;
    DebugDrawBox(Debug(), {-1, -1, -1}, {1, 1, 1}, identity.Data(), kWhite);
    ASSERT_EQ(Debug().Vertices().size(), 24u);
    for (const LineVertex& vertex : Debug().Vertices())
        EXPECT_NEAR(Length(vertex.mPosition), std::sqrt(3.0f), 1e-5f);
}

TEST(Gizmos, TheNineteenthPlaceIsTheLast)
{
    InstanceTranslateGizmo gizmo;
    EngineLogCapture log;
    for (int i = 0; i < 19; ++i)
        EXPECT_EQ(gizmo.AddPosition({static_cast<float>(i), 0, 0}), i);
    EXPECT_EQ(gizmo.AddPosition({1, 1, 1}), -1);
    EXPECT_EQ(
        log.Count(spdlog::level::err, "InstanceGizmo::AddPosition::MAX_NUMBER_OF_GIZMO reached!"),
        1);
    EXPECT_EQ(gizmo.mCount, 19u);
    EXPECT_EQ(gizmo.mInstances[18][3].x, 18.0f);

    gizmo.UpdatePosition(3, {0, 7, 0});
    EXPECT_EQ(gizmo.mInstances[3][3].y, 7.0f);
    for (int handle : {19, -1, 20})
        gizmo.UpdatePosition(handle, {9, 9, 9});
    EXPECT_EQ(
        log.Count(spdlog::level::err, "InstanceGizmo::UpdatePosition (INVALID POSITION TO UPDATE)"),
        3);
    gizmo.ResetInstances();
    EXPECT_EQ(gizmo.mCount, 0u);
    EXPECT_EQ(gizmo.AddPosition({0, 0, 0}), 0);
}

TEST_F(Lines, TheEnginesGizmosAreBuiltTranslateTranslateRotateScale)
{
    const auto& gizmos = RenderEngine::GetInstance().mInstanceGizmos;
    ASSERT_EQ(gizmos.size(), 4u);
    EXPECT_NE(dynamic_cast<InstanceTranslateGizmo*>(gizmos[0].get()), nullptr);
    EXPECT_NE(dynamic_cast<InstanceTranslateGizmo*>(gizmos[1].get()), nullptr);
    EXPECT_NE(dynamic_cast<InstanceRotateGizmo*>(gizmos[2].get()), nullptr);
    EXPECT_NE(dynamic_cast<InstanceScaleGizmo*>(gizmos[3].get()), nullptr);
    for (const auto& gizmo : gizmos)
        EXPECT_TRUE(gizmo->mActive);
    EXPECT_EQ(gizmos[0]->mLines.mStaticCount, 6u);
    EXPECT_EQ(gizmos[3]->mLines.mStaticCount, 6u);
    EXPECT_EQ(gizmos[2]->mLines.mStaticCount, 108u);
    ExpectAt(gizmos[0]->mLines.mVertices[1].mPosition, {1, 0, 0});
    EXPECT_EQ(gizmos[0]->mLines.mVertices[3].mColour.y, 1.0f);
    // Rotate ring 2 (YZ) starts at (0, 1, 0); ring 3 (ZX) at (0, 0, 1).
    ExpectAt(gizmos[2]->mLines.mVertices[36].mPosition, {0, 1, 0});
    ExpectAt(gizmos[2]->mLines.mVertices[72].mPosition, {0, 0, 1});
    ExpectAt(gizmos[2]->mLines.mVertices[1].mPosition,
             {std::cos(0.34906557f), std::sin(0.34906557f), 0.0f});
}
