/*
 * Turns the components of one living entity into physics objects. The Transform is prepared first,
 * because the rigid body, the picking box and the ghost are all created from it. A model's bounds
 * go to the rigid body as they are and to the picking box as half sizes. A dead entity is left
 * untouched.
 */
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

    // A unit cube is the picking box of an entity without a rigid body or without a model. With
    // both, the model decides: bounds from -1 to 3 in x give (3 + 1) * 0.5 = 2.
    float3 pickingHalfExtents{0.5f, 0.5f, 0.5f};
    if (registry.HasComponent<RigidBody>(entity))
    {
        float3 boundsMin;
        float3 boundsMax;
        if (registry.HasComponent<RenderComponent>(entity))
        {
            const int index = registry.GetComponent<RenderComponent>(entity).mModelIndex;
            if (const Model* model =
                    index != -1 ? ModelManager::GetInstance().GetModel(index) : nullptr)
            {
                boundsMin = model->mMin;
                boundsMax = model->mMax;
                pickingHalfExtents =
                    float3{(boundsMax.x - boundsMin.x) * 0.5f, (boundsMax.y - boundsMin.y) * 0.5f,
                           (boundsMax.z - boundsMin.z) * 0.5f};
            }
        }
        // When no model was found, both bounds still hold their default values here.
        registry.GetComponent<RigidBody>(entity).Create(transform, boundsMin, boundsMax);
    }

    if (registry.HasComponent<PickingComponent>(entity))
        registry.GetComponent<PickingComponent>(entity).Create(transform, pickingHalfExtents);
    if (registry.HasComponent<GhostObject>(entity))
        registry.GetComponent<GhostObject>(entity).Create(transform);
}

} // namespace TolvekEngine
