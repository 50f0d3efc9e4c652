#pragma once

#include <fstream>
#include <optional>
#include <string>
#include <unordered_map>

namespace TolvekEngine
{

// The reader of "Settings.ini": one setting per line, the first word the key, the rest of the
// line (blanks and tabs trimmed at both ends) the value. The owner opens the stream before
// Read and closes it after.
class SettingsFile
{
public:
    // Fills the values from the start of the stream; a stream that is not open yields none.
    // A key that occurs twice keeps its last value.
    std::unordered_map<std::string, std::string>& Read();

    std::ifstream mStream;
    std::string mLine;
    std::unordered_map<std::string, std::string> mValues;
};

// The value of key, empty when the key is missing.
std::string SettingValue(const std::unordered_map<std::string, std::string>& values,
                         const std::string& key);

// A flag is on only when its value is exactly "1".
bool SettingFlag(const std::unordered_map<std::string, std::string>& values,
                 const std::string& key);

// A decimal integer as a string-to-int conversion reads it: leading white space and a sign,
// then the leading digits; text behind them is ignored. Empty when the value does not start
// with a number or the number does not fit in 32 bits.
std::optional<int> SettingInteger(const std::string& value);

} // namespace TolvekEngine
