#include "engine/core/Settings.h"

#include "engine/core/strings/TextUtilities.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <limits>

namespace TolvekEngine
{

std::unordered_map<std::string, std::string>& SettingsFile::Read()
{
    mValues.clear();
    if (!mStream.is_open())
        return mValues;
    mStream.clear();
    mStream.seekg(0);
    while (mStream >> mLine)
    {
        const std::string key = mLine;
        // A key alone on the last line, with no line end after it, has nothing left to read:
        // its value is empty, as for a bare key on any other line.
        if (!std::getline(mStream, mLine))
            mLine.clear();
        // A file written on Windows keeps its CR before the line feed.
        mValues[key] = Trim(mLine, " \t\r");
    }
    return mValues;
}

std::string SettingValue(const std::unordered_map<std::string, std::string>& values,
                         const std::string& key)
{
    const auto it = values.find(key);
    return it == values.end() ? std::string() : it->second;
}

bool SettingFlag(const std::unordered_map<std::string, std::string>& values, const std::string& key)
{
    return SettingValue(values, key) == "1";
}

std::optional<int> SettingInteger(const std::string& value)
{
    const char* text = value.c_str();
    char* end = nullptr;
    errno = 0;
    const long number = std::strtol(text, &end, 10);
    if (end == text || errno == ERANGE || number < std::numeric_limits<int>::min() ||
        number > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(number);
}

} // namespace TolvekEngine
