/*
 * Hooks a recording sink into the engine logger for as long as an EngineLogCapture lives, and lets
 * a test search what arrived. The logger hands each message to RecordingSink, which stores level
 * and text; the capture shares that sink and reads its lines directly.
 */
#pragma once

// A record of what the "ENGINE" logger prints, for the tests that check logged lines.

#include "engine/core/Logger.h"

#include <spdlog/sinks/base_sink.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace TolvekTest
{

struct LogLine
{
    spdlog::level::level_enum mLevel;
    std::string mText;
};

class RecordingSink final : public spdlog::sinks::base_sink<std::mutex>
{
public:
    std::vector<LogLine> mLines;

protected:
    void sink_it_(const spdlog::details::log_msg& msg) override
    {
        // The payload is a view into memory the sink doesn't own, so the text is copied. It is the
        // bare message without the pattern's time or logger name, which is why Count can compare
        // whole texts.
        mLines.push_back({msg.level, std::string(msg.payload.data(), msg.payload.size())});
    }
    void flush_() override {}
};

// Records what the "ENGINE" logger prints while the object lives.
class EngineLogCapture
{
public:
    EngineLogCapture() : mSink(std::make_shared<RecordingSink>())
    {
        // Messages below the logger's own level never get as far as the sink.
        TV_ENGINE_LOG()->sinks().push_back(mSink);
    }
    ~EngineLogCapture()
    {
        auto& sinks = TV_ENGINE_LOG()->sinks();
        // Removes by pointer, so other sinks, including those of a nested capture, stay attached.
        sinks.erase(std::remove(sinks.begin(), sinks.end(), mSink), sinks.end());
    }
    // A copy would share the sink, and its destructor would detach it while the first object still
    // lives.
    EngineLogCapture(const EngineLogCapture&) = delete;
    EngineLogCapture& operator=(const EngineLogCapture&) = delete;

    const std::vector<LogLine>& Lines() const { return mSink->mLines; }
    void Clear() { mSink->mLines.clear(); }
    int Count(spdlog::level::level_enum level, const std::string& text) const
    {
        return static_cast<int>(std::count_if(
            mSink->mLines.begin(), mSink->mLines.end(),
            [&](const LogLine& line) { return line.mLevel == level && line.mText == text; }));
    }
    // Looks for a part of the text at any level, where Count wants level and whole text equal.
    bool Contains(const std::string& part) const
    {
        return std::any_of(mSink->mLines.begin(), mSink->mLines.end(),
                           [&](const LogLine& line)
                           { return line.mText.find(part) != std::string::npos; });
    }

private:
    std::shared_ptr<RecordingSink> mSink;
};

} // namespace TolvekTest
