#pragma once

#include <functional>
#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace TolvekEngine
{

// One subscriber of one event type. Subscribers are made with std::make_shared of their
// concrete type, whose deleter destroys the concrete type, so no virtual destructor is needed.
class IEventSystem
{
public:
    // event points at the published record of the subscriber's event type.
    virtual void Invoke(void* event) = 0;

protected:
    ~IEventSystem() = default;
};

// A subscriber that calls a member function of the event record itself: each record carries its
// own target (for the entity events, the editor's entity list).
template <typename E, typename Handler = void (E::*)()> struct EventSystem final : IEventSystem
{
    explicit EventSystem(Handler handler) : mHandler(handler) {}

    void Invoke(void* event) override
    {
        E* record = static_cast<E*>(event);
        if constexpr (requires(Handler handler) { handler == &E::Handle; })
        {
            // The usual subscription, the record's own Handle, is called directly so that the
            // compiler can put the handler inline.
            if (mHandler == &E::Handle)
            {
                record->Handle();
                return;
            }
        }
        (record->*mHandler)();
    }

    Handler mHandler;
};

// A subscriber that hands the record to a function of its own: a service that follows the
// entity events without being their target (the archetype manager forgets destroyed entities).
template <typename E> struct CallbackSystem final : IEventSystem
{
    explicit CallbackSystem(std::function<void(const E&)> function) : mFunction(std::move(function))
    {
    }

    void Invoke(void* event) override { mFunction(*static_cast<const E*>(event)); }

    std::function<void(const E&)> mFunction;
};

// Event type identity to its subscribers, in subscription order.
using EventMap = std::unordered_map<std::type_index, std::vector<std::shared_ptr<IEventSystem>>>;

// Appends a subscriber of E; there is no unsubscription.
template <typename E> void SubscribeEvent(EventMap& map, void (E::*handler)())
{
    map[std::type_index(typeid(E))].push_back(std::make_shared<EventSystem<E>>(handler));
}

// Appends a subscriber of E that calls the function with each published record.
template <typename E> void SubscribeEvent(EventMap& map, std::function<void(const E&)> function)
{
    map[std::type_index(typeid(E))].push_back(
        std::make_shared<CallbackSystem<E>>(std::move(function)));
}

// Calls every subscriber in subscription order with a copy of the record made at the start
// of the call. A subscriber added while the call runs is reached too.
template <typename E>
void PublishEvent(std::vector<std::shared_ptr<IEventSystem>>& subscribers, const E& record)
{
    E copy = record;
    for (size_t i = 0; i < subscribers.size(); ++i)
    {
        // A plain pointer: a subscription during the call may move the shared pointers, but
        // nothing ever unsubscribes, so the subscriber itself stays where it is.
        IEventSystem* const subscriber = subscribers[i].get();
        subscriber->Invoke(&copy);
    }
}

// As above for a record the caller gives up (a temporary): the subscribers get the record
// itself, so no copy is made.
template <typename E>
void PublishEventInPlace(std::vector<std::shared_ptr<IEventSystem>>& subscribers, E& record)
{
    for (size_t i = 0; i < subscribers.size(); ++i)
    {
        subscribers[i].get()->Invoke(&record);
    }
}

// Publishes to the subscribers of E in the map (an empty list is filed when there is none).
template <typename E> void PublishEvent(EventMap& map, const E& record)
{
    PublishEvent(map[std::type_index(typeid(E))], record);
}

} // namespace TolvekEngine
