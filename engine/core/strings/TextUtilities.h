#pragma once

// Small text conversions shared by the settings reader, the logs and the type-name tables.

#include <chrono>
#include <string>
#include <string_view>

namespace TolvekEngine
{

// The text without the leading and trailing characters that belong to chars.
std::string Trim(std::string_view text, std::string_view chars);

// UTF-8 form of a wide string (each wchar_t one code point); an empty input gives an empty
// result.
std::string ToUtf8(const std::wstring& text);

// Hours, minutes and seconds of the local time ("%T").
std::string FormatTimeOfDay(std::chrono::system_clock::time_point time);

// Removes everything up to and including the first blank ("class GateScript" -> "GateScript").
void StripTypePrefix(std::string& name);

} // namespace TolvekEngine
