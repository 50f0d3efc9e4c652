// The editor's entity list against the structure it replaced (a vector with a find and a
// shifting erase): the same walks after any mix of appends, erases and clears.
#include "engine/core/containers/OrderedIdList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace
{

using TolvekEngine::OrderedIdList;
using Ids = std::vector<int>;

// The old structure's erase: the first occurrence, the others keep their order.
void EraseFirst(Ids& ids, int id)
{
    const auto it = std::find(ids.begin(), ids.end(), id);
    if (it != ids.end())
        ids.erase(it);
}

TEST(OrderedIdList, RandomMixesGiveTheSameOrderAsTheVector)
{
    for (const unsigned seed : {1u, 2u, 3u})
    {
        std::mt19937 random(seed);
        OrderedIdList list;
        Ids expected;
        // Ids from a small range make duplicates and erases of ids that are not there common;
        // a few lie outside the entity range.
        std::uniform_int_distribution<int> idOf(-3, 300);
        for (int step = 0; step < 10000; ++step)
        {
            const int op = static_cast<int>(random() % 100);
            const int id = op % 17 == 0 ? 100000 + idOf(random) : idOf(random);
            if (op < 50)
            {
                list.push_back(id);
                expected.push_back(id);
            }
            else if (op < 70 && !expected.empty())
            {
                // A live id, sometimes a repeated one.
                const int live = expected[random() % expected.size()];
                const bool held = list.EraseFirst(live);
                EXPECT_TRUE(held);
                EraseFirst(expected, live);
            }
            else if (op < 99)
            {
                const bool present =
                    std::find(expected.begin(), expected.end(), id) != expected.end();
                EXPECT_EQ(list.EraseFirst(id), present) << id;
                EraseFirst(expected, id);
            }
            else
            {
                list.clear();
                expected.clear();
            }
            ASSERT_EQ(list.size(), expected.size()) << "seed " << seed << " step " << step;
            if (step % 97 == 0)
            {
                ASSERT_EQ(list.View(), expected) << "seed " << seed << " step " << step;
            }
        }
        EXPECT_EQ(static_cast<const Ids&>(list), expected);
    }
}

TEST(OrderedIdList, ManyErasesCompactAndKeepOrder)
{
    OrderedIdList list;
    Ids expected;
    for (int id = 0; id < 6000; ++id)
    {
        list.push_back(id);
        expected.push_back(id);
    }
    // Newest first, then oldest first, leaving every third id.
    for (int id = 5999; id >= 3000; --id)
        if (id % 3 != 0)
        {
            EXPECT_TRUE(list.EraseFirst(id));
            EraseFirst(expected, id);
        }
    for (int id = 0; id < 3000; ++id)
        if (id % 3 != 0)
        {
            EXPECT_TRUE(list.EraseFirst(id));
            EraseFirst(expected, id);
        }
    EXPECT_EQ(list.View(), expected);
    EXPECT_FALSE(list.EraseFirst(1));
    list.push_back(1);
    expected.push_back(1);
    EXPECT_EQ(list.View(), expected);
}

TEST(OrderedIdList, WritesThroughTheIteratorsAreSeenByLaterErases)
{
    OrderedIdList list;
    for (const int id : {77, 5, 77, 6})
        list.push_back(id);
    // The vector idiom: remove every 77.
    list.erase(std::remove(list.begin(), list.end(), 77), list.end());
    EXPECT_EQ(list.View(), (Ids{5, 6}));
    EXPECT_FALSE(list.EraseFirst(77));
    std::reverse(list.begin(), list.end());
    EXPECT_TRUE(list.EraseFirst(6));
    EXPECT_EQ(list.View(), (Ids{5}));
    EXPECT_EQ(list.size(), 1u);
}

} // namespace
