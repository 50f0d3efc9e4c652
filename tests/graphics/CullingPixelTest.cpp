// Culling through the scene draw: what the camera's lit pass shows depends on where an
// entity's collider stands, not on where its model is drawn, and the switch turns that off.

#include "engine/core/components/PickingComponent.h"
#include "engine/graphics/BlinnMaterial.h"
#include "engine/systems/PhysicsSystem.h"
#include "tests/graphics/support/LitScene.h"

#include <memory>

using namespace TolvekEngine;
using TolvekTest::ExpectNoGLError;
using TolvekTest::ExpectPixelNear;

namespace
{

constexpr int kCentreX = TolvekTest::kHarnessWidth / 2;
constexpr int kCentreY = TolvekTest::kHarnessHeight / 2;
constexpr float4 kRed{1, 0, 0, 1};
constexpr float4 kBlack{0, 0, 0, 1};

class CullingPixels : public TolvekTest::LitScene
{
protected:
    void SetUp() override
    {
        LitScene::SetUp();
        PhysicsSystem::GetInstance().Init();
        auto red = std::make_shared<BlinnMaterial>("test-cull-red");
        red->mAmbient = {1, 1, 1};
        red->mDiffuse = {1, 0, 0};
        red->mSpecular = {0, 0, 0};
        AddMaterial(red);
    }
    void TearDown() override
    {
        Render().mCullingEnabled = true;
        LitScene::TearDown();
        PhysicsSystem::GetInstance().ClearBodies();
    }

    // An unlit red cube in front of the camera whose picking box stands at boxAt.
    int CubeWithBoxAt(const float3& boxAt)
    {
        const int cube = AddCube({5, 0, 0}, "test-cull-red");
        Renderable(cube).mIsAffectedByLight = false;
        Transform& transform = Registry().GetComponent<Transform>(cube);
        transform.mPosition = boxAt;
        Registry().AddComponent<PickingComponent>(cube);
        Registry().GetComponent<PickingComponent>(cube).Create(transform, {0.5f, 0.5f, 0.5f});
        transform.mPosition = {5, 0, 0};
        return cube;
    }
};

} // namespace

TEST_F(CullingPixels, ACubeShowsWhereItsColliderReachesTheView)
{
    CubeWithBoxAt({5, 0, 0});
    Draw();
    ExpectPixelNear(kCentreX, kCentreY, kRed);
    ExpectNoGLError();
}

TEST_F(CullingPixels, ACubeWhoseColliderStandsBehindTheCameraIsNotDrawnUntilCullingIsOff)
{
    const int cube = CubeWithBoxAt({-20, 0, 0});
    Draw();
    ExpectPixelNear(kCentreX, kCentreY, kBlack);
    EXPECT_FALSE(Renderable(cube).mIsVisible);

    Render().mCullingEnabled = false;
    Draw();
    ExpectPixelNear(kCentreX, kCentreY, kRed);
    ExpectNoGLError();
}
