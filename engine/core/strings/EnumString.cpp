#include "engine/core/strings/EnumString.h"

#include "engine/core/Logger.h"

EnumString::EnumString(std::initializer_list<const char*> options)
{
    for (const char* option : options)
    {
        if (mCount >= kMaxOptions)
        {
            TV_ENGINE_LOG()->warn(
                "EnumString holds at most {0} options; {1} given, the rest are dropped",
                kMaxOptions, options.size());
            break;
        }
        mStrings[mCount] = option;
        ++mCount;
    }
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
