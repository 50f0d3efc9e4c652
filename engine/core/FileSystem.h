#pragma once

#include "engine/core/Singleton.h"

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace TolvekEngine
{

// Paths are kept, stored and logged in one form: relative to the working directory, parts
// joined by backslashes ("Assets\\Scene\\Level1.scene"). This is the one conversion to the
// platform's own form, used wherever a file is opened, listed, tested or removed. When the
// exact path does not exist, each missing part is looked up without regard to case in its
// folder (the first match in name order); when that finds nothing either, the plain
// conversion is returned, so that a file written there gets exactly the stored name.
std::filesystem::path ToNativePath(std::string_view storedPath);

// The stored form of a native path: its separators turned into backslashes.
std::string ToStoredPath(const std::filesystem::path& nativePath);

// Writes a file whole: the content goes to a temporary file in the same folder, which then
// replaces the target. On failure logs an error, leaves an existing file as it was and
// returns false.
bool WriteFileWhole(std::string_view storedPath, std::string_view content);

// Reads a whole regular file; false when it is not one or cannot be read.
bool ReadFileWhole(std::string_view storedPath, std::string& content);

// A whole file's bytes and a NUL after them, in a buffer that is not cleared before the read:
// for the large texts that are parsed where they stand (a scene's would otherwise be written
// twice).
struct FileText
{
    std::unique_ptr<char[]> mBytes;
    std::size_t mSize = 0;
};
bool ReadFileWhole(std::string_view storedPath, FileText& content);

// The engine's file services: the root folder (the working directory at start-up), the
// current folder of the editor's content browser, root-relative paths, look-ups by name,
// folder listings (sorted by name) and the file kinds by extension.
class FileSystem : public Singleton<FileSystem>
{
public:
    enum FileKind
    {
        kNoExtension = 0,
        kDocument = 1,
        kImage = 2,
        kOther = 9
    };

    // Start-up: the working directory becomes the root and the current folder.
    void Init();

    // p relative to the root in backslash form, when p exists; otherwise unchanged. The root
    // itself gives "."; a path outside the root starts with ".." parts.
    void MakeRelativePath(std::filesystem::path& p) const;
    // p made absolute, when it exists.
    void MakeAbsolute(std::filesystem::path& p) const;
    // The string form of MakeRelativePath.
    void MakeRelative(std::string& s) const;
    std::string GetRelativeCurrentFolder() const;

    // Root-relative path of an existing file s, else of the first file of that name below
    // the current folder, else empty (logged).
    std::string ResolveFile(const std::string& s) const;
    // Root-relative path of an existing folder s, else of the first extension-less entry of
    // that name below the root, else empty (logged).
    std::string ResolveFolder(const std::string& s) const;

    // The file-name part of a path (after the last slash or backslash).
    std::string GetFileName(const std::string& s) const;
    // The file-name part when it has an extension, else empty.
    std::string GetFileNameWithExtension(const std::string& s) const;

    // The current folder moves into s (below the current folder, else below the root); a
    // name found in neither is logged and changes nothing.
    void ChangeFolder(const std::string& s);
    // The current folder moves up one level while it lies below the root.
    void GoToParent();

    // The entries of folder s (the current folder when s is empty or not a folder) as
    // root-relative paths, sorted by name.
    void ListFolder(std::vector<std::string>& out, const std::string& s) const;

    int GetFileType(const std::filesystem::path& p) const;
    // True with the kind for an existing file that is neither a folder nor a link.
    bool TryGetFileType(const std::string& s, int& kind) const;
    // Whether root joined with s is a folder (not a link).
    bool IsFolder(const std::string& s) const;

    // A path the system handed over (a dropped file, an entry of a walk), relative to the
    // root in backslash form, whether it exists or not.
    static std::string ToRootRelative(const std::filesystem::path& nativePath);

    std::filesystem::path mRootFolder;
    std::filesystem::path mCurrentFolder;

private:
    friend class Singleton<FileSystem>;
    FileSystem() = default;
    ~FileSystem() override = default;
};

} // namespace TolvekEngine
