/*
 * Translates between stored paths, written with backslashes and in any letter case, and native
 * ones, reads and writes whole files, and browses from a root and a current folder. Stored paths
 * come in through ToNativePath and leave through ToStoredPath, relative to the root. Init has to
 * run before the folder methods, which build on the two folders it sets. A failed lookup gives an
 * empty string or leaves its argument unchanged.
 */
#include "engine/core/FileSystem.h"

#include "engine/core/Logger.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <functional>
#include <iterator>

namespace fs = std::filesystem;

namespace TolvekEngine
{
namespace
{

// Works byte by byte; the unsigned parameter matters because std::tolower is undefined for
// negative char values.
std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// A path that cannot be examined counts as absent instead of throwing.
bool Exists(const fs::path& p)
{
    std::error_code error;
    return fs::exists(p, error);
}

bool IsDirectory(const fs::path& p)
{
    std::error_code error;
    return fs::is_directory(p, error);
}

// The entries of a folder sorted by name, so that every run sees the same order.
std::vector<fs::directory_entry> SortedEntries(const fs::path& folder)
{
    std::vector<fs::directory_entry> entries;
    std::error_code error;
    fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, error);
    // A missing folder gives an empty list, and an error on the way ends the listing with the
    // entries found so far.
    for (; !error && it != fs::directory_iterator(); it.increment(error))
        entries.push_back(*it);
    std::sort(entries.begin(), entries.end(),
              [](const auto& a, const auto& b)
              { return a.path().filename() < b.path().filename(); });
    return entries;
}

// Depth first, each folder's entries in name order; folder links are not followed. Stops
// when visit returns true.
bool Walk(const fs::path& folder, const std::function<bool(const fs::directory_entry&)>& visit)
{
    for (const auto& entry : SortedEntries(folder))
    {
        // A folder is offered to visit before its contents, so it can be the match itself.
        if (visit(entry))
            return true;
        std::error_code error;
        if (entry.is_directory(error) && !entry.is_symlink(error) && Walk(entry.path(), visit))
            return true;
    }
    return false;
}

std::string FileNamePart(std::string_view s)
{
    // Both separators count, so "Scene\\a/b.txt" gives "b.txt"; a path that ends in a separator
    // gives an empty name.
    const auto separator = s.find_last_of("\\/");
    return std::string(separator == std::string_view::npos ? s : s.substr(separator + 1));
}

} // namespace

// The exact spelling wins when it exists. Otherwise "assets\\A.png" is looked up part by part:
// "assets" is missing, the folder's entries offer "Assets", and the search goes on below it to
// "Assets/A.png". If a part has no match at all, the result is the given spelling with its
// separators turned, which lets callers name a file that does not exist yet.
fs::path ToNativePath(std::string_view storedPath)
{
    std::string text(storedPath);
    std::replace(text.begin(), text.end(), '\\', '/');
    fs::path exact(text);
    if (text.empty() || Exists(exact))
        return exact;

    // Rebuild the path part by part, taking a case-insensitive match where a part is missing.
    fs::path built;
    bool matched = true;
    for (const fs::path& part : exact)
    {
        const fs::path candidate = built / part;
        // After a failed part the rest is appended without looking, and the root, "." and ".." are
        // taken as they stand because no folder entry could match them.
        if (!matched || part == "/" || part == "." || part == ".." || Exists(candidate))
        {
            built = candidate;
            continue;
        }
        const std::string wanted = Lower(part.string());
        // An empty path cannot be listed, so a relative path begins in the working directory.
        const fs::path folder = built.empty() ? fs::path(".") : built;
        bool found = false;
        // Several entries may differ only in case; the name order makes the choice repeatable. For
        // "data" with both "DATA" and "Data" on disk it is "DATA", since capitals sort first.
        for (const auto& entry : SortedEntries(folder))
        {
            if (Lower(entry.path().filename().string()) == wanted)
            {
                built /= entry.path().filename();
                found = true;
                break;
            }
        }
        if (!found)
        {
            matched = false;
            built = candidate;
        }
    }
    return matched ? built : exact;
}

std::string ToStoredPath(const fs::path& nativePath)
{
    std::string text = nativePath.string();
    std::replace(text.begin(), text.end(), '/', '\\');
    return text;
}

// The content goes to a temporary file beside the target, which then replaces it by a rename. A
// write that fails half way therefore leaves the old file intact, and being in the same folder
// keeps the rename within one file system.
bool WriteFileWhole(std::string_view storedPath, std::string_view content)
{
    const fs::path target = ToNativePath(storedPath);
    fs::path temporary = target;
    temporary += ".tmp";
    bool written = false;
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (out)
        {
            out.write(content.data(), static_cast<std::streamsize>(content.size()));
            // Closed before the check, because buffered bytes may not reach the disk until then
            // and a full disk would go unnoticed.
            out.close();
            written = !out.fail();
        }
    }
    std::error_code error;
    if (written)
    {
        fs::rename(temporary, target, error);
        written = !error;
    }
    if (!written)
    {
        fs::remove(temporary, error);
        TV_ENGINE_LOG()->error("[FileSystem] Unable to write {0}", std::string(storedPath));
    }
    return written;
}

namespace
{

// Opens a regular file for one read of its size bytes. Only a regular file: a folder, a
// device or a pipe could not be read whole, or would block. One read of the whole file,
// since taking it character by character costs more than parsing it.
bool OpenWhole(std::string_view storedPath, std::ifstream& in, std::size_t& size)
{
    const fs::path native = ToNativePath(storedPath);
    std::error_code error;
    if (!fs::is_regular_file(native, error))
        return false;
    const std::uintmax_t bytes = fs::file_size(native, error);
    if (error)
        return false;
    in.open(native, std::ios::binary);
    size = static_cast<std::size_t>(bytes);
    return static_cast<bool>(in);
}

// An empty file counts as read. If the file shrank after it was measured, the read comes up short
// and fails.
bool ReadInto(std::ifstream& in, char* out, std::size_t size)
{
    return size == 0 || static_cast<bool>(in.read(out, static_cast<std::streamsize>(size)));
}

} // namespace

bool ReadFileWhole(std::string_view storedPath, std::string& content)
{
    std::ifstream in;
    std::size_t size = 0;
    if (!OpenWhole(storedPath, in, size))
        return false;
    // Read into a local string first, so that content keeps its old value on failure.
    std::string text(size, '\0');
    if (!ReadInto(in, text.data(), size))
        return false;
    content = std::move(text);
    return true;
}

bool ReadFileWhole(std::string_view storedPath, FileText& content)
{
    std::ifstream in;
    std::size_t size = 0;
    if (!OpenWhole(storedPath, in, size))
        return false;
    // One byte more than the file holds leaves room for a closing zero: a file of 5 bytes takes 6,
    // while mSize stays 5. The array is not cleared beforehand, since the read fills it.
    std::unique_ptr<char[]> bytes(new char[size + 1]);
    if (!ReadInto(in, bytes.get(), size))
        return false;
    bytes[size] = '\0';
    content.mBytes = std::move(bytes);
    content.mSize = size;
    return true;
}

void FileSystem::Init()
{
    mRootFolder = fs::current_path();
    mCurrentFolder = mRootFolder;
}

// Usable before Init, when the working directory stands in for the root. The path need not exist.
// With the root "/game", "/game/a/../b.png" gives "b.png" and "/other/b.png" gives
// "..\\other\\b.png".
std::string FileSystem::ToRootRelative(const fs::path& nativePath)
{
    const auto& self = GetInstance();
    const fs::path root = self.mRootFolder.empty() ? fs::current_path() : self.mRootFolder;
    std::error_code error;
    const fs::path from = fs::weakly_canonical(root, error);
    const fs::path to = fs::weakly_canonical(fs::absolute(nativePath, error), error);
    return ToStoredPath(to.lexically_relative(from));
}

// Both sides are made canonical first because lexically_relative compares text only, and a link or
// ".." in one of them would spoil the result. The path is rewritten with backslashes, so it needs
// ToNativePath before it is used on disk again.
void FileSystem::MakeRelativePath(fs::path& p) const
{
    const fs::path native = ToNativePath(p.string());
    if (!Exists(native))
        return;
    std::error_code error;
    const fs::path root = fs::weakly_canonical(mRootFolder, error);
    const fs::path target = fs::weakly_canonical(native, error);
    p = ToStoredPath(target.lexically_relative(root));
}

// Unlike MakeRelativePath this leaves a native path behind, not a stored one.
void FileSystem::MakeAbsolute(fs::path& p) const
{
    const fs::path native = ToNativePath(p.string());
    if (!Exists(native))
        return;
    std::error_code error;
    p = fs::absolute(native, error);
}

void FileSystem::MakeRelative(std::string& s) const
{
    fs::path p(s);
    MakeRelativePath(p);
    s = p.string();
}

std::string FileSystem::GetRelativeCurrentFolder() const
{
    // Copied because MakeRelativePath rewrites its argument; at the root itself the result is ".".
    fs::path copy = mCurrentFolder;
    MakeRelativePath(copy);
    return copy.string();
}

namespace
{

// The root-relative path of the first entry below the folder whose file name is accepted, or
// empty with the message logged.
template <typename Accepts>
std::string FindBelow(const FileSystem& files, const fs::path& folder, Accepts accepts,
                      const char* notFound)
{
    std::string result;
    Walk(folder,
         [&](const fs::directory_entry& entry)
         {
             if (!accepts(entry.path().filename()))
                 return false;
             fs::path found = entry.path();
             files.MakeRelativePath(found);
             // Returning true ends the walk, so with several matches the first in depth-first name
             // order is used.
             result = found.string();
             return true;
         });
    if (result.empty())
        TV_ENGINE_LOG()->info(notFound);
    return result;
}

} // namespace

// An existing path is taken directly and rewritten relative to the root. Otherwise its folders are
// dropped and just the name is searched, case-sensitively, below the current folder: a missing
// "Old\\a.png" can be found as "New\\a.png".
std::string FileSystem::ResolveFile(const std::string& s) const
{
    if (s.empty())
        return {};
    fs::path direct = ToNativePath(s);
    if (Exists(direct))
    {
        MakeAbsolute(direct);
        MakeRelativePath(direct);
        return direct.string();
    }
    const std::string wanted = FileNamePart(s);
    return FindBelow(
        *this, mCurrentFolder, [&](const fs::path& name) { return name.string() == wanted; },
        "[FileSystem] File Not Found");
}

// Differs from ResolveFile in where it searches: from the root, not the current folder. A link to
// a folder is not accepted directly.
std::string FileSystem::ResolveFolder(const std::string& s) const
{
    if (s.empty())
        return {};
    fs::path direct = ToNativePath(s);
    std::error_code error;
    if (IsDirectory(direct) && !fs::is_symlink(direct, error))
    {
        MakeAbsolute(direct);
        MakeRelativePath(direct);
        return direct.string();
    }
    const std::string wanted = FileNamePart(s);
    return FindBelow(
        *this, mRootFolder,
        [&](const fs::path& name) { return !name.has_extension() && name.string() == wanted; },
        "[FileSystem] Folder Not Found");
}

std::string FileSystem::GetFileName(const std::string& s) const
{
    return FileNamePart(s);
}

std::string FileSystem::GetFileNameWithExtension(const std::string& s) const
{
    const std::string name = FileNamePart(s);
    // A leading dot alone is no extension to the standard library, so ".config" gives an empty
    // result, just as "readme" does.
    if (name.empty() || !fs::path(name).has_extension())
        return {};
    return name;
}

void FileSystem::ChangeFolder(const std::string& s)
{
    const fs::path relative = ToNativePath(s);
    // The current folder is tried before the root. An absolute path replaces the left side of the
    // join, so it works too.
    fs::path candidate = mCurrentFolder / relative;
    if (!Exists(candidate))
        candidate = mRootFolder / relative;
    if (!Exists(candidate))
    {
        TV_ENGINE_LOG()->info("[FileSystem] Change CWD failed. Bad path");
        return;
    }
    mCurrentFolder = candidate;
}

void FileSystem::GoToParent()
{
    // A folder below the root compares greater than the root, while the root does not compare
    // greater than itself, so going up stops there.
    if (mCurrentFolder > mRootFolder)
        mCurrentFolder = mCurrentFolder.parent_path();
}

void FileSystem::ListFolder(std::vector<std::string>& out, const std::string& s) const
{
    fs::path folder = mCurrentFolder;
    // An empty or unknown folder name falls back to listing the current folder.
    if (!s.empty())
    {
        fs::path relative(s);
        MakeRelativePath(relative);
        const fs::path candidate = mRootFolder / ToNativePath(relative.string());
        if (IsDirectory(candidate))
            folder = candidate;
    }
    out.clear();
    for (const auto& entry : SortedEntries(folder))
    {
        fs::path p = entry.path();
        MakeRelativePath(p);
        out.push_back(p.string());
    }
}

// Judges by the name alone, without touching the disk, and ignores case: "a.png" and "a.PNG" are
// both images. Only the last extension counts.
int FileSystem::GetFileType(const fs::path& p) const
{
    const fs::path name = fs::path(FileNamePart(p.string()));
    if (!name.has_extension())
        return kNoExtension;
    std::string extension = name.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    if (extension == ".JPEG" || extension == ".JPG" || extension == ".PNG")
        return kImage;
    if (extension == ".TXT" || extension == ".CPP" || extension == ".PREFAB" || extension == ".H" ||
        extension == ".CS")
        return kDocument;
    return kOther;
}

bool FileSystem::TryGetFileType(const std::string& s, int& kind) const
{
    const fs::path native = ToNativePath(s);
    std::error_code error;
    // The link itself is examined, not its target, so links are refused along with folders and
    // missing files; kind then stays untouched.
    const fs::file_status status = fs::symlink_status(native, error);
    if (error || !fs::exists(status) || fs::is_directory(status) || fs::is_symlink(status))
        return false;
    kind = GetFileType(native);
    return true;
}

bool FileSystem::IsFolder(const std::string& s) const
{
    // The path is taken relative to the root, whatever the current folder is.
    const fs::path p = mRootFolder / ToNativePath(s);
    std::error_code error;
    const fs::file_status status = fs::symlink_status(p, error);
    return !error && fs::is_directory(status);
}

} // namespace TolvekEngine
