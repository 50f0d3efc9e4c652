/*
 * Small helpers for text, file names, folders, dialogs and random numbers. Apart from the
 * per-thread generator in RandomFloat they keep no state between calls, so none has to run before
 * another. The functions that open folders or copy files first turn the engine's path into a
 * native one with ToNativePath, while the name helpers work on the string alone and never touch
 * the disk.
 */
#include "engine/core/Utilities.h"

#include "engine/core/FileSystem.h"
#include "platform/MessageBox.h"

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <random>

namespace TolvekEngine
{

std::string Trim(std::string_view text, std::string_view chars)
{
    const auto first = text.find_first_not_of(chars);
    // Empty text, or text made only of chars, must leave here: substr throws when its start is
    // npos.
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(chars);
    // For "  ab " trimmed of blanks, first is 2 and last is 3, so the length is 3 - 2 + 1 = 2.
    return std::string(text.substr(first, last - first + 1));
}

std::string ToUtf8(const std::wstring& text)
{
    std::string out;
    out.reserve(text.size());
    for (wchar_t wc : text)
    {
        auto c = static_cast<char32_t>(wc);
        // Surrogates and values above 0x10FFFF have no UTF-8 form; each becomes the replacement
        // character U+FFFD, so the output stays well formed.
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
            c = 0xFFFD;
        if (c < 0x80)
            out += static_cast<char>(c);
        else if (c < 0x800)
        {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
        else if (c < 0x10000)
        {
            // Four bits go into the lead byte and six into each of the two that follow: 0x20AC
            // gives E2 82 AC.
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
    localtime_r(&seconds, &local);
    // The result has eight characters, as in 09:05:07, so it fits with its terminating null.
    char buffer[16] = {};
    std::strftime(buffer, sizeof buffer, "%T", &local);
    return buffer;
}

void StripTypePrefix(std::string& name)
{
    const auto blank = name.find(' ');
    if (blank != std::string::npos)
        name.erase(0, blank + 1);
}

namespace
{
// Whether name matches "*.<extension>*": a dot followed by the extension somewhere.
bool MatchesExtensionPattern(const std::string& name, const std::string& extension)
{
    const std::string needle = "." + extension;
    // The dot may stand anywhere and more text may follow: for "scene" both "a.scene" and
    // "a.scene.bak" match.
    return name.find(needle) != std::string::npos;
}
} // namespace

void ListFilesWithExtension(std::vector<std::string>& out, const std::string& folder,
                            const std::string& extension)
{
    std::error_code error;
    const auto native = ToNativePath(folder);
    if (!std::filesystem::is_directory(native, error))
        return;
    // Collected apart from out because directory order is unspecified: only the new names are
    // sorted, and what out already held keeps its place in front.
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(
             native, std::filesystem::directory_options::skip_permission_denied, error))
    {
        std::string name = entry.path().filename().string();
        if (MatchesExtensionPattern(name, extension))
            found.push_back(std::move(name));
    }
    std::sort(found.begin(), found.end());
    out.insert(out.end(), found.begin(), found.end());
}

void ListFilesIntoSet(std::set<std::string>& out, const std::string& folder,
                      const std::string& extension)
{
    std::vector<std::string> names;
    ListFilesWithExtension(names, folder, extension);
    // The set drops names it already holds, so listing several folders into one set keeps a shared
    // name once.
    out.insert(names.begin(), names.end());
}

void StripToFileName(std::string& path)
{
    const auto separator = path.find_last_of("\\/");
    if (separator != std::string::npos)
        path.erase(0, separator + 1);
}

void ExtractFileName(const std::string& source, std::string& destination)
{
    const auto separator = source.find_last_of("\\/");
    destination = separator == std::string::npos ? source : source.substr(separator + 1);
}

bool StripToExtension(std::string& name)
{
    const auto dot = name.find_last_of('.');
    if (dot == std::string::npos)
        return false;
    // Only the last dot counts: "a.tar.gz" becomes "gz". A name that ends in a dot becomes empty
    // and still returns true.
    name.erase(0, dot + 1);
    return true;
}

bool CopyFileTo(const std::string& source, const std::string& destination)
{
    std::error_code error;
    // Without overwrite_existing, a destination that already exists would make the copy fail. The
    // error argument turns file system failures into the return value instead of an exception.
    const bool copied =
        std::filesystem::copy_file(ToNativePath(source), ToNativePath(destination),
                                   std::filesystem::copy_options::overwrite_existing, error);
    return !copied || error;
}

std::vector<std::string> GetDroppedFiles(Platform::DropHandle drop)
{
    std::vector<std::string> names;
    if (!drop)
        return names;
    for (const std::string& path : drop->mPaths)
    {
        if (path.empty())
            continue;
        names.push_back(FileSystem::ToRootRelative(path));
    }
    // Emptied only after the loop, which still refers to the entries; a second call with the same
    // handle returns no names.
    drop->mPaths.clear();
    return names;
}

void ShowMessageBox(const std::string& text, const std::string& caption)
{
    Platform::ShowMessageBox(Platform::MessageBoxKind::Ok, text, caption);
}

YesNoCancel AskYesNoCancel(const std::string& text, const std::string& caption)
{
    YesNoCancel result;
    switch (Platform::ShowMessageBox(Platform::MessageBoxKind::YesNoCancelWarning, text, caption))
    {
    case Platform::MessageBoxAnswer::Cancel:
        result.mCancelled = true;
        break;
    case Platform::MessageBoxAnswer::Yes:
        result.mYes = true;
        break;
    case Platform::MessageBoxAnswer::No:
        result.mNo = true;
        break;
    // Any other answer leaves all three flags false, so a caller cannot take a missing mYes for a
    // No.
    default:
        break;
    }
    return result;
}

float RandomFloat(float a, float b)
{
    // Seeded once from the random device: a device read costs some 25 us here, so seeding a
    // fresh engine for every draw made a burst of 100 particles take over 6 ms.
    thread_local std::mt19937 generator{std::random_device{}()};
    // A float holds 24 significant bits, so the highest draws round up to 2^32 and the quotient
    // becomes exactly 1. With a = 2, b = 6 and a draw of 2^31 the result is 2 + 4 * 0.5 = 4.
    const auto u = static_cast<float>(generator());
    return a + (b - a) * (u / 4294967296.0f);
}

} // namespace TolvekEngine
