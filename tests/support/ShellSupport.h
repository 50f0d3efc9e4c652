#pragma once

// Helpers of the shell's tests: temporary folders, a working-directory switch and a recorder
// of message boxes.

#include "platform/MessageBox.h"

#include <filesystem>
#include <string>
#include <vector>

namespace TolvekTest
{

// A fresh folder below the system's temporary folder, removed with everything in it when the
// object goes.
class TempDir
{
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return mPath; }
    // Writes a file below the folder (parent folders made), relative path with '/'.
    std::filesystem::path Write(const std::string& relative, const std::string& content) const;
    std::filesystem::path MakeFolder(const std::string& relative) const;

private:
    std::filesystem::path mPath;
};

// Makes a folder the working directory until the object goes.
class ScopedWorkingDirectory
{
public:
    explicit ScopedWorkingDirectory(const std::filesystem::path& folder);
    ~ScopedWorkingDirectory();

private:
    std::filesystem::path mPrevious;
};

// Every message box shown while it exists is recorded and answered with mAnswer.
class MessageBoxRecorder
{
public:
    struct Call
    {
        TolvekEngine::Platform::MessageBoxKind mKind;
        std::string mText;
        std::string mCaption;
    };

    MessageBoxRecorder();
    ~MessageBoxRecorder();

    std::vector<Call> mCalls;
    TolvekEngine::Platform::MessageBoxAnswer mAnswer = TolvekEngine::Platform::MessageBoxAnswer::Ok;

private:
    TolvekEngine::Platform::MessageBoxFunction mPrevious;
};

std::string ReadFile(const std::filesystem::path& path);

} // namespace TolvekTest
