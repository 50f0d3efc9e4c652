#pragma once

#include "engine/core/strings/FixedString.h"

#include <cstdint>
#include <initializer_list>

// A small list of option texts with one selected entry, held inline like FixedString. Only the
// selected index ever goes into a file; the options always come from the constructor of the
// record that holds the list, so a stored file cannot change what the options are.
struct EnumString
{
    static constexpr std::uint32_t kMaxOptions = 16;

    FixedString32 mStrings[kMaxOptions];
    std::uint32_t mCount = 0;
    std::int32_t mSelectedIndex = 0;

    EnumString() = default;
    // Appends the options in order, each cut to 32 characters. Options past the sixteenth are
    // dropped with a warning, since the list has no room for them.
    EnumString(std::initializer_list<const char*> options);

    // Member-wise: each entry copies only its used characters, and assigning a list to itself
    // leaves it unchanged because every entry's own assignment does.
    EnumString(const EnumString& other) = default;
    EnumString& operator=(const EnumString& other) = default;

    // The option at the index; an index at or above the count logs and yields option 0.
    const FixedString32& GetString(std::uint32_t index) const;
    // Selects the index when it names a valid option; otherwise logs and keeps the selection.
    // The index is taken as unsigned, so -1 is refused like any other large number.
    void Select(std::uint32_t index);

    const FixedString32& GetSelectedString() const
    {
        return GetString(static_cast<std::uint32_t>(mSelectedIndex));
    }
    std::int32_t GetSelectedIndex() const { return mSelectedIndex; }
    std::uint32_t GetCount() const { return mCount; }
};
