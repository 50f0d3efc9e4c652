/*
 * Pushes made-up input and window events into the platform layer, pumps them, and checks both the
 * messages they become and the key, cursor and focus state they leave behind. Drain joins the two
 * ends: it collects what PumpMessages hands over and dispatches it, and RecordingProcedure notes
 * what reaches the window. The close test reads the dispatched list, the others the pumped
 * messages or the resulting state. Platform state can outlast a test, so SetUp resets it first.
 */
#include "engine/core/FileSystem.h"
#include "engine/core/FileUtilities.h"
#include "platform/EventInjection.h"
#include "platform/Events.h"
#include "platform/KeyCodes.h"
#include "platform/Window.h"
#include "tests/support/ShellSupport.h"

#include <csignal>
#include <gtest/gtest.h>

using namespace TolvekEngine::Platform;

namespace
{

// Global because RecordingProcedure is a free function with no argument that could carry a test's
// own list.
std::vector<WindowMessage> gDispatched;

intptr_t RecordingProcedure(const WindowMessage& message)
{
    // Recorded before the default handling runs, so a message dispatched from inside DefWindowProc
    // is listed after the one that caused it.
    gDispatched.push_back(message);
    return DefWindowProc(message);
}

class EventPump : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Init());
        ASSERT_NE(CreateMainWindow("events", 320, 240, &RecordingProcedure), nullptr);
        SetFocusOverride(std::nullopt);
        // Draining dispatches into gDispatched, so the clear has to come after it. In the other
        // order, events left from creating the window would shift the indexes the close test uses.
        Drain();
        gDispatched.clear();
    }

    // One turn of a loop: every pending message is handed over and dispatched.
    std::vector<WindowMessage> Drain()
    {
        std::vector<WindowMessage> seen;
        PumpMessages(
            [&](const WindowMessage& message)
            {
                seen.push_back(message);
                DispatchMessage(message);
            });
        return seen;
    }

    static std::vector<WindowMessage> OfType(const std::vector<WindowMessage>& all,
                                             MessageType type)
    {
        // Keeps the order of arrival, which lets tests match index 0, 1, 2 to the order of their
        // pushes.
        std::vector<WindowMessage> found;
        for (const auto& m : all)
            if (m.mType == type)
                found.push_back(m);
        return found;
    }
};

} // namespace

TEST_F(EventPump, OneTurnDrainsEveryPendingEvent)
{
    // The moves run from (1, 0) to (200, 100), since i / 2 drops the fraction. All 200 must come
    // out as separate messages, not merged into the last one.
    for (int i = 1; i <= 200; ++i)
        ASSERT_TRUE(PushMouseMotion(i, i / 2));
    ASSERT_TRUE(PushKey('W', true));
    const auto seen = Drain();
    EXPECT_EQ(OfType(seen, MessageType::MouseMove).size(), 200u);
    ASSERT_EQ(OfType(seen, MessageType::KeyDown).size(), 1u);
    EXPECT_EQ(OfType(seen, MessageType::KeyDown)[0].mVirtualKey, 'W');
    // The cursor stands where the last move put it, and the key is down, before the next turn.
    int x = 0, y = 0;
    GetCursorClientPosition(x, y);
    EXPECT_EQ(x, 200);
    EXPECT_EQ(y, 100);
    EXPECT_TRUE(IsVirtualKeyDown('W'));
    EXPECT_TRUE(Drain().empty());
    PushKey('W', false);
    Drain();
    EXPECT_FALSE(IsVirtualKeyDown('W'));
}

TEST_F(EventPump, WindowEventsBecomeTheWindowMessages)
{
    PushWindowResized(800, 600);
    PushWindowMinimized();
    PushWindowRestored();
    PushMouseWheel(1);
    PushMouseWheel(-3);
    const auto seen = Drain();

    const auto sizes = OfType(seen, MessageType::Size);
    ASSERT_EQ(sizes.size(), 3u);
    EXPECT_EQ(sizes[0].mSizeType, SizeType::Restored);
    EXPECT_EQ(sizes[0].mWidth, 800);
    EXPECT_EQ(sizes[0].mHeight, 600);
    EXPECT_EQ(sizes[1].mSizeType, SizeType::Minimized);
    // Coming back from a minimise carries the client size the window has.
    int width = 0, height = 0;
    GetClientSize(width, height);
    EXPECT_EQ(sizes[2].mSizeType, SizeType::Restored);
    EXPECT_EQ(sizes[2].mWidth, width);
    EXPECT_EQ(sizes[2].mHeight, height);

    const auto wheels = OfType(seen, MessageType::MouseWheel);
    ASSERT_EQ(wheels.size(), 2u);
    // One wheel step is 120 units, so a push of -3 arrives as a single message of -360 and not as
    // three messages.
    EXPECT_EQ(wheels[0].mWheelDelta, 120);
    EXPECT_EQ(wheels[1].mWheelDelta, -360);
}

TEST_F(EventPump, FocusFollowsTheMessagesUnlessDeclared)
{
    PushFocus(true);
    Drain();
    EXPECT_TRUE(HasKeyboardFocus());
    PushFocus(false);
    const auto seen = Drain();
    EXPECT_EQ(OfType(seen, MessageType::FocusLost).size(), 1u);
    EXPECT_FALSE(HasKeyboardFocus());

    SetFocusOverride(true);
    EXPECT_TRUE(HasKeyboardFocus());
    // The override hides the focus message but does not discard it: focus gained while false is
    // declared shows as soon as the override is lifted at the end, with no further message.
    SetFocusOverride(false);
    PushFocus(true);
    Drain();
    EXPECT_FALSE(HasKeyboardFocus());
    SetFocusOverride(std::nullopt);
    EXPECT_TRUE(HasKeyboardFocus());
}

TEST_F(EventPump, TerminationSignalsArriveAsQuit)
{
    for (int signal : {SIGTERM, SIGINT})
    {
        // std::raise returns after the handler has run, so the signal is already noted when Drain
        // starts. With no handler installed, the default action would end the test process here.
        std::raise(signal);
        const auto seen = Drain();
        EXPECT_EQ(OfType(seen, MessageType::Quit).size(), 1u) << signal;
        // A signal is reported once; a flag left set would give another Quit on the next turn.
        EXPECT_TRUE(OfType(Drain(), MessageType::Quit).empty());
    }
    PushQuit();
    EXPECT_EQ(OfType(Drain(), MessageType::Quit).size(), 1u);
}

TEST_F(EventPump, CloseHidesTheWindowAndDispatchesDestroy)
{
    PushWindowClose();
    Drain();
    ASSERT_GE(gDispatched.size(), 2u);
    EXPECT_EQ(gDispatched[0].mType, MessageType::Close);
    EXPECT_EQ(gDispatched[1].mType, MessageType::Destroy);
    // A second close of the hidden window destroys nothing more.
    gDispatched.clear();
    PushWindowClose();
    Drain();
    EXPECT_TRUE(OfType(gDispatched, MessageType::Destroy).empty());
}

TEST_F(EventPump, OneDropOfSeveralFilesIsOneMessageOfRootRelativeNames)
{
    TolvekTest::TempDir root;
    root.Write("Assets/Scene/a.scene", "{}");
    root.Write("Assets/Archetypes/WBC.prefab", "{}");
    // Declared after root and so destroyed before it, which ends the scoped directory change
    // before the temporary directory object goes. FileSystem is initialised after the change
    // because the expected names are relative to this directory.
    TolvekTest::ScopedWorkingDirectory cwd(root.Path());
    TolvekEngine::FileSystem::GetInstance().Init();

    PushDroppedFiles({(root.Path() / "Assets/Scene/a.scene").string(),
                      (root.Path() / "Assets/Archetypes/WBC.prefab").string()});
    std::vector<std::size_t> dropSizes;
    PumpMessages(
        [&](const WindowMessage& message)
        {
            if (message.mType == MessageType::DropFiles && message.mDrop)
                dropSizes.push_back(message.mDrop->mPaths.size());
        });
    // One entry of 2 means one message with two paths; a message for each file would give {1, 1}.
    EXPECT_EQ(dropSizes, std::vector<std::size_t>{2u});

    // Read while the message is handled, as the window procedure does.
    PushDroppedFiles({(root.Path() / "Assets/Scene/a.scene").string()});
    std::vector<std::string> names;
    PumpMessages(
        [&](const WindowMessage& message)
        {
            if (message.mType == MessageType::DropFiles)
            {
                names = TolvekEngine::GetDroppedFiles(message.mDrop);
                EXPECT_TRUE(message.mDrop->mPaths.empty()) << "the drop is released once read";
            }
        });
    // The absolute path pushed above comes back without its root and with backslashes as
    // separators.
    EXPECT_EQ(names, std::vector<std::string>{"Assets\\Scene\\a.scene"});
}

TEST_F(EventPump, ModifierKeysHoldTheirGenericKeyAndRepeatsChangeNothing)
{
    using namespace TolvekEngine::Platform::VK;
    PushKey(LShift, true);
    PushKey(RShift, true);
    Drain();
    EXPECT_TRUE(IsVirtualKeyDown(Shift));
    // Shift is held by two keys here, so it must stay down after one release and go up after the
    // second. A single flag cleared by any release would fail at this point.
    PushKey(LShift, false);
    Drain();
    EXPECT_TRUE(IsVirtualKeyDown(Shift)) << "the right-hand shift still holds it";
    PushKey(RShift, false);
    PushKey(RShift, false); // a stray release takes nothing below zero
    Drain();
    EXPECT_FALSE(IsVirtualKeyDown(Shift));
    PushKey('A', true);
    Drain();
    EXPECT_TRUE(IsVirtualKeyDown('A'));
    PushKey('A', false);
    Drain();
    EXPECT_FALSE(IsVirtualKeyDown('A'));
    // -1 and 256 lie just outside the range of virtual keys, 0 to 255, and must read as not down.
    EXPECT_FALSE(IsVirtualKeyDown(-1));
    EXPECT_FALSE(IsVirtualKeyDown(256));
}

TEST_F(EventPump, MouseButtonsAreVirtualKeysAtTheirPosition)
{
    using namespace TolvekEngine::Platform::VK;
    PushMouseButton(RButton, true, 30, 40);
    const auto downs = OfType(Drain(), MessageType::ButtonDown);
    ASSERT_EQ(downs.size(), 1u);
    EXPECT_EQ(downs[0].mVirtualKey, RButton);
    EXPECT_TRUE(IsVirtualKeyDown(RButton));
    int x = 0, y = 0;
    // No motion was pushed, so the cursor can have reached (30, 40) only through the button
    // event's own position.
    GetCursorClientPosition(x, y);
    EXPECT_EQ(x, 30);
    EXPECT_EQ(y, 40);
    PushMouseButton(RButton, false, 30, 40);
    Drain();
    EXPECT_FALSE(IsVirtualKeyDown(RButton));
}
