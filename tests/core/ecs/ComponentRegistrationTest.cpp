/*
 * Checks that component registration fills three places alike: the world's registry, the
 * serializer's helper maps and the editor's inspector dispatcher. One ordered table of names and
 * types drives the first test, so it fixes the set of types and also the order in which walks meet
 * them. Two further tests cover the shortening of readable type names and the defaults that
 * component constructors set. The first test works on process-wide singletons, so its exact counts
 * also cover whatever else has been registered there.
 */
#include "engine/core/ecs/ComponentRegistration.h"
#include "editor/inspector/InspectorDispatcher.h"
#include "engine/core/components/Components.h"
#include "engine/core/ecs/ECSWorld.h"
#include "engine/meta/Serializer.h"

#include <gtest/gtest.h>
#include <string>
#include <typeindex>
#include <vector>

using TolvekEngine::ECSWorld;
using TolvekEngine::ShortTypeName;

TEST(ComponentRegistration, TheTwentyTwoTypesUnderTypeAndShortName)
{
    // Has to run before the lookups below, which read the singletons it fills.
    TolvekEngine::RegisterComponents();
    ECSWorld& world = ECSWorld::GetInstance();

    // The order of the rows matters as much as their content: names and lists are compared with it
    // position by position at the end.
    const std::vector<std::pair<std::string, std::type_index>> expected = {
        {"EntityNameComponent", typeid(EntityNameComponent)},
        {"Transform", typeid(Transform)},
        {"RenderComponent", typeid(RenderComponent)},
        {"Render2DComponent", typeid(Render2DComponent)},
        {"AnimationComponent", typeid(AnimationComponent)},
        {"SkeletalAnimationComponent", typeid(SkeletalAnimationComponent)},
        {"RigidBody", typeid(RigidBody)},
        {"GhostObject", typeid(GhostObject)},
        {"EmitterComponent", typeid(EmitterComponent)},
        {"ParticleComponent", typeid(ParticleComponent)},
        {"Tags", typeid(Tags)},
        {"LightComponent", typeid(LightComponent)},
        {"CameraComponent", typeid(CameraComponent)},
        {"InstanceMeshComponent", typeid(InstanceMeshComponent)},
        {"TextComponent", typeid(TextComponent)},
        {"NavMeshBoxVolume", typeid(NavMeshBoxVolume)},
        {"Audio", typeid(Audio)},
        {"ButtonComponent", typeid(ButtonComponent)},
        {"AIStateComponent", typeid(AIStateComponent)},
        {"Flock", typeid(Flock)},
        {"SelectedEntityComponent", typeid(SelectedEntityComponent)},
        {"PickingComponent", typeid(PickingComponent)},
    };

    auto& registry = world.mRegistry;
    // Exact sizes catch a type missing from this table as well as one missing from the registry.
    // ASSERT stops the test here, so the walks below can index the table without running past its
    // end.
    ASSERT_EQ(registry.mComponentNames.size(), expected.size());
    ASSERT_EQ(registry.mComponentLists.size(), expected.size());
    ASSERT_EQ(TolvekEngine::Serializer::GetInstance().mComponentHelpersByName.size(),
              expected.size());
    ASSERT_EQ(TolvekEngine::Serializer::GetInstance().mComponentHelpers.size(), expected.size());

    std::vector<std::string> names;
    for (const auto& [name, type] : expected)
    {
        SCOPED_TRACE(name);
        names.push_back(name);
        // A missing name makes at() throw, which ends the test as a failure with the name in the
        // trace.
        EXPECT_EQ(registry.mComponentNames.at(name), type);
        EXPECT_NE(registry.mComponentLists.find(type), registry.mComponentLists.end());
        const auto& byName =
            TolvekEngine::Serializer::GetInstance().mComponentHelpersByName.at(name);
        // Without this check two null helpers would pass the comparison that follows.
        ASSERT_NE(byName, nullptr);
        // Compares the helpers themselves, so the name map and the type map must lead to the same
        // one.
        EXPECT_EQ(byName, TolvekEngine::Serializer::GetInstance().mComponentHelpers.at(type));
        EXPECT_NE(TolvekEditor::InspectorDispatcher::GetInstance().FindComponentHelper(type),
                  nullptr);
    }
    // Walks over the lists meet the types in registration order.
    EXPECT_EQ(registry.GetComponentNames(), names);
    // Counts along with the walk, since the map's iterator gives no index. It stays in range
    // because both sizes were asserted equal.
    size_t position = 0;
    for (const auto& [type, list] : registry.mComponentLists)
    {
        EXPECT_EQ(type, expected[position++].second);
    }
}

TEST(ComponentRegistration, ShortNamesOfReadableTypeNames)
{
    // The keyword and all scopes are dropped, so "struct Outer::Inner::Deep" gives "Deep". A name
    // with neither comes back unchanged, and an empty one stays empty.
    const struct
    {
        const char* readable;
        const char* shortName;
    } cases[] = {
        {"struct EntityNameComponent", "EntityNameComponent"},
        {"class Transform", "Transform"},
        {"Transform", "Transform"},
        {"class TolvekEngine::X", "X"},
        {"struct Outer::Inner::Deep", "Deep"},
        {"Outer::Name", "Name"},
        {"", ""},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(ShortTypeName(c.readable), c.shortName) << c.readable;
    }
}

// Defaults that come from constructor code rather than plain initialisers.
TEST(ComponentRecords, ConstructedDefaults)
{
    EXPECT_EQ(EntityNameComponent().mName, "default");
    // -1 marks a component without an owner; the constructor with an id stores that id.
    EXPECT_EQ(RigidBody().mOwnerID, -1);
    EXPECT_EQ(RigidBody(7).mOwnerID, 7);
    EXPECT_EQ(GhostObject(8).mOwnerID, 8);
    EXPECT_EQ(PickingComponent(9).mOwnerID, 9);

    const Flock flock;
    // Covers the whole length of the lists, because entity 0 is a valid id and a zeroed slot would
    // look like a neighbour.
    for (int i = 0; i < Flock::kListSize; ++i)
    {
        EXPECT_EQ(flock.mCohesionList[i], -1);
        EXPECT_EQ(flock.mAvoidList[i], -1);
        EXPECT_EQ(flock.mAlignList[i], -1);
    }

    // The previous-state list takes its options from the state list built just before it.
    const AIStateComponent ai;
    // With 11 options the last index is 10, so reading that string shows the list was copied to
    // its end.
    EXPECT_EQ(ai.mAIPrevState.mCount, 11u);
    EXPECT_EQ(ai.mAIPrevState.GetString(10), "Orphan");
    EXPECT_EQ(ai.mAIPrevState.mSelectedIndex, 0);
}
