// Wiring: the registry's lists, the editor's inspector adaptors and the serializer's adaptors
// of every component type meet here.
#include "engine/core/ecs/ComponentRegistration.h"

#include "editor/inspector/InspectorDispatcher.h"
#include "engine/core/components/Components.h"
#include "engine/core/ecs/ECSWorld.h"
#include "engine/meta/Serializer.h"

namespace TolvekEngine
{

namespace
{

// T needs its own ComponentTraits specialisation with a kTypeName: the primary template is only
// declared and the defaults hold no name, so a type without one fails to compile here.
template <typename T> void RegisterComponent(ECSWorld& world)
{
    world.mRegistry.RegisterComponentList<T>();
    TolvekEditor::InspectorDispatcher::GetInstance().Register<T>(world.mRegistry);
    // ShortTypeName keeps the text after the last blank, then after the last colon, so "struct
    // Tags" is passed as "Tags". Stored scene files use this short name as a key, so a changed
    // kTypeName no longer matches saved scenes.
    Serializer::GetInstance().RegisterComponent<T>(world.mRegistry,
                                                   ShortTypeName(ComponentTraits<T>::kTypeName));
}

} // namespace

void RegisterComponents()
{
    ECSWorld& world = ECSWorld::GetInstance();
    RegisterComponent<EntityNameComponent>(world);
    RegisterComponent<Transform>(world);
    RegisterComponent<RenderComponent>(world);
    RegisterComponent<Render2DComponent>(world);
    RegisterComponent<AnimationComponent>(world);
    RegisterComponent<SkeletalAnimationComponent>(world);
    RegisterComponent<RigidBody>(world);
    RegisterComponent<GhostObject>(world);
    RegisterComponent<EmitterComponent>(world);
    RegisterComponent<ParticleComponent>(world);
    // RemoveComponentByName compares with the literal "Tags" to unfile the entity from its tag as
    // well, so this short name must not change.
    RegisterComponent<Tags>(world);
    RegisterComponent<LightComponent>(world);
    RegisterComponent<CameraComponent>(world);
    RegisterComponent<InstanceMeshComponent>(world);
    RegisterComponent<TextComponent>(world);
    RegisterComponent<NavMeshBoxVolume>(world);
    RegisterComponent<Audio>(world);
    RegisterComponent<ButtonComponent>(world);
    RegisterComponent<AIStateComponent>(world);
    RegisterComponent<Flock>(world);
    RegisterComponent<SelectedEntityComponent>(world);
    RegisterComponent<PickingComponent>(world);
}

} // namespace TolvekEngine
