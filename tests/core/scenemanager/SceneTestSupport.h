#pragma once

// Helpers shared by the scene-manager, prefab-file and animator-file tests: a scratch working
// directory with the asset folders (the code under test writes below "Assets\\"), and a log
// capture on both loggers.

#include "engine/core/Logger.h"
#include "tests/support/ShellSupport.h"

#include <spdlog/sinks/base_sink.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace SceneTestSupport
{

// Makes a fresh folder with Assets/Scene, Assets/Archetypes and Assets/Animators and makes it
// the working directory for the object's lifetime.
class ScratchDirectory
{
public:
    ScratchDirectory() : mWorkingDirectory(MakeAssetFolders(mFolder.Path())) {}

    const std::filesystem::path& Path() const { return mFolder.Path(); }

private:
    static const std::filesystem::path& MakeAssetFolders(const std::filesystem::path& root)
    {
        for (const char* folder : {"Assets/Scene", "Assets/Archetypes", "Assets/Animators"})
            std::filesystem::create_directories(root / folder);
        return root;
    }

    TolvekTest::TempDir mFolder;
    TolvekTest::ScopedWorkingDirectory mWorkingDirectory;
};

inline std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteFile(const std::filesystem::path& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// The files of a folder, names only, sorted.
inline std::vector<std::string> ListFolder(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

struct LogLine
{
    std::string mLogger;
    spdlog::level::level_enum mLevel;
    std::string mText;
};

class CaptureSink : public spdlog::sinks::base_sink<std::mutex>
{
public:
    std::vector<LogLine> mLines;

protected:
    void sink_it_(const spdlog::details::log_msg& msg) override
    {
        mLines.push_back({std::string(msg.logger_name.begin(), msg.logger_name.end()), msg.level,
                          std::string(msg.payload.begin(), msg.payload.end())});
    }
    void flush_() override {}
};

// Adds a capture sink to both loggers for the object's lifetime.
class LogCapture
{
public:
    LogCapture() : mSink(std::make_shared<CaptureSink>())
    {
        auto& logger = TolvekEngine::Logger::GetInstance();
        logger.GetEngineLogger()->sinks().push_back(mSink);
        logger.GetClientLogger()->sinks().push_back(mSink);
    }
    ~LogCapture()
    {
        auto& logger = TolvekEngine::Logger::GetInstance();
        for (auto* l : {&logger.GetEngineLogger(), &logger.GetClientLogger()})
        {
            auto& sinks = (*l)->sinks();
            sinks.erase(std::remove(sinks.begin(), sinks.end(), mSink), sinks.end());
        }
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogLine>& Lines() const { return mSink->mLines; }
    void Clear() { mSink->mLines.clear(); }

    // The texts logged so far, in order.
    std::vector<std::string> Texts() const
    {
        std::vector<std::string> texts;
        for (const LogLine& line : mSink->mLines)
            texts.push_back(line.mText);
        return texts;
    }
    bool Contains(const std::string& text) const
    {
        return std::any_of(mSink->mLines.begin(), mSink->mLines.end(),
                           [&](const LogLine& l) { return l.mText == text; });
    }
    bool ContainsPart(const std::string& part) const
    {
        return std::any_of(mSink->mLines.begin(), mSink->mLines.end(),
                           [&](const LogLine& l)
                           { return l.mText.find(part) != std::string::npos; });
    }
    // The first line with exactly this text, or null.
    const LogLine* Find(const std::string& text) const
    {
        for (const LogLine& line : mSink->mLines)
            if (line.mText == text)
                return &line;
        return nullptr;
    }

private:
    std::shared_ptr<CaptureSink> mSink;
};

} // namespace SceneTestSupport
