/*
 * Checks that publishing an event record runs the methods subscribed for its type, in subscription
 * order, on one copy of the record. The handlers append words to a string the record points to, so
 * even the copy writes into the test's own log, and comparing that log shows which handlers ran
 * and when.
 */
#include "engine/core/ecs/EventSystem.h"

#include <gtest/gtest.h>
#include <string>

using TolvekEngine::EventMap;
using TolvekEngine::PublishEvent;
using TolvekEngine::SubscribeEvent;

namespace
{

// Event records carry their own target, like the engine's entity events.
struct NoteEvent
{
    std::string* mLog = nullptr;
    int mValue = 0;

    void First()
    {
        *mLog += "first:" + std::to_string(mValue) + " ";
        // Subscribers get a copy: changing it reaches later subscribers, not the publisher.
        mValue += 1;
    }
    void Second() { *mLog += "second:" + std::to_string(mValue) + " "; }
};

struct OtherEvent
{
    std::string* mLog = nullptr;
    void Handle() { *mLog += "other "; }
};

// Handlers take no arguments, so the one that subscribes during a publish reaches the map through
// this pointer. It refers to a map local to the test and is reset before that map goes away.
EventMap* gMap = nullptr;

struct SubscribingEvent
{
    std::string* mLog = nullptr;
    void Handle()
    {
        *mLog += "subscribing ";
        // Extends the list of subscribers while a publish for the same type is running. Another
        // publish on the same map would add Late once more.
        SubscribeEvent<SubscribingEvent>(*gMap, &SubscribingEvent::Late);
    }
    void Late() { *mLog += "late "; }
};

} // namespace

TEST(EventSystem, SubscribersRunInOrderWithACopyOfTheRecord)
{
    EventMap map;
    std::string log;
    SubscribeEvent<NoteEvent>(map, &NoteEvent::First);
    SubscribeEvent<NoteEvent>(map, &NoteEvent::Second);
    SubscribeEvent<OtherEvent>(map, &OtherEvent::Handle);

    NoteEvent event{&log, 5};
    PublishEvent(map, event);
    // First logs 5 and raises the copy to 6, which Second then logs, while the publisher's record
    // stays at 5.
    EXPECT_EQ(log, "first:5 second:6 ");
    EXPECT_EQ(event.mValue, 5);

    log.clear();
    PublishEvent(map, OtherEvent{&log});
    EXPECT_EQ(log, "other ");
}

TEST(EventSystem, PublishingWithoutSubscribersCallsNothing)
{
    EventMap map;
    std::string log;
    SubscribeEvent<OtherEvent>(map, &OtherEvent::Handle);
    PublishEvent(map, NoteEvent{&log, 1});
    EXPECT_EQ(log, "");
    // An empty list may be filed for the type; publishing again still calls nothing.
    PublishEvent(map, NoteEvent{&log, 1});
    EXPECT_EQ(log, "");
    // The at call throws for an absent key, so this line also requires that publishing has filed
    // an entry.
    EXPECT_TRUE(map.at(std::type_index(typeid(NoteEvent))).empty());
}

TEST(EventSystem, SubscriberAddedDuringPublishIsReached)
{
    EventMap map;
    gMap = &map;
    std::string log;
    SubscribeEvent<SubscribingEvent>(map, &SubscribingEvent::Handle);
    PublishEvent(map, SubscribingEvent{&log});
    EXPECT_EQ(log, "subscribing late ");
    gMap = nullptr;
}
