#pragma once

#include "engine/core/ecs/TagManager.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace TolvekEngine
{

// The ids of a fixed set of tag names, looked up again only when the manager asked is another
// one or has learnt a name since: for code that reads the same names every frame.
template <size_t N> class TagIdCache
{
public:
    // The names must outlive the cache (literals, as a rule).
    explicit TagIdCache(const std::array<std::string_view, N>& names) : mNames(names) {}

    // The ids of the names in their order, -1 for a name the manager does not know.
    const std::array<int, N>& Ids(const TagManager& tags)
    {
        if (tags.NamesVersion() != mVersion)
        {
            for (size_t i = 0; i < N; ++i)
                mIds[i] = tags.FindTagId(mNames[i]);
            mVersion = tags.NamesVersion();
        }
        return mIds;
    }

private:
    std::array<std::string_view, N> mNames;
    std::array<int, N> mIds{};
    // No manager holds 0.
    uint64_t mVersion = 0;
};

} // namespace TolvekEngine
