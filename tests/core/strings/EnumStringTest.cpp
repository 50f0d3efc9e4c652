// Option lists share one table per distinct list of texts; the texts, not where they were read
// from, decide which table a list gets.
#include "engine/core/strings/EnumString.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <thread>

namespace
{

TEST(EnumStringTables, EqualTextsShareATableAndOthersDoNot)
{
    const EnumString a{"Dynamic", "Static"};
    const EnumString b{std::string("Dynamic").c_str(), "Static"};
    const EnumString shorter{"Dynamic"};
    const EnumString other{"Dynamic", "Statics"};
    EXPECT_EQ(a.mStrings, b.mStrings);
    EXPECT_NE(a.mStrings, shorter.mStrings);
    EXPECT_NE(a.mStrings, other.mStrings);
    EXPECT_EQ(other.mStrings[1], "Statics");
    EXPECT_TRUE(shorter.mStrings[1].empty());
    // Texts past 32 characters are cut before they are compared.
    const std::string longText(40, 'q');
    const EnumString cut{longText.c_str()};
    const EnumString cutToo{std::string(32, 'q').c_str()};
    EXPECT_EQ(cut.mStrings, cutToo.mStrings);
}

TEST(EnumStringTables, ABufferReusedWithOtherTextsGivesTheOtherTexts)
{
    char buffer[16] = "First";
    const EnumString first{buffer};
    std::snprintf(buffer, sizeof buffer, "Second");
    const EnumString second{buffer};
    EXPECT_EQ(first.GetString(0), "First");
    EXPECT_EQ(second.GetString(0), "Second");
}

TEST(EnumStringTables, SharedListsAndOtherThreadsSeeTheSameOptions)
{
    const EnumString& shared = EnumString::Shared([] { return EnumString{"X", "Y", "Z"}; });
    EnumString copy = shared;
    copy.Select(2);
    EXPECT_EQ(shared.GetSelectedIndex(), 0);
    const FixedString32* fromThread = nullptr;
    std::thread([&] { fromThread = EnumString{"X", "Y", "Z"}.mStrings; }).join();
    EXPECT_EQ(fromThread, shared.mStrings);
    EXPECT_EQ(EnumString().GetString(0), "");
}

} // namespace
