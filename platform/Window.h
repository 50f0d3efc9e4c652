#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace TolvekEngine::Platform
{

struct WindowMessage;

// Opaque handles: the engine keeps them, only the platform layer looks inside.
using WindowHandle = void*;
using GLContextHandle = void*;

// The window procedure the message dispatch calls for every message; the result is what
// the procedure returns for the message.
using WindowProcedure = intptr_t (*)(const WindowMessage&);

// A window's place on the desktop: outer position, client size, and whether it is maximised.
struct WindowPlacement
{
    int mX = 0;
    int mY = 0;
    int mWidth = 0;
    int mHeight = 0;
    bool mMaximized = false;

    friend bool operator==(const WindowPlacement&, const WindowPlacement&) = default;
};

// Starts the platform's video, event and game-controller services once; later calls only
// report whether that start succeeded. Also routes SIGTERM and SIGINT into quit messages.
bool Init();

// Creates the one main window, hidden, with the given caption and client size, not
// resizable by the user. Messages for it go to procedure. Null when it cannot be created.
WindowHandle CreateMainWindow(const std::string& title, int width, int height,
                              WindowProcedure procedure);

// Creates an OpenGL 3.3 core context (not forward-compatible, 24-bit depth, 8-bit stencil,
// double-buffered) for the main window, makes it current and turns vertical sync off.
GLContextHandle CreateGLContext();

// Whether dropped files reach the window procedure.
void AcceptDroppedFiles(bool accept);

// Shows the main window, raises it and asks for the input focus.
void ShowMainWindow();

WindowHandle GetMainWindow();
GLContextHandle GetGLContext();

// The OpenGL entry point of that name for the current context, for the loader.
void* GetGLProcAddress(const char* name);

void SwapWindow();

// Releases the context, then the window, then the platform itself.
void DestroyMainWindow();

// The window's title and client size as the platform reports them now.
std::string GetWindowTitle();
void GetClientSize(int& width, int& height);

WindowPlacement GetPlacement();
void SetPlacement(const WindowPlacement& placement);

// Borderless fullscreen at the desktop's resolution.
void SetDesktopFullscreen(bool on);
bool IsDesktopFullscreen();

// Whether the main window has the keyboard focus: as the focus messages last said, unless a
// test declared it (a virtual display without a window manager may never give the focus).
bool HasKeyboardFocus();
void SetFocusOverride(std::optional<bool> focused);

// The cursor's display counter: each call adds one (show) or subtracts one (hide); the cursor
// is visible while the counter is 0 or more. Returns the new counter.
int ShowCursor(bool show);
bool IsCursorVisible();

// The cursor in client pixels (origin top-left), as the latest mouse messages placed it.
void GetCursorClientPosition(int& x, int& y);
// Moves the cursor to a client position.
void WarpCursor(int x, int y);

// Whether the virtual key (a keyboard key or mouse button) is down, as the key and button
// messages drained so far say.
bool IsVirtualKeyDown(int virtualKey);

} // namespace TolvekEngine::Platform
