/*
 * Sets up an empty scene with one camera before a test and puts the shared engine back as it was
 * afterwards. The engine and its registry outlive the test, so SetUp saves the skybox and clear
 * colour it changes, and TearDown restores them. A test adds materials, cubes and lights, places
 * the camera, calls Draw and then reads pixels from the camera's framebuffer.
 */
#include "tests/graphics/support/LitScene.h"

#include "engine/core/Application.h"
#include "engine/core/components/CameraComponent.h"
#include "tests/support/EngineState.h"

#include <glad/gl.h>

using namespace TolvekEngine;

namespace TolvekTest
{

void LitScene::SetUp()
{
    GLTest::SetUp();
    RegisterTypesOnce();
    Registry().ClearEntities();
    Render().mCameraManager.Clear();
    mSavedSkybox = Render().mCurrentSkybox;
    mSavedClear = Render().mClearColor;
    Render().mCurrentSkybox = -1;
    Render().mClearColor = {0.0f, 0.0f, 0.0f, 1.0f};
    mCamera = Registry().CreateEntity();
    Registry().AddComponent<Transform>(mCamera);
    Registry().AddComponent<CameraComponent>(mCamera);
    Render().mCameraManager.Update();
}

void LitScene::TearDown()
{
    TolvekApplication::GetInstance().mEditor = false;
    Registry().ClearEntities();
    Render().mCameraManager.Clear();
    // Takes out only the slots this test filed, the last one first.
    for (auto it = mMaterialSlots.rbegin(); it != mMaterialSlots.rend(); ++it)
        Render().mMaterialManager.RemoveMaterial(*it);
    Render().mCurrentSkybox = mSavedSkybox;
    Render().mClearColor = mSavedClear;
    Render().ClearRenderers();
    // Runs last, so that the base fixture's closing check for GL errors covers the cleanup too.
    GLTest::TearDown();
}

int LitScene::AddMaterial(std::shared_ptr<Material> material)
{
    const int slot = Render().mMaterialManager.AddMaterial(std::move(material));
    EXPECT_GE(slot, 0);
    // A negative slot fails the test but is not recorded, so TearDown never tries to remove it.
    if (slot >= 0)
        mMaterialSlots.push_back(slot);
    return slot;
}

int LitScene::AddCube(const float3& position, const std::string& material)
{
    const int entity = Registry().CreateEntity();
    Registry().AddComponent<Transform>(entity);
    Registry().GetComponent<Transform>(entity).mPosition = position;
    Registry().AddComponent<RenderComponent>(entity);
    RenderComponent& component = Renderable(entity);
    component.mName = "cube";
    component.mMaterialName = material;
    return entity;
}

int LitScene::AddLight(const float3& position, int type)
{
    const int entity = Registry().CreateEntity();
    Registry().AddComponent<Transform>(entity);
    Registry().GetComponent<Transform>(entity).mPosition = position;
    Registry().AddComponent<LightComponent>(entity);
    Light(entity).lightTypeEnum.Select(static_cast<std::uint32_t>(type));
    return entity;
}

void LitScene::PlaceCamera(const float3& position, float yaw)
{
    Transform& place = Registry().GetComponent<Transform>(mCamera);
    place.mPosition = position;
    place.mRotation = {0.0f, yaw, 0.0f};
}

void LitScene::Draw()
{
    // The end of the previous frame.
    Render().ClearRenderers();
    Render().UpdateRenderables();
    Render().mCameraManager.Update();
    CameraComponent& camera = Registry().GetComponent<CameraComponent>(mCamera);
    Render().RenderGameScene(camera, Registry().GetComponent<Transform>(mCamera).mPosition,
                             camera.mFramebuffer, 0);
    // ReadPixel takes the bound read framebuffer, and GL_FRAMEBUFFER binds for drawing and reading
    // alike.
    glBindFramebuffer(GL_FRAMEBUFFER, camera.mFramebuffer);
}

} // namespace TolvekTest
