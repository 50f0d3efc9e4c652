/*
 * Checks how entities are filed under tag names: a name gets a numeric id on demand, each id has a
 * set of entities, and a separate record gives the current tag of an entity. Setting a tag updates
 * that record and the new set at once, while the former set keeps the entity until EndFrameFlush.
 * The fixture's Tag helper does the whole filing, and the tests then compare component, record and
 * sets after retagging, removal, destruction and clearing. TagSet and TagIdCache are also tested
 * alone, without a registry.
 */
#include "engine/core/ecs/TagManager.h"
#include "engine/core/components/Tags.h"
#include "engine/core/ecs/EntityRegistry.h"
#include "engine/core/ecs/TagIdCache.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

using TolvekEngine::EntityRegistry;
using TolvekEngine::TagManager;
using TolvekEngine::TagSet;

namespace
{

class TagTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Builds a new registry on every call, so a test can call SetUp again for a clean start.
        // The clearing comes before the twelve entities are created, which lets the tests use
        // small literal ids such as 4, 7 and 9.
        mRegistry = std::make_unique<EntityRegistry>();
        mRegistry->RegisterComponentList<Tags>();
        mRegistry->ClearEntities();
        for (int i = 0; i < 12; ++i)
        {
            mRegistry->CreateEntity();
        }
    }

    // Gives the entity a Tags component and files it under the name, as a loaded scene does.
    void Tag(int entity, const std::string& name)
    {
        // The component must exist before it is fetched: for an entity without one, GetComponent
        // hands out the shared default value, and the tag would be written there.
        mRegistry->GetComponentList<Tags>()->Add(entity);
        Tags& value = mRegistry->GetComponent<Tags>(entity);
        // SetTag ignores a name that has no id yet, so the id is created first.
        Manager().GetOrCreateTagId(name);
        Manager().SetTag(value, name, entity);
    }

    bool InSet(const std::string& name, int entity)
    {
        // Asks the set itself, so an entity waiting for removal at the end of the frame still
        // counts. The name must already have an id, as at throws for an unknown one.
        return Manager().mSets.at(Manager().FindTagId(name)).Contains(entity);
    }

    TagManager& Manager() { return mRegistry->mTagManager; }

    std::unique_ptr<EntityRegistry> mRegistry;
};

} // namespace

TEST(TagsComponent, DefaultValue)
{
    const Tags tags;
    // -1 stands for no tag, the same answer the lookups give for an unknown name.
    EXPECT_EQ(tags.mTagId, -1);
    EXPECT_EQ(tags.mName.mLength, 0u);
    ASSERT_EQ(tags.mTag.mCount, 8u);
    const char* options[] = {"None", "Camera", "RBC",   "Platelet",
                             "WBC",  "Floor",  "Slope", "Player"};
    for (unsigned i = 0; i < 8; ++i)
    {
        EXPECT_STREQ(tags.mTag.mStrings[i].mData, options[i]);
    }
    EXPECT_EQ(tags.mTag.mSelectedIndex, 0);
}

TEST_F(TagTest, IdsAreHandedOutOnDemandAndKept)
{
    EXPECT_EQ(Manager().GetOrCreateTagId("Player"), 0);
    EXPECT_EQ(Manager().GetOrCreateTagId("RBC"), 1);
    // Asking again for a known name returns its old id and uses up no new one, so the next id is
    // still 2 after three calls.
    EXPECT_EQ(Manager().GetOrCreateTagId("Player"), 0);
    EXPECT_EQ(mRegistry->GetTagId("RBC"), 1);
    EXPECT_EQ(mRegistry->GetTagId("WBC"), -1);
    EXPECT_EQ(Manager().mNextTagId, 2);
    EXPECT_EQ(Manager().mNamesById.at(1), "RBC");
    EXPECT_EQ(Manager().FirstEntityWithTag("Player"), -1) << "empty set";
    EXPECT_EQ(Manager().FirstEntityWithTag("Nobody"), -1) << "unknown name";
    EXPECT_EQ(Manager().GetTagOfEntity(3), -1);
}

TEST_F(TagTest, FirstEntityWithTagAfterADestruction)
{
    for (int e : {4, 7, 9})
    {
        Tag(e, "RBC");
    }
    EXPECT_EQ(Manager().FirstEntityWithTag("RBC"), 4);
    EXPECT_EQ(mRegistry->GetComponent<Tags>(7).mTagId, mRegistry->GetTagId("RBC"));
    EXPECT_STREQ(mRegistry->GetComponent<Tags>(7).mName.mData, "RBC");
    mRegistry->DestroyEntity(4);
    // The set held 4, 7, 9 in that order. Removing 4 moves the last entry, 9, into the freed first
    // position, so the answer is 9 and not the next lowest entity, 7.
    EXPECT_EQ(Manager().FirstEntityWithTag("RBC"), 9);
    EXPECT_EQ(Manager().GetTagOfEntity(4), -1);
    EXPECT_FALSE(mRegistry->HasComponent<Tags>(4));
}

TEST_F(TagTest, ReTaggingTakesEffectAtTheEndOfTheFrame)
{
    struct Case
    {
        const char* name;
        std::vector<std::string> tags; // given in this order within one frame
        std::string filedUnder;
    };
    const Case cases[] = {
        {"RBC to WBC", {"RBC", "WBC"}, "WBC"},
        {"same tag again", {"RBC", "RBC"}, "RBC"},
        {"away and back", {"RBC", "WBC", "RBC"}, "RBC"},
        {"three tags", {"RBC", "WBC", "Player"}, "Player"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Called by hand so that each case starts with a new registry and no tags left from the
        // case before.
        SetUp();
        for (const char* name : {"RBC", "WBC", "Player"})
        {
            Manager().GetOrCreateTagId(name);
        }
        Tag(5, c.tags[0]);
        // Ends the frame in which the first tag was given, so the changes below all fall within
        // one later frame.
        mRegistry->EndFrameFlush();
        for (size_t i = 1; i < c.tags.size(); ++i)
        {
            Manager().SetTag(mRegistry->GetComponent<Tags>(5), c.tags[i], 5);
        }
        // During the rest of the frame the entity is still found under its former tag.
        EXPECT_TRUE(InSet(c.tags[0], 5));
        EXPECT_TRUE(InSet(c.tags.back(), 5));
        mRegistry->EndFrameFlush();
        for (const char* name : {"RBC", "WBC", "Player"})
        {
            // Exactly one set may hold the entity after the flush. For RBC, WBC, RBC this means
            // the removal noted when leaving RBC must not take effect once the entity has come
            // back.
            EXPECT_EQ(InSet(name, 5), name == c.filedUnder) << name;
        }
        EXPECT_EQ(Manager().GetTagOfEntity(5), Manager().FindTagId(c.filedUnder));
    }
}

TEST_F(TagTest, UnknownTagsChangeNothing)
{
    Tag(3, "RBC");
    Tags& value = mRegistry->GetComponent<Tags>(3);
    Manager().SetTag(value, "Unknown", 3);
    // No id near 99 has been handed out, so the call must leave both the record and the
    // component's name alone.
    Manager().SetTagById(value, 99, 3);
    EXPECT_EQ(Manager().GetTagOfEntity(3), Manager().FindTagId("RBC"));
    EXPECT_STREQ(value.mName.mData, "RBC");
    EXPECT_EQ(Manager().FindTagId("Unknown"), -1);

    Manager().GetOrCreateTagId("WBC");
    Manager().SetTagById(value, Manager().FindTagId("WBC"), 3);
    EXPECT_STREQ(value.mName.mData, "WBC");

    // RemoveEntity with a value naming no known tag keeps the entity filed.
    Tags stray;
    stray.mTagId = 42;
    Manager().RemoveEntity(stray, 3);
    EXPECT_EQ(Manager().GetTagOfEntity(3), Manager().FindTagId("WBC"));
    // This value names WBC, so the entity is unfiled. The set loses it immediately, with no
    // EndFrameFlush in between, unlike a change of tag.
    Manager().RemoveEntity(value, 3);
    EXPECT_EQ(Manager().GetTagOfEntity(3), -1);
    EXPECT_FALSE(InSet("WBC", 3));
}

TEST_F(TagTest, LongNamesAreKeptApartByTheFullName)
{
    // Names that agree in their first 32 characters are still two tags.
    const std::string a(40, 'a');
    const std::string b = std::string(39, 'a') + "b";
    EXPECT_NE(Manager().GetOrCreateTagId(a), Manager().GetOrCreateTagId(b));
    Tag(1, a);
    // The component stores 32 characters, which would be identical for both names, since they
    // differ only in the fortieth. Telling them apart therefore cannot rely on the component's
    // text.
    EXPECT_EQ(mRegistry->GetComponent<Tags>(1).mName.mLength, 32u);
    EXPECT_EQ(Manager().FirstEntityWithTag(a), 1);
    EXPECT_EQ(Manager().FirstEntityWithTag(b), -1);
}

TEST_F(TagTest, RemovingTheTagsComponentByName)
{
    Tag(2, "RBC");
    Tag(6, "RBC");
    mRegistry->RemoveComponentByName(2, "Tags");
    EXPECT_TRUE(InSet("RBC", 2)) << "until the end of the frame";
    // The record forgets the tag immediately, although the set still contains the entity until the
    // flush.
    EXPECT_EQ(Manager().GetTagOfEntity(2), -1);
    mRegistry->EndFrameFlush();
    EXPECT_FALSE(InSet("RBC", 2));
    EXPECT_FALSE(mRegistry->HasComponent<Tags>(2));
    EXPECT_EQ(Manager().FirstEntityWithTag("RBC"), 6);
}

TEST_F(TagTest, DestroyingAnEntityFiledWithoutItsComponentUnfilesIt)
{
    // A tag given through the shared default value: the entity is filed but has no Tags.
    Manager().GetOrCreateTagId("Player");
    Manager().SetTag(mRegistry->GetComponent<Tags>(8), "Player", 8);
    ASSERT_EQ(Manager().FirstEntityWithTag("Player"), 8);
    // There is no Tags component to read the tag from, so destruction has to unfile the entity by
    // the manager's own record.
    mRegistry->DestroyEntity(8);
    EXPECT_EQ(Manager().FirstEntityWithTag("Player"), -1);
    EXPECT_EQ(Manager().GetTagOfEntity(8), -1);
}

TEST_F(TagTest, ClearKeepsNamesAndEmptiesSets)
{
    Tag(1, "RBC");
    Tag(2, "Player");
    Manager().SetTag(mRegistry->GetComponent<Tags>(2), "RBC", 2); // a pending removal
    // Taken before clearing, to show below that the sparse array keeps its length when the set is
    // emptied.
    const size_t sparseLength = Manager().mSets.at(Manager().FindTagId("RBC")).mSparse.size();
    mRegistry->ClearEntities();
    EXPECT_EQ(mRegistry->GetTagId("RBC"), 0);
    EXPECT_EQ(mRegistry->GetTagId("Player"), 1);
    EXPECT_EQ(Manager().FirstEntityWithTag("RBC"), -1);
    EXPECT_EQ(Manager().FirstEntityWithTag("Player"), -1);
    EXPECT_TRUE(Manager().mTagOfEntity.empty());
    const TagSet& rbc = Manager().mSets.at(0);
    EXPECT_EQ(rbc.mCount, 0);
    // The removal noted for entity 2 must be dropped too, or a later flush could act on an entity
    // of the next scene that has the same id.
    EXPECT_TRUE(rbc.mPendingRemoval.empty());
    EXPECT_EQ(rbc.mSparse.size(), sparseLength);

    // The next scene files its entities afresh.
    mRegistry->CreateEntity();
    Tag(0, "RBC");
    EXPECT_EQ(Manager().FirstEntityWithTag("RBC"), 0);
}

TEST(TagSet, GrowsBeyondTheEntityBy200AndSwapRemoves)
{
    TagSet set;
    set.mSparse.assign(10, -1);
    set.Add(50);
    // An entity beyond the array makes it grow to the entity plus 200: 50 + 200 = 250.
    EXPECT_EQ(set.mSparse.size(), 250u);
    set.Add(3);
    set.Add(7);
    set.Add(3);
    EXPECT_EQ(set.mCount, 3);
    set.Remove(50);
    // The dense order was 50, 3, 7, as the second Add of 3 had no effect. Removing 50 moves the
    // last entry, 7, to position 0 and its sparse entry follows.
    EXPECT_EQ(set.mDense[0], 7);
    EXPECT_EQ(set.mSparse[7], 0);
    EXPECT_FALSE(set.Contains(50));
    // Removing an absent, negative or far too large entity changes nothing, so the count stays at
    // 2.
    set.Remove(50);
    set.Remove(-1);
    set.Remove(100000);
    EXPECT_EQ(set.mCount, 2);
    set.Add(9); // reuses the freed position
    // Removal lowers mCount but does not shrink the dense array, so 9 goes into position 2 and the
    // size stays 3. Only the first mCount entries are valid.
    EXPECT_EQ(set.mDense.size(), 3u);
    EXPECT_EQ(set.mDense[2], 9);
}

// A cached id follows the manager it is asked of: a name learnt later, a second manager with
// other ids, and a copy that shares its source's names.
TEST(TagIdCacheTest, FollowsNewNamesAndOtherManagers)
{
    TagManager first;
    first.GetOrCreateTagId("RBC");
    TolvekEngine::TagIdCache<2> cache{{"Player", "RBC"}};
    // Player is unknown at this point. The -1 must not stick, because the name gets an id just
    // below.
    EXPECT_EQ(cache.Ids(first)[0], -1);
    EXPECT_EQ(cache.Ids(first)[1], 0);

    const int player = first.GetOrCreateTagId("Player");
    EXPECT_EQ(cache.Ids(first)[0], player);

    TagManager second;
    second.GetOrCreateTagId("Player");
    // Player is 1 in the first manager but 0 here, so ids remembered from the first would be
    // wrong.
    EXPECT_EQ(cache.Ids(second)[0], 0);
    EXPECT_EQ(cache.Ids(second)[1], -1);

    const TagManager copy = first;
    EXPECT_EQ(cache.Ids(copy)[0], player);
    EXPECT_EQ(cache.Ids(copy)[1], 0);
}
