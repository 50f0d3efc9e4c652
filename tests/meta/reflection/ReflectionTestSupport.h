#pragma once

// Helpers of the reflection tests: a log recorder, JSON text of a record and parsing.

#include "engine/core/Logger.h"
#include "engine/meta/ReflectedTypes.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <spdlog/sinks/base_sink.h>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace ReflectionTest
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
        TV_ENGINE_LOG()->sinks().push_back(mSink);
    }
    ~EngineLogCapture()
    {
        auto& sinks = TV_ENGINE_LOG()->sinks();
        sinks.erase(std::remove(sinks.begin(), sinks.end(), mSink), sinks.end());
    }
    EngineLogCapture(const EngineLogCapture&) = delete;
    EngineLogCapture& operator=(const EngineLogCapture&) = delete;

    const std::vector<LogLine>& Lines() const { return mSink->mLines; }
    int Count(spdlog::level::level_enum level, const std::string& text) const
    {
        return static_cast<int>(std::count_if(
            mSink->mLines.begin(), mSink->mLines.end(),
            [&](const LogLine& line) { return line.mLevel == level && line.mText == text; }));
    }

private:
    std::shared_ptr<RecordingSink> mSink;
};

// The JSON text of a value inside a top-level object, as the scene writer puts it.
template <typename T> std::string RecordJson(const T& value)
{
    rapidjson::StringBuffer buffer;
    TolvekMeta::JsonWriter writer(buffer);
    writer.StartObject();
    TolvekMeta::GetTypeDetail<T>()->Write(&value, writer);
    writer.EndObject();
    return buffer.GetString();
}

// The JSON text of one bare value of a primitive kind.
template <typename T> std::string ValueJson(const T& value)
{
    rapidjson::StringBuffer buffer;
    TolvekMeta::JsonWriter writer(buffer);
    TolvekMeta::GetTypeDetail<T>()->Write(&value, writer);
    return buffer.GetString();
}

inline rapidjson::Document Parse(const std::string& text)
{
    rapidjson::Document document;
    document.Parse(text.c_str());
    EXPECT_FALSE(document.HasParseError()) << text;
    return document;
}

// As Parse, but with correctly rounded doubles, for comparing documents number by number.
inline rapidjson::Document ParseExact(const std::string& text)
{
    rapidjson::Document document;
    document.Parse<rapidjson::kParseFullPrecisionFlag>(text.c_str());
    EXPECT_FALSE(document.HasParseError()) << text;
    return document;
}

// Reads a JSON text into a value through the value's detail.
template <typename T> void ReadInto(T& value, const std::string& text)
{
    const rapidjson::Document document = Parse(text);
    TolvekMeta::GetTypeDetail<T>()->Read(&value, document);
}

} // namespace ReflectionTest
