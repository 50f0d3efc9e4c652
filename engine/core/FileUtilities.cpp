/*
 * Lists folder entries by extension, cuts names and extensions out of path strings, copies a file
 * and turns a drop into stored paths. The functions share no state. Those that touch the disk pass
 * their arguments through ToNativePath first, so callers hand over the backslash form, while the
 * string helpers work on the text alone and never check that a file exists.
 */
#include "engine/core/FileUtilities.h"

#include "engine/core/FileSystem.h"

#include <algorithm>
#include <filesystem>

namespace TolvekEngine
{

namespace
{
// Whether name matches "*.<extension>*": a dot followed by the extension somewhere.
bool MatchesExtensionPattern(const std::string& name, const std::string& extension)
{
    // The search is case-sensitive and not tied to the end of the name: "png" matches "a.png" and
    // also "a.png.bak", but not "a.PNG".
    const std::string needle = "." + extension;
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
    // Collected apart from out, so that the sort covers only this folder's names and entries the
    // caller already had keep their place.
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
    // Names that out already holds are dropped by the set, so several folders can be merged into
    // one.
    out.insert(names.begin(), names.end());
}

void StripToFileName(std::string& path)
{
    const auto separator = path.find_last_of("\\/");
    // "Assets\\Scene\\Level1.scene" becomes "Level1.scene"; a path that ends in a separator
    // becomes empty.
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
    // Only the last dot counts: "a.tar.gz" leaves "gz", and a name ending in a dot leaves an empty
    // string with true returned.
    name.erase(0, dot + 1);
    return true;
}

bool CopyFileTo(const std::string& source, const std::string& destination)
{
    std::error_code error;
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
    // The list is emptied in the drop itself, so a second call with the same handle returns no
    // names.
    drop->mPaths.clear();
    return names;
}

} // namespace TolvekEngine
