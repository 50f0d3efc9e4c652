#include "engine/core/strings/EnumString.h"

#include "engine/core/Logger.h"

#include <array>
#include <cstddef>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

namespace
{

struct OptionTable
{
    FixedString32 mEntries[EnumString::kMaxOptions];
    std::uint32_t mCount = 0;
};

// The table of a list without options: all entries empty.
const OptionTable kNoOptions{};

// Equal to the text as the list would store it (cut to 32 characters). By hand rather than
// strncmp: the texts are a few characters long, and a default value of a record compares them
// every time it is built.
bool SameText(const FixedString32& entry, const char* text)
{
    const std::size_t length = entry.mLength;
    for (std::size_t k = 0; k < length; ++k)
    {
        // The text's terminator differs from every character the entry holds before its end.
        if (text[k] != entry.mData[k])
        {
            return false;
        }
    }
    return length == FixedString32::kCapacity || text[length] == '\0';
}

bool Holds(const OptionTable& table, std::initializer_list<const char*> options,
           std::uint32_t count)
{
    if (table.mCount != count)
    {
        return false;
    }
    std::uint32_t i = 0;
    for (const char* option : options)
    {
        if (i == count)
        {
            break;
        }
        if (!SameText(table.mEntries[i], option))
        {
            return false;
        }
        ++i;
    }
    return true;
}

// Every table made so far. Records build their lists in constructors that run on any thread,
// so the store is locked; it is never emptied, since any record may still refer to a table.
struct TableStore
{
    std::mutex mLock;
    std::vector<std::unique_ptr<OptionTable>> mTables;
};

TableStore& Store()
{
    // Never destroyed: records in static storage may outlive every other static object.
    static TableStore* const store = new TableStore();
    return *store;
}

const OptionTable& FindOrMake(std::initializer_list<const char*> options, std::uint32_t count)
{
    TableStore& store = Store();
    const std::lock_guard<std::mutex> lock(store.mLock);
    for (const auto& table : store.mTables)
    {
        if (Holds(*table, options, count))
        {
            return *table;
        }
    }
    auto table = std::make_unique<OptionTable>();
    std::uint32_t i = 0;
    for (const char* option : options)
    {
        if (i == count)
        {
            break;
        }
        table->mEntries[i++] = option;
    }
    table->mCount = count;
    store.mTables.push_back(std::move(table));
    return *store.mTables.back();
}

// The tables this thread used last: a record's constructor builds the same lists again and again
// (every default value a component list makes), and these answer without the lock.
constexpr std::size_t kRecentTables = 8;
thread_local std::array<const OptionTable*, kRecentTables> tRecent{};
thread_local std::size_t tNextRecent = 0;
thread_local std::size_t tLastHit = 0;

const OptionTable& TableFor(std::initializer_list<const char*> options, std::uint32_t count)
{
    if (count == 0)
    {
        return kNoOptions;
    }
    // The last hit first: a walk of one type builds the same list many times in a row.
    if (const OptionTable* last = tRecent[tLastHit];
        last != nullptr && Holds(*last, options, count))
    {
        return *last;
    }
    for (std::size_t i = 0; i < kRecentTables; ++i)
    {
        const OptionTable* table = tRecent[i];
        if (table != nullptr && Holds(*table, options, count))
        {
            tLastHit = i;
            return *table;
        }
    }
    const OptionTable& table = FindOrMake(options, count);
    tLastHit = tNextRecent;
    tRecent[tNextRecent] = &table;
    tNextRecent = (tNextRecent + 1) % kRecentTables;
    return table;
}

} // namespace

EnumString::EnumString() : mStrings(kNoOptions.mEntries) {}

EnumString::EnumString(std::initializer_list<const char*> options)
{
    std::uint32_t count = static_cast<std::uint32_t>(options.size());
    if (count > kMaxOptions)
    {
        TV_ENGINE_LOG()->warn(
            "EnumString holds at most {0} options; {1} given, the rest are dropped", kMaxOptions,
            options.size());
        count = kMaxOptions;
    }
    mStrings = TableFor(options, count).mEntries;
    mCount = count;
}

const FixedString32& EnumString::GetString(std::uint32_t index) const
{
    if (index >= mCount)
    {
        TV_ENGINE_LOG()->debug("Invalid index entered.. Returning index = 0...");
        return mStrings[0];
    }
    return mStrings[index];
}

void EnumString::Select(std::uint32_t index)
{
    if (index >= mCount)
    {
        TV_ENGINE_LOG()->debug("Invalid index selected");
        return;
    }
    mSelectedIndex = static_cast<std::int32_t>(index);
}
