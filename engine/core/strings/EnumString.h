#pragma once

#include "engine/core/strings/FixedString.h"

#include <cstdint>
#include <initializer_list>

// A small list of option texts with one selected entry. Only the selected index ever goes into a
// file; the options always come from the constructor of the record that holds the list, so a
// stored file cannot change what the options are.
//
// The options are never changed after construction, so every list built from the same texts
// refers to one shared, immutable table of kMaxOptions entries (those at mCount and beyond are
// empty) that lives until the process ends. A list is then only a reference, a count and an
// index: records that hold lists stay small, and copying a list copies no text.
struct EnumString
{
    static constexpr std::uint32_t kMaxOptions = 16;

    const FixedString32* mStrings;
    std::uint32_t mCount = 0;
    std::int32_t mSelectedIndex = 0;

    EnumString();
    // Appends the options in order, each cut to 32 characters. Options past the sixteenth are
    // dropped with a warning, since the list has no room for them.
    EnumString(std::initializer_list<const char*> options);

    // A copy refers to the same table and keeps its own selection; assigning a list to itself
    // leaves it unchanged.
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

    // The list make() builds, made once per call site (each lambda is a type of its own) and
    // copied from then on: records build their default lists this way, so that making a default
    // value (as every removal from a component list does) costs a copy of 16 bytes instead of a
    // comparison of option texts.
    template <typename Make> static const EnumString& Shared(Make make)
    {
        static const EnumString list = make();
        return list;
    }
    std::uint32_t GetCount() const { return mCount; }
};
