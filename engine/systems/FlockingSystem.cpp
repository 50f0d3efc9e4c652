#include "engine/systems/FlockingSystem.h"

#include "engine/core/components/Flock.h"
#include "engine/core/components/RigidBody.h"
#include "engine/core/components/Transform.h"
#include "engine/core/ecs/ECSWorld.h"

namespace TolvekEngine
{

void FlockingSystem::Update(EntityRegistry& registry)
{
    // The steering of the cells comes with the flocking Part; what stands is the upkeep of the
    // model matrices of the flock's changed transforms.
    const auto view = registry.GetView<RigidBody, Flock, Transform>();
    for (auto it = view.begin(); it != view.end(); ++it)
    {
        Transform& transform = it.Get<Transform>();
        if (!transform.mDirty)
            continue;
        ComputeModelMatrix(transform.mPosition, transform.mQuat, transform.mScale,
                           transform.mModel);
        transform.mDirty = false;
    }
}

} // namespace TolvekEngine
