#pragma once

#include "platform/Events.h"

#include <chrono>
#include <set>
#include <string>
#include <string_view>
#include <vector>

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

// Appends the names (not the paths) of the entries of folder that match "*.<extension>*",
// folders included, sorted by name. A missing folder appends nothing.
void ListFilesWithExtension(std::vector<std::string>& out, const std::string& folder,
                            const std::string& extension);
void ListFilesIntoSet(std::set<std::string>& out, const std::string& folder,
                      const std::string& extension);

// Keeps the text after the last separator (backslash or slash); unchanged without one.
void StripToFileName(std::string& path);
// destination = the text of source after its last separator (all of source without one).
void ExtractFileName(const std::string& source, std::string& destination);
// Keeps the text after the last dot and returns true; without a dot returns false and leaves
// the string.
bool StripToExtension(std::string& name);

// Copies a file, replacing the destination. Returns true when the copy FAILED.
bool CopyFileTo(const std::string& source, const std::string& destination);

// The names of a drop, root-relative in backslash form, then releases the drop.
std::vector<std::string> GetDroppedFiles(Platform::DropHandle drop);

// A modal box with an OK button.
void ShowMessageBox(const std::string& text, const std::string& caption);

struct YesNoCancel
{
    bool mCancelled = false;
    bool mNo = false;
    bool mYes = false;
};
// A modal warning box with Yes, No and Cancel.
YesNoCancel AskYesNoCancel(const std::string& text, const std::string& caption);

// a + (b - a) * u / 2^32 for the next 32-bit draw u of a Mersenne twister seeded once per
// thread from the random device; may equal b through float rounding.
float RandomFloat(float a, float b);

} // namespace TolvekEngine
