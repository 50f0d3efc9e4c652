// Destruction reaches exactly the lists that hold the entity, whichever way the lists were filed.
#include "engine/core/components/ButtonComponent.h"
#include "engine/core/components/Transform.h"
#include "engine/core/ecs/EntityRegistry.h"

#include <gtest/gtest.h>

#include <memory>
#include <typeindex>
#include <utility>

using TolvekEngine::ComponentList;
using TolvekEngine::EntityRegistry;

namespace
{

template <int N> struct Marker
{
    int mValue = N;
};

} // namespace

template <int N>
struct TolvekEngine::ComponentTraits<Marker<N>> : TolvekEngine::DefaultComponentTraits
{
    static constexpr std::string_view kTypeName = "struct Marker";
};

namespace
{

struct Registry
{
    Registry()
    {
        world.RegisterComponentList<Transform>();
        world.RegisterComponentList<ButtonComponent>();
        world.ClearEntities();
    }
    ~Registry() { world.ClearEntities(); }
    EntityRegistry world;
};

TEST(MembershipIndex, DestroyRemovesFromRecordedReplacedAndHandFiledLists)
{
    Registry r;
    EntityRegistry& world = r.world;
    const int a = world.CreateEntity();
    const int b = world.CreateEntity();
    world.AddComponent<Transform>(a);
    world.GetComponentList<ButtonComponent>()->Add(a); // straight through the list
    world.AddComponent<Transform>(b);
    world.DestroyEntity(a); // the index is built here, after the adds
    EXPECT_FALSE(world.HasComponent<Transform>(a));
    EXPECT_FALSE(world.HasComponent<ButtonComponent>(a));
    EXPECT_TRUE(world.HasComponent<Transform>(b));

    // A replaced list: the entity's value in the new list goes with the entity.
    world.RegisterComponentList<Transform>();
    world.AddComponent<Transform>(b);
    // A copy filed by hand keeps no record and is asked on every destruction.
    auto copy = std::make_shared<ComponentList<Marker<0>>>();
    copy->Add(b);
    auto handFiled = std::make_shared<ComponentList<Marker<0>>>(*copy);
    world.mComponentLists.insert_or_assign(std::type_index(typeid(Marker<0>)), handFiled);
    ASSERT_TRUE(handFiled->Has(b));
    world.DestroyEntity(b);
    EXPECT_FALSE(world.GetComponentList<Transform>()->Has(b));
    EXPECT_FALSE(handFiled->Has(b));
    EXPECT_TRUE(copy->Has(b)); // not filed: untouched
}

template <int... N> void RegisterMarkers(EntityRegistry& world, std::integer_sequence<int, N...>)
{
    (world.RegisterComponentList<Marker<N>>(), ...);
}

TEST(MembershipIndex, ListsPastTheSixtyFourthAreStillReached)
{
    Registry r;
    EntityRegistry& world = r.world;
    RegisterMarkers(world, std::make_integer_sequence<int, 70>{});
    ASSERT_GT(world.mComponentLists.size(), 64u);
    const int entity = world.CreateEntity();
    world.AddComponent<Transform>(entity);
    world.AddComponent<Marker<61>>(entity);
    world.AddComponent<Marker<69>>(entity);
    world.DestroyEntity(entity);
    EXPECT_FALSE(world.HasComponent<Transform>(entity));
    EXPECT_FALSE(world.HasComponent<Marker<61>>(entity));
    EXPECT_FALSE(world.HasComponent<Marker<69>>(entity));
}

TEST(MembershipIndex, ListsOutliveTheirRegistryAndCopiesShareThem)
{
    std::shared_ptr<ComponentList<Transform>> kept;
    {
        Registry r;
        EntityRegistry& world = r.world;
        const int entity = world.CreateEntity();
        world.AddComponent<Transform>(entity);
        world.DestroyEntity(world.CreateEntity()); // attaches the lists
        EntityRegistry copy(world);
        copy.DestroyEntity(entity); // the shared list loses the value, as before
        EXPECT_FALSE(world.HasComponent<Transform>(entity));
        kept = world.GetComponentList<Transform>();
    }
    // The registry is gone: the list no longer reports to it.
    kept->Add(7);
    kept->Remove(7);
    kept->Add(8);
    kept->Clear();
    EXPECT_FALSE(kept->Has(8));
}

} // namespace
