#pragma once

// Helpers of the reflection tests: a log recorder, JSON text of a record and parsing.

#include "engine/core/ecs/ComponentRegistration.h"
#include "engine/core/ecs/ECSWorld.h"
#include "engine/meta/ReflectedTypes.h"
#include "engine/scripting/RegisterScripts.h"
#include "tests/support/EngineLogCapture.h"

#include <string>

#include <gtest/gtest.h>

namespace ReflectionTest
{

using TolvekTest::EngineLogCapture;
using TolvekTest::LogLine;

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

// The world after the start-up registrations (made for each suite), with no entity alive.
class RegisteredWorldTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        TolvekEngine::RegisterComponents();
        TolvekEngine::RegisterScripts();
    }
    void SetUp() override { Registry().ClearEntities(); }
    void TearDown() override { Registry().ClearEntities(); }

    static TolvekEngine::EntityRegistry& Registry()
    {
        return TolvekEngine::ECSWorld::GetInstance().mRegistry;
    }
};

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
