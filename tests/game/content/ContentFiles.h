#pragma once

// Helpers of the content tests: the shipped scene and prefab files, their JSON, a walk over
// their entity records, and a record of what both loggers print at warning level and above.

#include "engine/core/Logger.h"
#include "tests/support/EngineLogCapture.h"

#include <rapidjson/document.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace ContentTest
{

// The shipped files of one kind, as the program names them ("Assets\\Scene\\Tutorial.scene"),
// sorted. The working directory is the repository's root.
inline std::vector<std::string> ShippedFiles(const std::string& folder,
                                             const std::string& extension)
{
    std::vector<std::string> files;
    const std::filesystem::path native = std::filesystem::path("Assets") / folder;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(native, error))
    {
        if (entry.is_regular_file() && entry.path().extension() == extension)
            files.push_back("Assets\\" + folder + "\\" + entry.path().filename().string());
    }
    std::sort(files.begin(), files.end());
    return files;
}

inline std::string NativeText(const std::string& storedPath)
{
    std::string native = storedPath;
    std::replace(native.begin(), native.end(), '\\', '/');
    std::ifstream in(native, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The parsed file; a parse failure is a test failure naming the file.
inline std::unique_ptr<rapidjson::Document> ReadJson(const std::string& storedPath)
{
    auto document = std::make_unique<rapidjson::Document>();
    const std::string text = NativeText(storedPath);
    document->Parse(text.c_str(), text.size());
    EXPECT_FALSE(text.empty()) << storedPath << " is missing or empty";
    EXPECT_FALSE(document->HasParseError()) << storedPath << " is not JSON";
    EXPECT_TRUE(document->IsObject()) << storedPath;
    return document;
}

// Every entity record of a scene ("ECS"/"AllEntities") or a prefab ("ArcheActor"), children
// included, parents first.
inline void ForEachEntity(const rapidjson::Value& root,
                          const std::function<void(const rapidjson::Value&)>& visit)
{
    const std::function<void(const rapidjson::Value&)> walk = [&](const rapidjson::Value& record)
    {
        if (!record.IsObject())
            return;
        visit(record);
        const auto children = record.FindMember("Child");
        if (children != record.MemberEnd() && children->value.IsArray())
        {
            for (const auto& child : children->value.GetArray())
                walk(child);
        }
    };
    if (!root.IsObject())
        return;
    const auto actor = root.FindMember("ArcheActor");
    if (actor != root.MemberEnd())
        walk(actor->value);
    const auto ecs = root.FindMember("ECS");
    if (ecs != root.MemberEnd() && ecs->value.IsObject())
    {
        const auto all = ecs->value.FindMember("AllEntities");
        if (all != ecs->value.MemberEnd() && all->value.IsArray())
        {
            for (const auto& record : all->value.GetArray())
                walk(record);
        }
    }
}

// The string member of an object, or "" when it is missing or not a string.
inline std::string StringOf(const rapidjson::Value& object, const char* key)
{
    if (!object.IsObject())
        return {};
    const auto member = object.FindMember(key);
    return member != object.MemberEnd() && member->value.IsString() ? member->value.GetString()
                                                                    : std::string();
}

// What the "ENGINE" and "CLIENT" loggers print while the object lives, and the lines at
// warning level or above among it.
class BothLogsCapture
{
public:
    BothLogsCapture() : mClient(std::make_shared<TolvekTest::RecordingSink>())
    {
        TV_CLIENT_LOG()->sinks().push_back(mClient);
    }
    ~BothLogsCapture()
    {
        auto& sinks = TV_CLIENT_LOG()->sinks();
        sinks.erase(std::remove(sinks.begin(), sinks.end(), mClient), sinks.end());
    }
    BothLogsCapture(const BothLogsCapture&) = delete;
    BothLogsCapture& operator=(const BothLogsCapture&) = delete;

    // "ENGINE: text" for each warning or worse, so that a failure shows them all.
    std::vector<std::string> Problems() const
    {
        std::vector<std::string> problems;
        for (const auto& line : mEngine.Lines())
        {
            if (line.mLevel >= spdlog::level::warn)
                problems.push_back("ENGINE: " + line.mText);
        }
        for (const auto& line : mClient->mLines)
        {
            if (line.mLevel >= spdlog::level::warn)
                problems.push_back("CLIENT: " + line.mText);
        }
        return problems;
    }

private:
    TolvekTest::EngineLogCapture mEngine;
    std::shared_ptr<TolvekTest::RecordingSink> mClient;
};

} // namespace ContentTest
