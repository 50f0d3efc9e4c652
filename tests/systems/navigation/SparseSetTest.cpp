/*
 * Pins down a set that keeps values in gapless slots, numbered from 0, and finds them by integer
 * key. Insert answers the slot a key got, through which its value is then written. Remove fills
 * the gap from the last slot, so a slot number should not be kept across a removal.
 */
#include "engine/systems/navigation/SparseSet.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using TolvekEngine::SparseSet;

namespace
{

// The keys of the live slots in slot order.
std::vector<int32_t> Keys(const SparseSet<std::string>& set)
{
    std::vector<int32_t> keys;
    for (int32_t slot = 0; slot < set.Count(); ++slot)
    {
        keys.push_back(set.Key(slot));
    }
    return keys;
}

void Put(SparseSet<std::string>& set, int32_t key, const std::string& value)
{
    // Insert answers -1 for a key already present, so Put needs an absent key. A failed ASSERT
    // leaves just this helper, not the calling test.
    const int32_t slot = set.Insert(key);
    ASSERT_GE(slot, 0);
    set.Value(slot) = value;
}

} // namespace

TEST(SparseSet, InsertGivesTheNextSlotAndRefusesPresentOrNegativeKeys)
{
    SparseSet<std::string> set;
    EXPECT_EQ(set.Insert(5), 0);
    EXPECT_EQ(set.Insert(5), -1);
    EXPECT_EQ(set.Insert(1000), 1); // beyond the key table: it grows
    EXPECT_EQ(set.Insert(0), 2);
    EXPECT_EQ(set.Insert(-3), -1);
    EXPECT_EQ(set.Count(), 3);
    EXPECT_EQ(Keys(set), (std::vector<int32_t>{5, 1000, 0}));
}

TEST(SparseSet, GetAnswersTheEmptyValueForAbsentKeys)
{
    SparseSet<std::string> set;
    Put(set, 7, "seven");
    EXPECT_EQ(set.Get(7), "seven");
    for (const int32_t key : {6, 8, -1, 100000})
    {
        EXPECT_EQ(set.Get(key), "") << key;
        EXPECT_EQ(set.Find(key), nullptr) << key;
    }
}

TEST(SparseSet, RemoveMovesTheLastSlotIntoTheGap)
{
    struct Case
    {
        int32_t mRemoved;
        std::vector<int32_t> mKeys;
    };
    const Case cases[] = {
        {10, {40, 20, 30}}, // first slot: the last key moves in
        {20, {10, 40, 30}},
        {40, {10, 20, 30}},     // the last slot itself
        {99, {10, 20, 30, 40}}, // absent: nothing changes
    };
    for (const Case& c : cases)
    {
        SparseSet<std::string> set;
        Put(set, 10, "a");
        Put(set, 20, "b");
        Put(set, 30, "c");
        Put(set, 40, "d");
        set.Remove(c.mRemoved);
        EXPECT_EQ(Keys(set), c.mKeys) << c.mRemoved;
        EXPECT_FALSE(c.mRemoved != 99 && set.Contains(c.mRemoved));
        // Key 40 changes slot when 10 or 20 is removed, so this shows that its value moved along
        // and that the key still leads to it.
        EXPECT_EQ(set.Get(40), c.mRemoved == 40 ? "" : "d");
        EXPECT_EQ(set.Get(30), "c");
    }
}

TEST(SparseSet, AReusedSlotStartsEmpty)
{
    SparseSet<std::string> set;
    Put(set, 1, "one");
    Put(set, 2, "two");
    set.Remove(2);
    // Key 3 takes slot 1, where "two" was stored; an old value left behind would show in the next
    // line.
    EXPECT_EQ(set.Insert(3), 1);
    EXPECT_EQ(set.Get(3), "");
    EXPECT_EQ(set.Get(2), "");

    set.Clear();
    EXPECT_EQ(set.Count(), 0);
    EXPECT_FALSE(set.Contains(1));
    EXPECT_EQ(set.Insert(3), 0);
    EXPECT_EQ(set.Get(3), "");
}
