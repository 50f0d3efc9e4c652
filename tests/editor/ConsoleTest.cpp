/*
 * Tests the editor's console from text to screen: how added lines are sorted into buffers, which
 * colour a line's level gets, and how the filter, selector and buttons act on the held text. Some
 * tests call the console directly; others drive its window through the harness, where injected
 * input takes effect as turns are run. The console belongs to the editor manager singleton and not
 * to the fixture, so tests that compare whole buffers empty it first, and those that change the
 * filter or selector put it back.
 */
#include "tests/editor/support/EditorHarness.h"

#include "editor/Console.h"
#include "editor/EditorManager.h"
#include "engine/core/Logger.h"
#include "platform/EventInjection.h"
#include "platform/KeyCodes.h"

#include <cstdlib>
#include <optional>
#include <string_view>

using namespace TolvekTest;
using TolvekEditor::Console;

namespace
{

class ConsoleWindow : public EditorTest
{
protected:
    Console& TheConsole() { return *TolvekEditor::EditorManager::GetInstance().GetConsole(); }
    std::string Text(int buffer)
    {
        return std::string(TheConsole().mBuffers[buffer].c_str(),
                           static_cast<std::size_t>(TheConsole().mBuffers[buffer].size()));
    }
};

TEST_F(ConsoleWindow, LinesGoToAllAndToTheBufferOfTheFirstLoggerNamed)
{
    struct Case
    {
        const char* mLine;
        bool mClient;
        bool mEngine;
    };
    // The third row has ENGINE in the logger's place but CLIENT in its message, and is expected in
    // the client buffer alone: a match on CLIENT wins wherever it stands.
    const Case cases[] = {
        {"[10:00:00](CLIENT)[INFO ] a\n", true, false},
        {"[10:00:00](ENGINE)[INFO ] b\n", false, true},
        {"[10:00:00](ENGINE)[INFO ] about CLIENT\n", true, false},
        {"[10:00:00](OTHER)[INFO ] c\n", false, false},
    };
    for (const Case& c : cases)
    {
        TheConsole().Clear();
        TheConsole().AddLog(c.mLine);
        EXPECT_EQ(Text(Console::kAll), c.mLine);
        EXPECT_EQ(Text(Console::kClient), c.mClient ? c.mLine : "") << c.mLine;
        EXPECT_EQ(Text(Console::kEngine), c.mEngine ? c.mLine : "") << c.mLine;
        // One added line gives two offsets: 0 for its own start, and one just past its newline
        // where the next line will begin.
        EXPECT_EQ(TheConsole().mLineOffsets[Console::kAll].Size, 2) << c.mLine;
    }
    // Offsets mark every line start, also of a text holding several lines.
    TheConsole().Clear();
    // The expected starts are 0 for "one", 4 just after its newline, and 8 at the end of the text.
    TheConsole().AddLog("one\ntwo\n");
    ASSERT_EQ(TheConsole().mLineOffsets[Console::kAll].Size, 3);
    EXPECT_EQ(TheConsole().mLineOffsets[Console::kAll][1], 4);
    EXPECT_EQ(TheConsole().mLineOffsets[Console::kAll][2], 8);
}

TEST_F(ConsoleWindow, FiveHundredHeldLinesAreClearedBeforeTheNextOne)
{
    TheConsole().Clear();
    // 500 lines give 501 offsets, as the first stands at 0 before anything is added. The next add
    // empties every buffer, also the client one that the new line does not go to, which is left
    // with its single starting offset.
    for (int i = 0; i < 500; ++i)
        TheConsole().AddLog("(CLIENT) line\n");
    EXPECT_EQ(TheConsole().mLineOffsets[Console::kAll].Size, 501);
    EXPECT_EQ(TheConsole().mLineOffsets[Console::kClient].Size, 501);
    TheConsole().AddLog("(ENGINE) after\n");
    EXPECT_EQ(Text(Console::kAll), "(ENGINE) after\n");
    EXPECT_EQ(Text(Console::kClient), "");
    EXPECT_EQ(Text(Console::kEngine), "(ENGINE) after\n");
    EXPECT_EQ(TheConsole().mLineOffsets[Console::kClient].Size, 1);
}

TEST_F(ConsoleWindow, LevelColours)
{
    struct Case
    {
        const char* mLine;
        std::optional<ImVec4> mColour;
    };
    // The level must be padded to five characters and closed by a bracket: "[INFO ]" is green,
    // while "[INFO]" and the cut-off "[WARN " get no colour.
    const Case cases[] = {
        {"[t](X)[TRACE] a", ImVec4(1.0f, 1.0f, 1.0f, 1.0f)},
        {"[t](X)[DEBUG] a", ImVec4(0.0f, 0.65f, 1.0f, 1.0f)},
        {"[t](X)[INFO ] a", ImVec4(0.0f, 0.8f, 0.0f, 1.0f)},
        {"[t](X)[WARN ] a", ImVec4(0.8f, 0.8f, 0.0f, 1.0f)},
        {"[t](X)[ERROR] a", ImVec4(1.0f, 0.2f, 0.3f, 1.0f)},
        {"[t](X)[CRITICAL] a", std::nullopt},
        {"[t](X)[INFO] a", std::nullopt},
        {"[t](X) no level", std::nullopt},
        {"no brackets", std::nullopt},
        {"[t](X)[WARN ", std::nullopt},
    };
    for (const Case& c : cases)
    {
        const auto colour = Console::LevelColour(c.mLine);
        // Both sides must agree on having a colour before either one is read below.
        ASSERT_EQ(colour.has_value(), c.mColour.has_value()) << c.mLine;
        if (colour)
        {
            EXPECT_FLOAT_EQ(colour->x, c.mColour->x) << c.mLine;
            EXPECT_FLOAT_EQ(colour->y, c.mColour->y) << c.mLine;
            EXPECT_FLOAT_EQ(colour->z, c.mColour->z) << c.mLine;
        }
    }
}

TEST_F(ConsoleWindow, ALoggedClientWarningIsShownInAllAndClientInYellow)
{
    // This line passes through the real logger, so the test also ties the logger's output format
    // to the "(CLIENT)[WARN ]" text that sorting and colouring look for.
    TV_CLIENT_LOG()->warn("watch out {0}", 7);
    EXPECT_EQ(ConsoleCount(Console::kAll, "(CLIENT)[WARN ] watch out 7\n"), 1);
    EXPECT_EQ(ConsoleCount(Console::kClient, "(CLIENT)[WARN ] watch out 7\n"), 1);
    EXPECT_EQ(ConsoleCount(Console::kEngine, "watch out"), 0);
    const std::string all = Text(Console::kAll);
    const auto start = all.rfind('\n', all.find("watch out"));
    const std::string line =
        all.substr(start == std::string::npos ? 0 : start + 1, all.find('\n', start + 1));
    const auto colour = Console::LevelColour(line);
    ASSERT_TRUE(colour);
    EXPECT_FLOAT_EQ(colour->x, 0.8f);
    EXPECT_FLOAT_EQ(colour->y, 0.8f);
    EXPECT_FLOAT_EQ(colour->z, 0.0f);
}

// Pixels of the log window's text area near the colour (0 to 255 each).
int CountNear(const std::vector<GamePixel>& pixels, int r, int g, int b)
{
    const ImGuiWindow* area = nullptr;
    for (ImGuiWindow* window : ImGui::GetCurrentContext()->Windows)
    {
        // ImGui builds a child window's full name from its parent's name and an id, so only the
        // known part is searched for.
        if (std::string_view(window->Name).find("TextArea##ScrollingConsole") !=
            std::string_view::npos)
            area = window;
    }
    // A missing window gives -1 and not 0, so that a test expecting no such pixels fails instead
    // of passing unseen.
    if (area == nullptr)
        return -1;
    int count = 0;
    for (int y = static_cast<int>(area->Pos.y); y < static_cast<int>(area->Pos.y + area->Size.y);
         ++y)
        for (int x = static_cast<int>(area->Pos.x);
             x < static_cast<int>(area->Pos.x + area->Size.x); ++x)
        {
            const GamePixel p = EditorHarness::PixelAt(pixels, x, y);
            // The margin is 8 per channel, so 204 accepts 196 to 212.
            if (std::abs(p.r - r) <= 8 && std::abs(p.g - g) <= 8 && std::abs(p.b - b) <= 8)
                ++count;
        }
    return count;
}

// 204 is 0.8 of 255, which makes (204, 204, 0) the warning colour and (0, 204, 0) the info colour.
// The count with an empty console comes first, so that yellow found later must come from the added
// line.
TEST_F(ConsoleWindow, AWarningLineIsDrawnInYellowAndAnUnknownLevelInTheTextColour)
{
    TheConsole().Clear();
    mHarness->Turn();
    EXPECT_EQ(CountNear(mHarness->TurnAndReadPixels(), 204, 204, 0), 0);
    TheConsole().AddLog("[t](CLIENT)[WARN ] WWWWWWWWWWWWWWWWWWWW\n");
    mHarness->Turn();
    EXPECT_GT(CountNear(mHarness->TurnAndReadPixels(), 204, 204, 0), 20);

    TheConsole().Clear();
    TheConsole().AddLog("[t](CLIENT)[OTHER] WWWWWWWWWWWWWWWWWWWW\n");
    mHarness->Turn();
    const auto pixels = mHarness->TurnAndReadPixels();
    EXPECT_EQ(CountNear(pixels, 204, 204, 0), 0);
    EXPECT_EQ(CountNear(pixels, 0, 204, 0), 0);
}

// ImGui takes its clipboard setter as a plain function pointer, which cannot capture state, so the
// copied text is kept in a global.
std::string gClipboard;
void CaptureClipboard(void*, const char* text)
{
    gClipboard = text;
}

TEST_F(ConsoleWindow, TheFilterTypedIntoItLimitsTheCopiedLinesAndTheSelectorPicksTheBuffer)
{
    TheConsole().Clear();
    TheConsole().AddLog("[t](CLIENT)[INFO ] needle one\n");
    TheConsole().AddLog("[t](ENGINE)[INFO ] hay\n");
    TheConsole().AddLog("[t](ENGINE)[INFO ] needle two\n");
    ASSERT_TRUE(mHarness->Click("Console", "Filter"));
    TolvekEngine::Platform::PushTextInput("needle");
    mHarness->Turns(2);
    EXPECT_STREQ(TheConsole().mFilter.InputBuf, "needle");

    ImGuiIO& io = ImGui::GetIO();
    const auto previous = io.SetClipboardTextFn;
    // From here on copied text lands in gClipboard and does not reach the system clipboard.
    io.SetClipboardTextFn = &CaptureClipboard;
    gClipboard.clear();
    ASSERT_TRUE(mHarness->Click("Console", "Copy##ConsoleButton"));
    EXPECT_NE(gClipboard.find("needle one"), std::string::npos);
    EXPECT_NE(gClipboard.find("needle two"), std::string::npos);
    EXPECT_EQ(gClipboard.find("hay"), std::string::npos);

    ASSERT_TRUE(mHarness->Click("Console", "##LogViewer"));
    // The click before this opens the list; its entries live in a popup window of their own, hence
    // the separate window name.
    ASSERT_TRUE(mHarness->ClickIndexed("##Combo_00", Console::kEngine, "Engine"));
    EXPECT_EQ(TheConsole().mLogSelector, Console::kEngine);
    // Emptied so that the text of the first copy cannot satisfy the checks on the second.
    gClipboard.clear();
    ASSERT_TRUE(mHarness->Click("Console", "Copy##ConsoleButton"));
    EXPECT_EQ(gClipboard.find("needle one"), std::string::npos);
    EXPECT_NE(gClipboard.find("needle two"), std::string::npos);
    io.SetClipboardTextFn = previous;

    // Back to every line, the filter emptied.
    ASSERT_TRUE(mHarness->Click("Console", "##LogViewer"));
    ASSERT_TRUE(mHarness->ClickIndexed("##Combo_00", Console::kAll, "All"));
    TheConsole().mFilter.Clear();
    TheConsole().mFilter.Build();
    EXPECT_EQ(TheConsole().mLogSelector, Console::kAll);
}

TEST_F(ConsoleWindow, TypedTextLongerThanOneEventArrivesWhole)
{
    // 20 two-byte characters: more than one text event holds, split between characters.
    std::string text;
    for (int i = 0; i < 20; ++i)
        text += "\xC3\xA9";
    ASSERT_TRUE(mHarness->Click("Console", "Filter"));
    TolvekEngine::Platform::PushTextInput(text);
    mHarness->Turns(2);
    EXPECT_EQ(std::string(TheConsole().mFilter.InputBuf), text);
    TheConsole().mFilter.Clear();
    TheConsole().mFilter.Build();
    // Press and release fall in separate turns, so that the interface sees the button down for a
    // whole turn.
    mHarness->Game().MouseButton(TolvekEngine::Platform::VK::LButton, true, 640, 300);
    mHarness->Turn();
    mHarness->Game().MouseButton(TolvekEngine::Platform::VK::LButton, false, 640, 300);
    mHarness->Turn();
}

TEST_F(ConsoleWindow, ClearEmptiesEveryBuffer)
{
    TheConsole().AddLog("(CLIENT) x\n");
    ASSERT_TRUE(mHarness->Click("Console", "Clear##ConsoleButton"));
    // The click's own frames may log; none of the earlier line is left.
    EXPECT_EQ(ConsoleCount(Console::kAll, "(CLIENT) x"), 0);
    EXPECT_EQ(ConsoleCount(Console::kClient, "(CLIENT) x"), 0);
}

} // namespace
