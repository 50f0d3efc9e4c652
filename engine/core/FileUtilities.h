#pragma once

// File-name handling and folder listings in the program's own path form (see FileSystem.h).

#include "platform/Events.h"

#include <set>
#include <string>
#include <vector>

namespace TolvekEngine
{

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

} // namespace TolvekEngine
