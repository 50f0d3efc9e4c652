/*
 * Feeds small settings texts through SettingsFile::Read and checks the resulting key and value map
 * with SettingValue, SettingFlag and SettingInteger. Read only splits and trims text; turning a
 * value into a flag or a number is left to the helpers, which have rules of their own for bad
 * input.
 */
#include "engine/core/Settings.h"
#include "tests/support/ShellSupport.h"

#include <gtest/gtest.h>

using namespace TolvekEngine;

namespace
{
// Read takes its input from mStream, so the text goes through a real file. The map is held by
// value and outlives both the settings object and the temporary folder.
std::unordered_map<std::string, std::string> ReadSettings(const std::string& text)
{
    TolvekTest::TempDir dir;
    const auto path = dir.Write("Settings.ini", text);
    SettingsFile settings;
    settings.mStream.open(path);
    auto values = settings.Read();
    settings.mStream.close();
    return values;
}
} // namespace

TEST(SettingsFile, KeysValuesAndTrimming)
{
    // A key ends at its first blank and the rest of the line, trimmed at both ends, is the value.
    // The last line has no line end and must still count.
    const auto values = ReadSettings("Title \t  My  Game\t \n"
                                     "\n"
                                     "\tWidth 1280\n"
                                     "   Height    720   \r\n"
                                     "InitialScene Kovra_MainMenu.scene\n"
                                     "Lonely\n"
                                     "Width 1600\n"
                                     "title lower-case is another key\n"
                                     "Unknown ignored value");
    EXPECT_EQ(SettingValue(values, "Title"), "My  Game") << "inner blanks stay";
    EXPECT_EQ(SettingValue(values, "Width"), "1600") << "a repeated key keeps its last value";
    EXPECT_EQ(SettingValue(values, "Height"), "720") << "CR LF line ends are accepted";
    EXPECT_EQ(SettingValue(values, "InitialScene"), "Kovra_MainMenu.scene");
    EXPECT_EQ(SettingValue(values, "Lonely"), "");
    EXPECT_TRUE(values.count("Lonely"));
    EXPECT_EQ(SettingValue(values, "title"), "lower-case is another key");
    EXPECT_EQ(SettingValue(values, "Missing"), "");
    EXPECT_EQ(SettingValue(values, "Unknown"), "ignored value");
}

TEST(SettingsFile, ABareKeyOnTheLastLineGetsTheEmptyValue)
{
    for (const char* text : {"Width 1280\nTitle", "Width 1280\nTitle\n", "Width 1280\n  Title  ",
                             "Title", "Title\r\n"})
    {
        // SettingValue also gives "" for a missing key, so only count shows that the bare key was
        // stored.
        const auto values = ReadSettings(text);
        EXPECT_TRUE(values.count("Title")) << text;
        EXPECT_EQ(SettingValue(values, "Title"), "") << text;
    }
}

TEST(SettingsFile, FlagsAreOnOnlyForExactlyOne)
{
    // The trimmed text is compared, not a number: "01" and "1 1" would both convert to 1, yet both
    // are off.
    const auto values = ReadSettings("A 1\nB  \t1\t\nC 0\nD yes\nE true\nF 01\nG 1 1\nH\n");
    const struct
    {
        const char* key;
        bool on;
    } cases[] = {{"A", true},  {"B", true},  {"C", false}, {"D", false},      {"E", false},
                 {"F", false}, {"G", false}, {"H", false}, {"Missing", false}};
    for (const auto& c : cases)
        EXPECT_EQ(SettingFlag(values, c.key), c.on) << c.key;
}

TEST(SettingsFile, IntegersReadAsAStringToIntConversion)
{
    // Leading blanks and a sign are accepted and the first non-digit ends the number, so "12 34"
    // gives 12. Without a leading number, or beyond the range of int as with 99999999999, the
    // result is empty rather than 0 or a clamped value.
    const struct
    {
        const char* text;
        std::optional<int> value;
    } cases[] = {{"1280", 1280},
                 {"  720", 720},
                 {"+42", 42},
                 {"-7", -7},
                 {"800px", 800},
                 {"12 34", 12},
                 {"abc", std::nullopt},
                 {"", std::nullopt},
                 {"px800", std::nullopt},
                 {"99999999999", std::nullopt}};
    for (const auto& c : cases)
        EXPECT_EQ(SettingInteger(c.text), c.value) << '"' << c.text << '"';
}

TEST(SettingsFile, AStreamThatIsNotOpenYieldsNothing)
{
    SettingsFile settings;
    // The stale entry proves that a failed open does not hand back values from before.
    settings.mValues.emplace("stale", "x");
    settings.mStream.open("/nonexistent/Settings.ini");
    EXPECT_TRUE(settings.Read().empty());
}
