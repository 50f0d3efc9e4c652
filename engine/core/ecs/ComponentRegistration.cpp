#include "engine/core/components/Components.h"
#include "engine/core/ecs/ECSWorld.h"

namespace TolvekEngine
{

void RegisterComponents()
{
    ECSWorld& world = ECSWorld::GetInstance();
    ECSWorld::RegisterComponent<EntityNameComponent>(world);
    ECSWorld::RegisterComponent<Transform>(world);
    ECSWorld::RegisterComponent<RenderComponent>(world);
    ECSWorld::RegisterComponent<Render2DComponent>(world);
    ECSWorld::RegisterComponent<AnimationComponent>(world);
    ECSWorld::RegisterComponent<SkeletalAnimationComponent>(world);
    ECSWorld::RegisterComponent<RigidBody>(world);
    ECSWorld::RegisterComponent<GhostObject>(world);
    ECSWorld::RegisterComponent<EmitterComponent>(world);
    ECSWorld::RegisterComponent<ParticleComponent>(world);
    ECSWorld::RegisterComponent<Tags>(world);
    ECSWorld::RegisterComponent<LightComponent>(world);
    ECSWorld::RegisterComponent<CameraComponent>(world);
    ECSWorld::RegisterComponent<InstanceMeshComponent>(world);
    ECSWorld::RegisterComponent<TextComponent>(world);
    ECSWorld::RegisterComponent<NavMeshBoxVolume>(world);
    ECSWorld::RegisterComponent<Audio>(world);
    ECSWorld::RegisterComponent<ButtonComponent>(world);
    ECSWorld::RegisterComponent<AIStateComponent>(world);
    ECSWorld::RegisterComponent<Flock>(world);
    ECSWorld::RegisterComponent<SelectedEntityComponent>(world);
    ECSWorld::RegisterComponent<PickingComponent>(world);
}

} // namespace TolvekEngine
