/*
 * Checks the text helpers against exact results, including empty and all-blank input; the time of
 * day is checked only for its shape, since the clock differs at each run.
 */
#include "engine/core/strings/TextUtilities.h"

#include <gtest/gtest.h>
#include <regex>

using namespace TolvekEngine;

TEST(TextUtilities, TrimPrefixAndUtf8)
{
    EXPECT_EQ(Trim("  \tab c\t ", " \t"), "ab c");
    EXPECT_EQ(Trim(" \t ", " \t"), "");
    EXPECT_EQ(Trim("", " "), "");

    std::string name = "class TolvekEngine::Foo";
    StripTypePrefix(name);
    EXPECT_EQ(name, "TolvekEngine::Foo") << "only the keyword and its blank go";
    name = "NoBlank";
    StripTypePrefix(name);
    EXPECT_EQ(name, "NoBlank");

    EXPECT_EQ(ToUtf8(L""), "");
    // The four characters encode to 1, 2, 3 and 4 bytes, covering each UTF-8 length.
    EXPECT_EQ(ToUtf8(L"a\u00e9\u20ac\U0001F600"), "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
}

TEST(TextUtilities, TimeOfDay)
{
    const std::string time = FormatTimeOfDay(std::chrono::system_clock::now());
    EXPECT_TRUE(std::regex_match(time, std::regex(R"(\d{2}:\d{2}:\d{2})"))) << time;
}
