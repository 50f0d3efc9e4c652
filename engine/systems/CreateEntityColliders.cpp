#include "engine/systems/CreateEntityColliders.h"

#include "engine/core/components/GhostObject.h"
#include "engine/core/components/PickingComponent.h"
#include "engine/core/components/RenderComponent.h"
#include "engine/core/components/RigidBody.h"
#include "engine/core/components/Transform.h"
#include "engine/core/ecs/EntityRegistry.h"
#include "engine/graphics/assets/ModelManager.h"

#include <algorithm>
#include <iterator>

namespace TolvekEngine
{

void CreateEntityColliders(EntityRegistry& registry, int entity)
{
    if (!registry.IsAlive(entity))
        return;
    registry.AddComponent<PickingComponent>(entity);

    // The registry hands out the list's shared default value for an entity without a
    // Transform; the set-up must not write into that, so such an entity works on a copy.
    Transform standIn;
    Transform& transform = registry.HasComponent<Transform>(entity)
                               ? registry.GetComponent<Transform>(entity)
                               : standIn;
    EulerDegreesToQuat(transform.mRotation, transform.mQuat);
    transform.mDirty = true;

    float3 pickingHalfExtents{0.5f, 0.5f, 0.5f};
    if (registry.HasComponent<RigidBody>(entity))
    {
        float bounds[6] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
        if (registry.HasComponent<RenderComponent>(entity))
        {
            const int index = registry.GetComponent<RenderComponent>(entity).mModelIndex;
            if (const Model* model =
                    index != -1 ? ModelManager::GetInstance().GetModel(index) : nullptr)
            {
                const float box[6] = {model->mMin.x, model->mMin.y, model->mMin.z,
                                      model->mMax.x, model->mMax.y, model->mMax.z};
                std::copy(std::begin(box), std::end(box), bounds);
                pickingHalfExtents =
                    float3{(bounds[3] - bounds[0]) * 0.5f, (bounds[4] - bounds[1]) * 0.5f,
                           (bounds[5] - bounds[2]) * 0.5f};
            }
        }
        RigidBody::Create(registry.GetComponent<RigidBody>(entity), transform, bounds);
    }

    if (registry.HasComponent<PickingComponent>(entity))
        PickingComponent::Create(registry.GetComponent<PickingComponent>(entity), transform,
                                 pickingHalfExtents);
    if (registry.HasComponent<GhostObject>(entity))
        GhostObject::Create(registry.GetComponent<GhostObject>(entity), transform);
}

} // namespace TolvekEngine
