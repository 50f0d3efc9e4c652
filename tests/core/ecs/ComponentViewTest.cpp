/*
 * Tests the view that walks the entities having an active component in each of several lists. The
 * shortest list drives the walk in its dense order, and the other lists decide whether an entity
 * qualifies. Small helpers build lists from ids and collect the visited ids, so most tests compare
 * one plain vector. The rest cover empty and absent lists, the 6000 entity limit, removal during a
 * walk and shared ownership of the lists.
 */
#include "engine/core/ecs/ComponentView.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

using TolvekEngine::ComponentList;
using TolvekEngine::ComponentView;

namespace
{
struct Alpha
{
    // The three types have different negative defaults, while MakeList stores ids from 1 upwards,
    // so a default read by mistake cannot pass for a stored value.
    int mValue = -1;
};
struct Beta
{
    int mValue = -2;
};
struct Gamma
{
    int mValue = -3;
};
} // namespace

// Must stand before the first use of ComponentList<Alpha>, since a specialisation declared after
// the template has been instantiated for that type is ill-formed.
template <> struct TolvekEngine::ComponentTraits<Alpha> : TolvekEngine::DefaultComponentTraits
{
    static constexpr std::string_view kTypeName = "struct Alpha";
};
template <> struct TolvekEngine::ComponentTraits<Beta> : TolvekEngine::DefaultComponentTraits
{
    static constexpr std::string_view kTypeName = "struct Beta";
};
template <> struct TolvekEngine::ComponentTraits<Gamma> : TolvekEngine::DefaultComponentTraits
{
    static constexpr std::string_view kTypeName = "struct Gamma";
};

namespace
{

// The order of the ids becomes the dense order of the list, which is what the expected walks below
// rely on.
template <typename T> std::shared_ptr<ComponentList<T>> MakeList(std::initializer_list<int> ids)
{
    auto list = std::make_shared<ComponentList<T>>();
    for (int e : ids)
    {
        list->Add(e);
        // The value equals the entity id, so a test can tell whose component it reads.
        list->Get(e).mValue = e;
    }
    return list;
}

template <typename... Ts> std::vector<int> Walk(const ComponentView<Ts...>& view)
{
    // Uses explicit iterators, so begin, end, increment and dereference are what each expected
    // list checks.
    std::vector<int> visited;
    for (auto it = view.begin(); it != view.end(); ++it)
    {
        visited.push_back(*it);
    }
    return visited;
}

using Ids = std::vector<int>;

} // namespace

TEST(ComponentView, WalksTheSmallestListAndSkipsMissingOrInactive)
{
    // Six values against four, so beta drives whichever way round the types are named.
    auto alpha = MakeList<Alpha>({1, 2, 3, 4, 5, 6});
    auto beta = MakeList<Beta>({5, 1, 3, 4});
    beta->Disable(4);
    // Dense order of the smaller list (beta): 5, 1, 3; 4 has an inactive Beta.
    EXPECT_EQ(Walk(ComponentView<Alpha, Beta>(alpha, beta)), (Ids{5, 1, 3}));
    EXPECT_EQ(Walk(ComponentView<Beta, Alpha>(beta, alpha)), (Ids{5, 1, 3}));

    // The first dense entity of the driving list qualifies only like any other.
    auto gamma = MakeList<Gamma>({9, 1});
    // Gamma has two values and drives. Entity 9 comes first but has no Alpha, so the walk must
    // already skip it when it begins.
    EXPECT_EQ(Walk(ComponentView<Alpha, Gamma>(alpha, gamma)), (Ids{1}));
    alpha->Disable(1);
    // Entity 1 was the last match, so begin must run through to the end.
    EXPECT_EQ(Walk(ComponentView<Alpha, Gamma>(alpha, gamma)), (Ids{}));
    // An inactive value in the list that does not drive excludes its entity too: 1 drops out of 5,
    // 1, 3.
    EXPECT_EQ(Walk(ComponentView<Alpha, Beta>(alpha, beta)), (Ids{5, 3}));
}

TEST(ComponentView, EqualCountsWalkTheFirstTypesOrder)
{
    auto alpha = MakeList<Alpha>({3, 1, 2});
    auto beta = MakeList<Beta>({2, 3, 1});
    // Three values each: the tie goes to the type named first, so swapping the types changes the
    // order.
    EXPECT_EQ(Walk(ComponentView<Alpha, Beta>(alpha, beta)), (Ids{3, 1, 2}));
    EXPECT_EQ(Walk(ComponentView<Beta, Alpha>(beta, alpha)), (Ids{2, 3, 1}));

    auto gamma = MakeList<Gamma>({1, 2, 3});
    EXPECT_EQ(Walk(ComponentView<Alpha, Beta, Gamma>(alpha, beta, gamma)), (Ids{3, 1, 2}));
    // Two values against three and three, so the last type drives although it is named last.
    auto smallGamma = MakeList<Gamma>({2, 1});
    EXPECT_EQ(Walk(ComponentView<Alpha, Beta, Gamma>(alpha, beta, smallGamma)), (Ids{2, 1}));
}

TEST(ComponentView, EmptyOrMissingListVisitsNothing)
{
    auto alpha = MakeList<Alpha>({1, 2});
    auto empty = MakeList<Beta>({});
    const ComponentView<Alpha, Beta> view(alpha, empty);
    // The iterators are compared directly, because a loop alone would not tell which of them is
    // wrong.
    EXPECT_TRUE(view.begin() == view.end());
    EXPECT_EQ(Walk(view), (Ids{}));

    // A list emptied by removals still has slot 0 left over, with a stale entity.
    auto emptied = MakeList<Beta>({1});
    // The count drops to zero, so the walk must go by the count and not by what the slot still
    // holds.
    emptied->Remove(1);
    EXPECT_EQ(Walk(ComponentView<Alpha, Beta>(alpha, emptied)), (Ids{}));

    // An unregistered type gives no list at all.
    EXPECT_EQ(Walk(ComponentView<Alpha, Beta>(alpha, nullptr)), (Ids{}));
    EXPECT_EQ(Walk(ComponentView<Alpha, Beta>()), (Ids{}));
}

TEST(ComponentView, StopsAfter6000Entities)
{
    auto alpha = std::make_shared<ComponentList<Alpha>>();
    auto beta = std::make_shared<ComponentList<Beta>>();
    for (int e = 0; e < 6000; ++e)
    {
        alpha->Add(e);
        beta->Add(e);
    }
    // The list could hold more values than entities exist; the walk never goes beyond 6000.
    alpha->mCount = 6001;
    // Raises the count together with the parallel arrays, so that the extra slot can be read. It
    // names entity 0 again, which qualifies in both lists, so nothing but the limit keeps the
    // result at 6000 instead of 6001.
    beta->mCount = 6001;
    alpha->mDense.push_back(0);
    beta->mDense.push_back(0);
    alpha->mActive.push_back(true);
    beta->mActive.push_back(true);
    alpha->mData.emplace_back();
    beta->mData.emplace_back();
    EXPECT_EQ(Walk(ComponentView<Alpha, Beta>(alpha, beta)).size(), 6000u);
}

TEST(ComponentView, GetReadsEachTypeAndDeferredRemovalKeepsTheWalk)
{
    auto alpha = MakeList<Alpha>({1, 2, 3});
    // Reversed against alpha, so entity and slot differ between the lists: entity 1 is in slot 0
    // of alpha and slot 2 of beta. Get has to look up each list by entity.
    auto beta = MakeList<Beta>({3, 2, 1});
    for (int e : {1, 2, 3})
    {
        // Ten times the id, so a value taken from the wrong list shows up.
        beta->Get(e).mValue = 10 * e;
    }
    auto gamma = MakeList<Gamma>({1, 2, 3});
    const ComponentView<Alpha, Beta, Gamma> view(alpha, beta, gamma);
    Ids visited;
    for (auto it = view.begin(); it != view.end(); ++it)
    {
        const int e = it.GetEntity();
        EXPECT_EQ(it.Get<Alpha>().mValue, e);
        EXPECT_EQ(it.Get<Beta>().mValue, 10 * e);
        it.Get<Gamma>().mValue = 100 + e; // written through the view
        // Queued removals leave the lists as they are until the flush.
        alpha->RemoveDeferred(e);
        beta->RemoveDeferred(e);
        visited.push_back(e);
    }
    EXPECT_EQ(visited, (Ids{1, 2, 3}));
    // 100 + 2, read from the list itself: the view gave out a reference and not a copy.
    EXPECT_EQ(gamma->Get(2).mValue, 102);
    alpha->FlushRemovals();
    beta->FlushRemovals();
    // The same view sees the flushed lists. Gamma is still full, but alpha and beta are empty.
    EXPECT_EQ(Walk(view), (Ids{}));
}

TEST(ComponentView, KeepsItsListsAliveAndMoves)
{
    // Watches the list without owning it, so it expires when the last owner lets go.
    std::weak_ptr<ComponentList<Alpha>> watch;
    ComponentView<Alpha, Beta> kept;
    {
        auto alpha = MakeList<Alpha>({4});
        auto beta = MakeList<Beta>({4});
        watch = alpha;
        ComponentView<Alpha, Beta> view(alpha, beta);
        // After the block the local pointers are gone and the moved-to view is the owner that
        // remains.
        kept = std::move(view);
    }
    EXPECT_FALSE(watch.expired());
    EXPECT_EQ(Walk(kept), (Ids{4}));
    // Assigning an empty view releases the lists, which shows that nothing else was holding alpha.
    kept = ComponentView<Alpha, Beta>();
    EXPECT_TRUE(watch.expired());
}
