#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <stdexcept>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace TolvekEngine
{

// A hash map that iterates in insertion order. The script section walks its maps in this
// order so that every run, on every compiler, visits the script types in the same order as
// they were registered; an unordered_map would make that order depend on the library's
// hashing. Entries are only ever added or replaced in place (replacing keeps the position).
// Entries live in a deque, so references to them stay valid when later entries are added.
// With a transparent Hash and KeyEqual (TransparentStringHash, std::equal_to<>), find takes
// any key form the two accept, such as a string_view for string keys, without building a K.
//
// Version() changes with every access that can change an entry (any non-const access), so that
// an index built from the map can tell when it has to be built again.
template <typename K, typename V, typename Hash = std::hash<K>,
          typename KeyEqual = std::equal_to<K>>
class OrderedMap
{
public:
    using key_type = K;
    using mapped_type = V;
    using value_type = std::pair<const K, V>;
    using iterator = typename std::deque<value_type>::iterator;
    using const_iterator = typename std::deque<value_type>::const_iterator;

    iterator begin()
    {
        ++mVersion;
        return mEntries.begin();
    }
    iterator end()
    {
        ++mVersion;
        return mEntries.end();
    }
    const_iterator begin() const { return mEntries.begin(); }
    const_iterator end() const { return mEntries.end(); }

    std::size_t size() const { return mEntries.size(); }
    bool empty() const { return mEntries.empty(); }

    iterator find(const K& key)
    {
        ++mVersion;
        auto it = mIndex.find(key);
        return it == mIndex.end() ? mEntries.end() : mEntries.begin() + it->second;
    }
    const_iterator find(const K& key) const
    {
        auto it = mIndex.find(key);
        return it == mIndex.end() ? mEntries.end() : mEntries.begin() + it->second;
    }
    template <typename Q, typename H = Hash, typename = typename H::is_transparent>
    const_iterator find(const Q& key) const
    {
        auto it = mIndex.find(key);
        return it == mIndex.end() ? mEntries.end() : mEntries.begin() + it->second;
    }
    std::size_t count(const K& key) const { return mIndex.count(key); }
    bool contains(const K& key) const { return mIndex.count(key) != 0; }

    // Inserts when absent; an existing entry stays unchanged.
    template <typename... Args> std::pair<iterator, bool> try_emplace(const K& key, Args&&... args)
    {
        ++mVersion;
        auto it = mIndex.find(key);
        if (it != mIndex.end())
            return {mEntries.begin() + it->second, false};
        mEntries.emplace_back(std::piecewise_construct, std::forward_as_tuple(key),
                              std::forward_as_tuple(std::forward<Args>(args)...));
        mIndex.emplace(key, mEntries.size() - 1);
        return {mEntries.end() - 1, true};
    }

    // Inserts at the end when absent, otherwise replaces the value where it stands.
    template <typename M> std::pair<iterator, bool> insert_or_assign(const K& key, M&& value)
    {
        auto [it, inserted] = try_emplace(key, std::forward<M>(value));
        if (!inserted)
            it->second = std::forward<M>(value);
        return {it, inserted};
    }

    V& operator[](const K& key) { return try_emplace(key).first->second; }

    V& at(const K& key)
    {
        auto it = find(key);
        if (it == end())
            throw std::out_of_range("OrderedMap::at");
        return it->second;
    }
    const V& at(const K& key) const
    {
        auto it = find(key);
        if (it == end())
            throw std::out_of_range("OrderedMap::at");
        return it->second;
    }

    value_type& front()
    {
        ++mVersion;
        return mEntries.front();
    }
    const value_type& front() const { return mEntries.front(); }

    std::uint64_t Version() const { return mVersion; }

private:
    std::deque<value_type> mEntries;
    std::unordered_map<K, std::size_t, Hash, KeyEqual> mIndex;
    std::uint64_t mVersion = 0;
};

// The hash of string keys that may be looked up by string_view.
struct TransparentStringHash
{
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const noexcept
    {
        return std::hash<std::string_view>{}(text);
    }
};

} // namespace TolvekEngine
