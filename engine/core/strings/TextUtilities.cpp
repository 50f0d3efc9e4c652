/*
 * Trims text, encodes wide strings as UTF-8, formats clock times and shortens type names. The
 * functions are independent of each other; StripTypePrefix alone edits the caller's string, the
 * others return a new one.
 */
#include "engine/core/strings/TextUtilities.h"

#include <ctime>

namespace TolvekEngine
{

std::string Trim(std::string_view text, std::string_view chars)
{
    const auto first = text.find_first_not_of(chars);
    // Empty text, or text made up solely of chars, ends here.
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(chars);
    return std::string(text.substr(first, last - first + 1));
}

std::string ToUtf8(const std::wstring& text)
{
    std::string out;
    out.reserve(text.size());
    for (wchar_t wc : text)
    {
        auto c = static_cast<char32_t>(wc);
        // Surrogates and values above 0x10FFFF have no valid UTF-8 form, so each becomes the
        // replacement character U+FFFD.
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
            c = 0xFFFD;
        if (c < 0x80)
            out += static_cast<char>(c);
        else if (c < 0x800)
        {
            // The lead byte carries the top bits, each following byte six more: U+00E9 becomes C3
            // A9.
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
        else if (c < 0x10000)
        {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
        else
        {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

std::string FormatTimeOfDay(std::chrono::system_clock::time_point time)
{
    const std::time_t seconds = std::chrono::system_clock::to_time_t(time);
    std::tm local{};
    // Fills the local struct rather than the static one localtime shares between threads.
    localtime_r(&seconds, &local);
    char buffer[16] = {};
    std::strftime(buffer, sizeof buffer, "%T", &local);
    return buffer;
}

void StripTypePrefix(std::string& name)
{
    const auto blank = name.find(' ');
    // A name without a blank stays as it is.
    if (blank != std::string::npos)
        name.erase(0, blank + 1);
}

} // namespace TolvekEngine
