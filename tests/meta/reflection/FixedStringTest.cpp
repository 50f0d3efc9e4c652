/*
 * Exercises FixedString and EnumString at the edges of what they can hold. The FixedString tests
 * build values from long, exact, empty, null and NUL-bearing text and pass them to one helper that
 * compares length, text and terminator. The EnumString tests build option lists, then select and
 * read by index. Where an index is refused or options are dropped, a log capture created before
 * the call shows the message it left.
 */
#include "ReflectionTestSupport.h"

#include "engine/core/strings/EnumString.h"
#include "engine/core/strings/FixedString.h"

#include <cstring>
#include <string>

using ReflectionTest::EngineLogCapture;

namespace
{

// Reading mData as a C string stops at the first NUL, so a terminator that comes too early or too
// late shows up as different text. For a full string the last check reads index N, so the buffer
// needs N + 1 characters.
template <std::size_t N> void ExpectTerminatedText(const FixedString<N>& s, const std::string& text)
{
    EXPECT_EQ(s.mLength, text.size());
    EXPECT_EQ(std::string(s.mData), text);
    EXPECT_EQ(s.mData[s.mLength], '\0');
}

} // namespace

TEST(FixedStringTest, ConstructionCutsToCapacityAndKeepsTheTerminator)
{
    // 40 characters are cut to 32, while 32 and 1024 fit exactly and lose nothing; 1025 loses one.
    ExpectTerminatedText(FixedString32(std::string(40, 'a').c_str()), std::string(32, 'a'));
    ExpectTerminatedText(FixedString32(std::string(32, 'b').c_str()), std::string(32, 'b'));
    ExpectTerminatedText(FixedString1024(std::string(1024, 'c').c_str()), std::string(1024, 'c'));
    ExpectTerminatedText(FixedString1024(std::string(1025, 'd').c_str()), std::string(1024, 'd'));
    ExpectTerminatedText(FixedString64(""), "");
    // A null pointer counts as empty text. The cast gives it the type const char*, which settles
    // the choice of constructor.
    ExpectTerminatedText(FixedString64(static_cast<const char*>(nullptr)), "");

    const FixedString64 empty;
    EXPECT_EQ(empty.mLength, 0u);
    // The whole buffer has to be zero, not just its first character.
    for (char c : empty.mData)
        EXPECT_EQ(c, '\0');
}

TEST(FixedStringTest, TextStopsAtAnEmbeddedNul)
{
    // The explicit length 5 keeps the NUL and "cd" in the std::string, so the cut to "ab" is made
    // by FixedString, and its length must be 2.
    const std::string withNul("ab\0cd", 5);
    ExpectTerminatedText(FixedString32(std::string_view(withNul)), "ab");
}

TEST(FixedStringTest, CopiesAndAssignmentsCarryTheText)
{
    FixedString128 source("Assets\\Models\\cell");
    FixedString128 copy(source);
    ExpectTerminatedText(copy, "Assets\\Models\\cell");

    // A shorter text assigned over a longer one must end where the shorter one ends.
    copy = FixedString128("ab");
    ExpectTerminatedText(copy, "ab");

    // Assigning a value to itself must leave the text whole.
    FixedString128& alias = copy;
    copy = alias;
    ExpectTerminatedText(copy, "ab");

    // Assignment cuts as construction does, 200 to 128, and the source checked last shows that the
    // copy has storage of its own.
    copy = std::string(200, 'x');
    ExpectTerminatedText(copy, std::string(128, 'x'));
    ExpectTerminatedText(source, "Assets\\Models\\cell");
}

TEST(EnumStringTest, OptionsComeInListOrderWithTheFirstSelected)
{
    const EnumString tags{"None", "Camera", "RBC", "Platelet", "WBC", "Floor", "Slope", "Player"};
    EXPECT_EQ(tags.mCount, 8u);
    EXPECT_EQ(tags.mSelectedIndex, 0);
    EXPECT_EQ(tags.mStrings[2], "RBC");
    EXPECT_EQ(tags.mStrings[7], "Player");
    EXPECT_TRUE(tags.mStrings[8].empty());

    const EnumString cut{"0123456789012345678901234567890123456789"};
    EXPECT_EQ(cut.mStrings[0].mLength, 32u);
}

TEST(EnumStringTest, SelectAndGetStringRefuseIndicesOutsideTheOptions)
{
    struct Case
    {
        const char* mName;
        std::uint32_t mIndex;
        std::int32_t mSelectedAfter;
        bool mRefused;
    };
    // Each case starts from selection 1, so a refused index leaves 1 and an accepted one moves
    // away from it. Minus one becomes the largest 32-bit value and is refused like any index past
    // the end.
    const Case cases[] = {
        {"last valid", 2, 2, false},
        {"one past the end", 3, 1, true},
        {"minus one", static_cast<std::uint32_t>(-1), 1, true},
        {"first", 0, 0, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mName);
        EnumString options{"X", "Y", "Z"};
        options.Select(1);
        EngineLogCapture log;
        options.Select(c.mIndex);
        EXPECT_EQ(options.mSelectedIndex, c.mSelectedAfter);
        EXPECT_EQ(log.Count(spdlog::level::debug, "Invalid index selected"), c.mRefused ? 1 : 0);
    }

    const EnumString options{"X", "Y", "Z"};
    EngineLogCapture log;
    EXPECT_EQ(options.GetString(2), "Z");
    // An index outside the list reads as option 0, whereas Select leaves the selection as it was.
    EXPECT_EQ(options.GetString(3), "X");
    EXPECT_EQ(log.Count(spdlog::level::debug, "Invalid index entered.. Returning index = 0..."), 1);
}

TEST(EnumStringTest, EmptyListRefusesEverything)
{
    // With no options even index 0 is out of range.
    EnumString empty;
    EngineLogCapture log;
    EXPECT_TRUE(empty.GetString(0).empty());
    empty.Select(0);
    EXPECT_EQ(empty.mSelectedIndex, 0);
    EXPECT_EQ(log.Count(spdlog::level::debug, "Invalid index entered.. Returning index = 0..."), 1);
    EXPECT_EQ(log.Count(spdlog::level::debug, "Invalid index selected"), 1);
}

TEST(EnumStringTest, MoreThanSixteenOptionsAreDroppedWithAWarning)
{
    EngineLogCapture log;
    // Of these 18 options the first 16 stay, so index 15 holds "oF", and the two dropped ones give
    // a single warning between them.
    const EnumString options{"o0", "o1", "o2", "o3", "o4", "o5", "o6", "o7", "o8",
                             "o9", "oA", "oB", "oC", "oD", "oE", "oF", "oG", "oH"};
    EXPECT_EQ(options.mCount, 16u);
    EXPECT_EQ(options.mStrings[15], "oF");
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].mLevel, spdlog::level::warn);
}

TEST(EnumStringTest, ACopySelectsOnItsOwn)
{
    EnumString source{"BGM", "SFX", "AMB"};
    source.Select(1);
    EnumString copy(source);
    copy.Select(2);
    EXPECT_EQ(source.mSelectedIndex, 1);
    EXPECT_EQ(copy.mSelectedIndex, 2);
    EXPECT_EQ(copy.mCount, 3u);
    EXPECT_EQ(copy.mStrings[2], "AMB");

    EnumString& alias = copy;
    copy = alias;
    EXPECT_EQ(copy.mSelectedIndex, 2);
    EXPECT_EQ(copy.mStrings[1], "SFX");

    EnumString assigned;
    assigned = source;
    EXPECT_EQ(assigned.mCount, 3u);
    EXPECT_EQ(assigned.mSelectedIndex, 1);
}
