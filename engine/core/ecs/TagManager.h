#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct Tags;

namespace TolvekEngine
{

struct NameHash
{
    using is_transparent = void;
    size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};

// The entities filed under one tag: a sparse set, so that the first entity of a tag is found
// without a search and membership is one array read.
struct TagSet
{
    // Adds the entity; nothing when it is a member already.
    void Add(int entity);
    // Takes the entity out now; the last member moves into its place.
    void Remove(int entity);
    bool Contains(int entity) const;
    // Empties the set; the sparse array keeps its length.
    void Clear();

    std::vector<int> mSparse;
    std::vector<int> mDense;
    // Entities to take out at the end of the frame (they were re-tagged during it).
    std::vector<int> mPendingRemoval;
    int mCount = 0;
};

// Turns tag names into small ids on demand and keeps, per tag, the set of entities carrying it.
// Ids and names are never released: a name keeps its id until the program ends.
class TagManager
{
public:
    // The name's id; an unknown name gets the next id and an empty set.
    int GetOrCreateTagId(std::string_view name);
    // The name's id, or -1 for an unknown name; creates nothing.
    int FindTagId(std::string_view name) const;
    // Changes whenever a name is added. No two name tables of the program share a value (a
    // copy shares its source's names), so an id found while it held the value is current.
    uint64_t NamesVersion() const { return mNamesVersion; }
    // The tag the entity is filed under, -1 when it is not filed.
    int GetTagOfEntity(int entity) const;
    // Position 0 of the tag's set, or -1 when the name is unknown or the set is empty.
    int FirstEntityWithTag(std::string_view name) const;

    // Files the entity under the tag. Its former tag's set keeps it until the end of the frame,
    // so that code walking that set this frame is not disturbed. Nothing for an unknown tag.
    void SetTag(Tags& value, std::string_view name, int entity);
    void SetTagById(Tags& value, int tagId, int entity);

    // Takes the entity out of the set of the tag id its value names, now, and forgets its
    // entry. Nothing when that id has no set.
    void RemoveEntity(Tags& value, int entity);

    // Takes the entity out of the set it is filed under, now, and forgets its entry.
    void Unfile(int entity);

    // Queues the entity's removal from the set of tagId (when it is a member) and forgets its
    // entry; the end-of-frame pass carries the removal out.
    void UnfileDeferred(int tagId, int entity);

    // The end-of-frame pass: pending removals of every set, except for an entity filed under
    // that very set by then.
    void FlushPendingRemovals();

    // Empties every set and the entity map; ids and names stay known.
    void Clear();

    std::unordered_map<int, TagSet> mSets;
    // Keyed by the name itself, so that two names can never share an entry; looked up by any
    // text (a std::string, a FixedString, a literal) without a copy.
    std::unordered_map<std::string, int, NameHash, std::equal_to<>> mIdsByName;
    std::map<int, std::string> mNamesById;
    std::unordered_map<int, int> mTagOfEntity;
    int mNextTagId = 0;
    std::string mUnknownName;

private:
    static uint64_t NextNamesVersion();

    uint64_t mNamesVersion = NextNamesVersion();

    void File(Tags& value, int tagId, int entity);
};

} // namespace TolvekEngine
