// The core JSON toolkit: the one float form of every file, the one strict parse and the one
// file-name check.
#include "engine/core/json/Json.h"

#include "tests/support/EngineLogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

namespace
{

using namespace TolvekEngine;

std::string Written(float value)
{
    rapidjson::StringBuffer buffer;
    JsonWriter writer(buffer);
    writer.StartArray();
    WriteFloat(writer, value);
    writer.EndArray();
    return buffer.GetString();
}

TEST(JsonToolkit, DoublesTakeTheShortestFormThatReadsBack)
{
    const struct
    {
        double mValue;
        const char* mText;
    } cases[] = {
        {1.0, "1.0"},
        {0.0, "0.0"},
        {-2.5, "-2.5"},
        {100.0, "100.0"},
        {0.001, "0.001"},
        {1e21, "1e21"},
        {1.5e-7, "1.5e-7"},
        {static_cast<double>(0.1f), "0.10000000149011612"},
        {123456.789, "123456.789"},
        {-0.0, "-0.0"},
        {7.0, "7.0"},
        {-40.0, "-40.0"},
        {1e15, "1000000000000000.0"},
        {9007199254740991.0, "9007199254740991.0"},
        {9007199254740992.0, "9007199254740992.0"},
        {1152921504606846976.0, "1152921504606847000.0"},
        {1e20, "100000000000000000000.0"},
        {std::numeric_limits<double>::quiet_NaN(), "0.0"},
        {std::numeric_limits<double>::infinity(), "0.0"},
    };
    for (const auto& c : cases)
    {
        char text[kMaxDoubleText];
        const std::size_t length = FormatDouble(c.mValue, text);
        EXPECT_EQ(std::string(text, length), c.mText) << c.mValue;
        EXPECT_EQ(text[length], '\0');
    }
}

TEST(JsonToolkit, ANonFiniteFloatIsWrittenAsZeroWithAWarning)
{
    TolvekTest::EngineLogCapture log;
    EXPECT_EQ(Written(0.1f), "[\n    0.10000000149011612\n]");
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_EQ(Written(std::nanf("")), "[\n    0.0\n]");
    EXPECT_EQ(Written(-std::numeric_limits<float>::infinity()), "[\n    0.0\n]");
    EXPECT_EQ(log.Lines().size(), 2u);
    EXPECT_TRUE(log.Contains("written as 0.0"));
}

TEST(JsonToolkit, StringsKeepEmbeddedBytesAndTheirLength)
{
    rapidjson::StringBuffer buffer;
    JsonWriter writer(buffer);
    writer.StartArray();
    WriteString(writer, std::string_view("a\"b\0c", 5));
    writer.EndArray();
    EXPECT_EQ(std::string(buffer.GetString()), "[\n    \"a\\\"b\\u0000c\"\n]");
}

TEST(JsonToolkit, ParseIsStrictAndNamesTheFailure)
{
    rapidjson::Document document;
    EXPECT_TRUE(ParseJsonDocument(document, R"({"a": [1, 2.5, "x"]})"));
    ASSERT_TRUE(document.IsObject());
    EXPECT_EQ(document["a"].Size(), 3u);

    for (const char* bad : {"", "{", "{\"a\": 1,}", "[1 2]", "{'a': 1}", "nan", "{} x"})
    {
        EXPECT_FALSE(ParseJsonDocument(document, bad)) << bad;
        EXPECT_NE(DescribeJsonParseError(document).find(" at offset "), std::string::npos);
    }
    // Only the given length is read, so a view into a larger text parses on its own.
    EXPECT_TRUE(ParseJsonDocument(document, std::string_view("[1]garbage", 3)));
}

TEST(JsonToolkit, DeepNestingParsesWithoutRecursion)
{
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    rapidjson::Document document;
    EXPECT_TRUE(ParseJsonDocument(document, deep));
}

// Both parses take nesting up to the limit and refuse one level more, of either bracket,
// naming the cut and where it fell; brackets inside strings are no nesting.
TEST(JsonToolkit, NestingPastTheLimitIsRefusedAndNamed)
{
    auto arrays = [](std::size_t depth)
    { return std::string(depth, '[') + std::string(depth, ']'); };
    auto objects = [](std::size_t depth)
    {
        std::string text;
        for (std::size_t i = 0; i < depth; ++i)
            text += "{\"a\":";
        return text + "1" + std::string(depth, '}');
    };
    const std::string cutAt = " at offset ";
    for (const bool inPlace : {false, true})
    {
        SCOPED_TRACE(inPlace ? "in place" : "copying");
        auto parse = [inPlace](rapidjson::Document& document, std::string text) {
            return inPlace ? ParseJsonDocumentInPlace(document, text)
                           : ParseJsonDocument(document, text);
        };
        rapidjson::Document document;
        EXPECT_TRUE(parse(document, arrays(kMaxJsonNesting)));
        EXPECT_TRUE(parse(document, objects(kMaxJsonNesting)));
        // A million levels inside strings beside a flat array.
        EXPECT_TRUE(parse(document, "[\"" + std::string(1000000, '[') + "\", \"" +
                                        std::string(1000000, '{') + "\", 1]"));

        EXPECT_FALSE(parse(document, arrays(kMaxJsonNesting + 1)));
        EXPECT_EQ(DescribeJsonParseError(document),
                  "Nested deeper than " + std::to_string(kMaxJsonNesting) + " levels" + cutAt +
                      std::to_string(kMaxJsonNesting));
        EXPECT_FALSE(parse(document, objects(kMaxJsonNesting + 1)));
        EXPECT_EQ(DescribeJsonParseError(document),
                  "Nested deeper than " + std::to_string(kMaxJsonNesting) + " levels" + cutAt +
                      std::to_string(5 * kMaxJsonNesting));
        // The next failure of the same document is described for what it is.
        EXPECT_FALSE(parse(document, "[1,]"));
        EXPECT_EQ(DescribeJsonParseError(document).find("Nested"), std::string::npos);
    }
}

// The scene reader parses inside its own copy of the file: it must accept and refuse what the
// copying parse does, decode escapes alike, and treat a NUL as the end as that parse does. It
// skips blanks sixteen bytes at a time, so runs of blanks of every length up to past sixteen,
// of each kind, at the end of the text and cut by a NUL are among the texts.
TEST(JsonToolkit, InPlaceParseAgreesWithTheCopyingParse)
{
    const std::string texts[] = {
        R"({"a": [1, 2.5, "x"], "b": {"c": "\u0041\n\"q\""}})",
        "",
        "{\"a\": 1,}",
        "{} x",
        std::string("{}\0 trailing", 12),
        std::string("{\"a\": \"b\0c\"}", 12),
        std::string(100000, '[') + std::string(100000, ']'),
        "{\n\t\r \"a\":\r\n\t  [\n                    1,\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t2]}",
        std::string("[1,") + std::string(40, ' ') + std::string("\0", 1) + std::string(40, ' ') +
            "2]",
        std::string("[") + std::string(17, ' ') + "x]",
    };
    std::vector<std::string> runs;
    for (int length = 0; length <= 40; ++length)
    {
        runs.push_back("[1," + std::string(length, ' ') + "2]" + std::string(length, '\n'));
        runs.push_back(std::string(length, '\t') + "{}" + std::string(length, ' ') + "x");
    }
    std::vector<std::string> all(std::begin(texts), std::end(texts));
    all.insert(all.end(), runs.begin(), runs.end());
    for (const std::string& text : all)
    {
        SCOPED_TRACE(text.substr(0, 40));
        rapidjson::Document copied;
        const bool copiedOk = ParseJsonDocument(copied, text);
        std::string own = text;
        rapidjson::Document inPlace;
        EXPECT_EQ(ParseJsonDocumentInPlace(inPlace, own), copiedOk);
        // Comparing documents recurses; the deeply nested one is only parsed.
        if (copiedOk && text.size() < 1000)
        {
            EXPECT_TRUE(inPlace == copied);
        }
    }

    std::string own = R"({"name": "line\tbreak"})";
    rapidjson::Document document;
    ASSERT_TRUE(ParseJsonDocumentInPlace(document, own));
    EXPECT_EQ(std::string(document["name"].GetString(), document["name"].GetStringLength()),
              "line\tbreak");
}

TEST(JsonToolkit, PlainFileNames)
{
    const struct
    {
        const char* mName;
        bool mPlain;
    } cases[] = {
        {"Level1.scene", true}, {"a b.prefab", true},  {".hidden", true}, {"", false},
        {"a/b.scene", false},   {"a\\b.scene", false}, {"..", false},     {"x..y", false},
        {"../up.scene", false},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(IsPlainFileName(c.mName), c.mPlain) << c.mName;
    }
}

} // namespace
