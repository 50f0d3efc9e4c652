#pragma once

#include "editor/inspector/InspectorDispatcher.h"
#include "engine/core/Singleton.h"
#include "engine/core/components/Components.h"
#include "engine/core/ecs/EntityRegistry.h"
#include "engine/core/ecs/EventSystem.h"
#include "engine/meta/Serializer.h"

namespace TolvekEngine
{

// The one game world: the entity registry, the event map through which entity and editor
// events are published, and the serializer with its per-type adaptors.
struct ECSWorld : public Singleton<ECSWorld>
{
    EntityRegistry mRegistry;
    // Entries are never removed (Publish keeps a reference to each event type's list).
    EventMap mEventMap;
    Serializer mSerializer;

    // Registers component type T with the world: its list and short name in the registry, its
    // inspector adaptor and its serializer adaptors. A second registration replaces the list
    // (dropping every value held so far); the name entry stays as it was.
    template <typename T> static void RegisterComponent(ECSWorld& world);

    // Registers script type T: its list, full name and update switch in the script section,
    // then its inspector adaptor and its serializer adaptor, both on that same list.
    template <typename T> void RegisterScript();

    template <typename E> void Subscribe(void (E::*handler)())
    {
        SubscribeEvent<E>(mEventMap, handler);
    }
    template <typename E> void Publish(const E& record)
    {
        // The world is one object and its map never drops an entry, so each event type's list
        // is found once; the registry publishes on every creation and destruction.
        static std::vector<std::shared_ptr<IEventSystem>>& subscribers =
            mEventMap[std::type_index(typeid(E))];
        PublishEvent<E>(subscribers, record);
    }

private:
    friend class Singleton<ECSWorld>;
    ECSWorld() = default;
    ~ECSWorld() override = default;
};

// Registers the 22 component types with the world, in their fixed order (EntityNameComponent
// first, PickingComponent last). The application calls it once at start-up, after the window and
// its OpenGL context exist and before the systems are initialised.
void RegisterComponents();

template <typename T> void ECSWorld::RegisterComponent(ECSWorld& world)
{
    world.mRegistry.RegisterComponentList<T>();
    TolvekEditor::InspectorDispatcher::GetInstance().Register<T>(world.mRegistry);
    world.mSerializer.RegisterComponent<T>(world.mRegistry,
                                           ShortTypeName(ComponentTraits<T>::kTypeName));
}

template <typename T> void ECSWorld::RegisterScript()
{
    mRegistry.mScriptSection.RegisterScript<T>();
    TolvekEditor::InspectorDispatcher::GetInstance().RegisterScript<T>(mRegistry);
    mSerializer.RegisterScript<T>(mRegistry, ScriptTypeInfo<T>::kFullName);
}

} // namespace TolvekEngine
