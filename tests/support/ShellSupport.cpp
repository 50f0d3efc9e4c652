/*
 * Implements scoped helpers that change the disk or process-wide state in the constructor and undo
 * it in the destructor. Nested directory switches and recorders must end in reverse order, because
 * each one puts back the value it found.
 */
#include "tests/support/ShellSupport.h"

#include <atomic>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace TolvekTest
{

TempDir::TempDir()
{
    // Shared by all TempDir objects of the process; the process id in the name keeps parallel test
    // processes apart.
    static std::atomic<int> counter{0};
    const auto base = std::filesystem::temp_directory_path();
    for (;;)
    {
        mPath =
            base / ("tolvek-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        // False means the folder already exists, perhaps left by an earlier process with the same
        // id, so the next number is tried.
        if (std::filesystem::create_directory(mPath))
            break;
    }
}

TempDir::~TempDir()
{
    // Taking the error code keeps a failed removal from throwing out of the destructor.
    std::error_code error;
    std::filesystem::remove_all(mPath, error);
}

std::filesystem::path TempDir::Write(const std::string& relative, const std::string& content) const
{
    const auto path = mPath / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out << content;
    return path;
}

std::filesystem::path TempDir::MakeFolder(const std::string& relative) const
{
    const auto path = mPath / relative;
    std::filesystem::create_directories(path);
    return path;
}

ScopedWorkingDirectory::ScopedWorkingDirectory(const std::filesystem::path& folder)
    : mPrevious(std::filesystem::current_path())
{
    std::filesystem::current_path(folder);
}

ScopedWorkingDirectory::~ScopedWorkingDirectory()
{
    std::error_code error;
    std::filesystem::current_path(mPrevious, error);
}

MessageBoxRecorder::MessageBoxRecorder()
{
    // The function holds this object's address, so it must be replaced before the recorder goes.
    // mAnswer is read at each call, so a test can change it between boxes.
    mPrevious = TolvekEngine::Platform::SetMessageBoxFunction(
        [this](TolvekEngine::Platform::MessageBoxKind kind, const std::string& text,
               const std::string& caption)
        {
            mCalls.push_back({kind, text, caption});
            return mAnswer;
        });
}

MessageBoxRecorder::~MessageBoxRecorder()
{
    TolvekEngine::Platform::SetMessageBoxFunction(mPrevious);
}

std::string ReadFile(const std::filesystem::path& path)
{
    // A file that can't be opened gives an empty string, the same as an empty file.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace TolvekTest
