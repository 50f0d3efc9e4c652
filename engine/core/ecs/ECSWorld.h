#pragma once

#include "engine/core/Singleton.h"
#include "engine/core/ecs/EntityRegistry.h"
#include "engine/core/ecs/EventSystem.h"

#include <type_traits>

namespace TolvekEngine
{

// The one game world: the entity registry and the event map through which entity and editor
// events are published. The types are registered with it by RegisterComponents
// (ComponentRegistration.h) and RegisterScripts (engine/scripting/RegisterScripts.h).
struct ECSWorld : public Singleton<ECSWorld>
{
    EntityRegistry mRegistry;
    // Entries are never removed (Publish keeps a reference to each event type's list).
    EventMap mEventMap;

    template <typename E> void Subscribe(void (E::*handler)())
    {
        SubscribeEvent<E>(mEventMap, handler);
    }
    template <typename E> void Subscribe(std::function<void(const E&)> function)
    {
        SubscribeEvent<E>(mEventMap, std::move(function));
    }
    template <typename E> void Publish(const E& record)
    {
        // The world is one object and its map never drops an entry, so each event type's list
        // is found once; the registry publishes on every creation and destruction.
        static std::vector<std::shared_ptr<IEventSystem>>& subscribers =
            mEventMap[std::type_index(typeid(E))];
        PublishEvent<E>(subscribers, record);
    }
    // For a temporary record: the subscribers receive it without a copy.
    template <typename E>
    requires(!std::is_reference_v<E>) void Publish(E&& record)
    {
        static std::vector<std::shared_ptr<IEventSystem>>& subscribers =
            mEventMap[std::type_index(typeid(E))];
        PublishEventInPlace<E>(subscribers, record);
    }

private:
    friend class Singleton<ECSWorld>;
    ECSWorld() = default;
    ~ECSWorld() override = default;
};

} // namespace TolvekEngine
