#pragma once

// A scene for the tests of the lit pass: a camera entity drawn through the camera manager as
// the frame draws it, cubes with render components, materials filed for the test and lights.
// Everything the fixture adds goes again when the test ends.

#include "engine/core/components/LightComponent.h"
#include "engine/core/components/RenderComponent.h"
#include "engine/core/components/Transform.h"
#include "engine/core/ecs/ECSWorld.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/RenderEngine.h"
#include "tests/graphics/support/GLHarness.h"

#include <memory>
#include <vector>

namespace TolvekTest
{

class LitScene : public GLTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    static TolvekEngine::RenderEngine& Render()
    {
        return TolvekEngine::RenderEngine::GetInstance();
    }
    static TolvekEngine::EntityRegistry& Registry()
    {
        return TolvekEngine::ECSWorld::GetInstance().mRegistry;
    }

    // Files the material for this test; its slot.
    int AddMaterial(std::shared_ptr<TolvekEngine::Material> material);
    // An entity at the position with a render component showing the model "cube" (edge
    // about 1.15) with the material of that id.
    int AddCube(const float3& position, const std::string& material);
    RenderComponent& Renderable(int entity)
    {
        return Registry().GetComponent<RenderComponent>(entity);
    }
    // An active light of the type (0 point, 1 directional, 2 spot) at the position.
    int AddLight(const float3& position, int type);
    LightComponent& Light(int entity) { return Registry().GetComponent<LightComponent>(entity); }

    // Places the camera at the position looking along +x (yaw 0) or -x (yaw 180).
    void PlaceCamera(const float3& position, float yaw);
    // One frame: the previous frame's per-frame content dropped, the resolution and the scene
    // draw, then the camera's picture bound for reading.
    void Draw();

    int mCamera = -1;
    std::vector<int> mMaterialSlots;
    int mSavedSkybox = -1;
    float4 mSavedClear;
};

} // namespace TolvekTest
