/*
 * Checks the main window with its OpenGL context, the cursor's display counter and the message
 * boxes against the real platform libraries. The drawing test needs its setup in order: window,
 * context, then the GL loader, before any GL call. The message box test shows nothing, because a
 * recorder stands in and supplies the answers.
 */
#include "platform/Window.h"
#include "platform/MessageBox.h"
#include "tests/support/ShellSupport.h"

#include "engine/core/Dialogs.h"

#include <SDL2/SDL.h>
#include <glad/gl.h>
#include <gtest/gtest.h>

using namespace TolvekEngine::Platform;

namespace
{
// Gives the platform's lookup the signature glad expects. It is used after CreateGLContext because
// gladLoadGL needs a current context.
GLADapiproc Load(const char* name)
{
    return reinterpret_cast<GLADapiproc>(GetGLProcAddress(name));
}
} // namespace

TEST(Window, CoreContextDrawsIntoTheWindow)
{
    // A window of its own, whatever ran before in this process.
    DestroyMainWindow();
    ASSERT_TRUE(Init());
    ASSERT_NE(CreateMainWindow("GL window", 320, 200, nullptr), nullptr);
    ASSERT_NE(CreateGLContext(), nullptr);
    ShowMainWindow();
    ASSERT_NE(gladLoadGL(&Load), 0);

    GLint major = 0, minor = 0, profile = 0, flags = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    glGetIntegerv(GL_MINOR_VERSION, &minor);
    glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &profile);
    glGetIntegerv(GL_CONTEXT_FLAGS, &flags);
    // Major and minor become one number: 3.3 gives 33 and 4.6 gives 46, so any version from 3.3 up
    // passes.
    EXPECT_GE(major * 10 + minor, 33);
    EXPECT_TRUE(profile & GL_CONTEXT_CORE_PROFILE_BIT);
    EXPECT_FALSE(flags & GL_CONTEXT_FLAG_FORWARD_COMPATIBLE_BIT);
    GLint depth = 0, stencil = 0;
    // No framebuffer object is bound, so the window's own buffers are asked for by GL_DEPTH and
    // GL_STENCIL, not by the attachment names such objects use.
    glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, GL_DEPTH,
                                          GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE, &depth);
    glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, GL_STENCIL,
                                          GL_FRAMEBUFFER_ATTACHMENT_STENCIL_SIZE, &stencil);
    EXPECT_GE(depth, 24);
    EXPECT_GE(stencil, 8);
    EXPECT_EQ(SDL_GL_GetSwapInterval(), 0);

    glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    unsigned char pixel[4] = {};
    // Read before SwapWindow, since the back buffer's content is undefined after a swap.
    glReadPixels(10, 10, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    EXPECT_EQ(pixel[0], 255);
    EXPECT_EQ(pixel[1], 0);
    EXPECT_EQ(pixel[2], 0);

    int width = 0, height = 0;
    GetClientSize(width, height);
    EXPECT_EQ(width, 320);
    EXPECT_EQ(height, 200);
    EXPECT_EQ(GetWindowTitle(), "GL window");
    SwapWindow();
}

TEST(Window, CursorVisibilityFollowsTheDisplayCounter)
{
    ASSERT_TRUE(Init());
    const bool visibleBefore = IsCursorVisible();
    // ShowCursor returns the counter after the change, so one less is the value before it. The
    // next call takes the counter back there, which lets the test work from whatever value it
    // finds.
    const int start = ShowCursor(true) - 1;
    ShowCursor(false);
    EXPECT_EQ(IsCursorVisible(), visibleBefore);

    // Hidden while the counter is below zero, shown again at zero.
    const int hidden = ShowCursor(false);
    EXPECT_EQ(hidden, start - 1);
    // A start of 0 gives -1 and a hidden cursor. If the counter was already raised, say to 2, one
    // step down gives 1 and the cursor rightly stays visible, so there is nothing to check.
    if (hidden < 0)
    {
        EXPECT_FALSE(IsCursorVisible());
        EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
    }
    EXPECT_EQ(ShowCursor(true), start);
    EXPECT_EQ(IsCursorVisible(), start >= 0);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), start >= 0 ? SDL_ENABLE : SDL_DISABLE);
}

TEST(Window, MessageBoxesGoThroughTheReplaceableFunction)
{
    TolvekTest::MessageBoxRecorder recorder;
    TolvekEngine::ShowMessageBox("some text", "a caption");
    ASSERT_EQ(recorder.mCalls.size(), 1u);
    EXPECT_EQ(recorder.mCalls[0].mKind, MessageBoxKind::Ok);
    EXPECT_EQ(recorder.mCalls[0].mText, "some text");
    EXPECT_EQ(recorder.mCalls[0].mCaption, "a caption");

    // Each answer sets one flag, and None sets none of them, so a caller can tell no answer from
    // Cancel.
    const struct
    {
        MessageBoxAnswer answer;
        bool cancelled, no, yes;
    } cases[] = {{MessageBoxAnswer::Cancel, true, false, false},
                 {MessageBoxAnswer::No, false, true, false},
                 {MessageBoxAnswer::Yes, false, false, true},
                 {MessageBoxAnswer::None, false, false, false}};
    for (const auto& c : cases)
    {
        recorder.mAnswer = c.answer;
        const auto result = TolvekEngine::AskYesNoCancel("Save?", "Unsaved");
        EXPECT_EQ(result.mCancelled, c.cancelled);
        EXPECT_EQ(result.mNo, c.no);
        EXPECT_EQ(result.mYes, c.yes);
        // The recorder keeps adding calls across the loop, so the latest one is at the back.
        EXPECT_EQ(recorder.mCalls.back().mKind, MessageBoxKind::YesNoCancelWarning);
    }
}
