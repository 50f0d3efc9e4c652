/*
 * Owns the process's one SDL window and its OpenGL context, and answers questions about focus,
 * cursor and keys from the shared State that GetState returns. The order of calls is Init,
 * CreateMainWindow, CreateGLContext, then ShowMainWindow, since the window starts hidden;
 * CreateMainWindow runs Init itself. DestroyMainWindow takes these down in reverse and lets Init
 * start afresh. Without a window the title is empty, the client size is zero and SetPlacement does
 * nothing.
 */
#include "platform/Window.h"

#include "platform/PlatformState.h"

#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <link.h>

namespace TolvekEngine::Platform
{
namespace Detail
{
void InstallQuitSignals();
void WatchDisplayConnection();

State& GetState()
{
    static State state;
    return state;
}
} // namespace Detail

using Detail::GetState;

bool Init()
{
    auto& state = GetState();
    if (state.mInitTried)
        return state.mInitialised;
    // Set before the work starts, so a failed start is remembered too: later calls return false
    // without trying again until DestroyMainWindow clears the flag.
    state.mInitTried = true;
    // The layer turns SIGTERM and SIGINT into quit messages itself, also before a window
    // exists, so SDL's own handlers stay out.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // The engine shows and hides the cursor itself and keeps running without the focus.
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    Detail::InstallQuitSignals();
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
    {
        std::fprintf(stderr, "SDL_Init: %s\n", SDL_GetError());
        return false;
    }
    Detail::WatchDisplayConnection();
    // A machine without game-controller support still runs with keyboard and mouse.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
        std::fprintf(stderr, "SDL game controllers: %s\n", SDL_GetError());
    state.mInitialised = true;
    return true;
}

WindowHandle CreateMainWindow(const std::string& title, int width, int height,
                              WindowProcedure procedure)
{
    auto& state = GetState();
    if (!Init())
        return nullptr;
    // A second call keeps the existing window with its title and size; only the procedure is
    // replaced.
    if (state.mWindow)
    {
        state.mProcedure = procedure;
        return state.mWindow;
    }

    // SDL chooses the window's pixel format when it creates an OpenGL window, so these attributes
    // have to be set before SDL_CreateWindow.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    // Core, but not forward-compatible: wide lines keep working.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);

    state.mWindow =
        SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width,
                         height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!state.mWindow)
    {
        std::fprintf(stderr, "SDL_CreateWindow: %s\n", SDL_GetError());
        return nullptr;
    }
    state.mProcedure = procedure;
    state.mDestroyed = false;
    return state.mWindow;
}

namespace
{
// The OpenGL driver (Mesa's libraries with their shader compiler) keeps allocations for the
// life of the process and registers exit handlers. Unloading it when the platform shuts down
// would leave those behind unreachable, and the handlers pointing into unmapped code; so once
// a context exists, the driver's libraries stay loaded until the process ends.
void PinGLDriver()
{
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*)
        {
            // The driver's libraries are recognised by parts of their file names, and several can
            // match in one walk.
            const char* name = info->dlpi_name;
            if (name && (std::strstr(name, "_dri.so") || std::strstr(name, "libGLX_mesa") ||
                         std::strstr(name, "libgallium") || std::strstr(name, "libLLVM")))
                dlopen(name, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
            // Zero continues the walk; any other value would end it at this library.
            return 0;
        },
        nullptr);
}
} // namespace

GLContextHandle CreateGLContext()
{
    auto& state = GetState();
    if (!state.mWindow)
        return nullptr;
    // A repeated call reuses the context and only makes it current again.
    if (!state.mContext)
    {
        state.mContext = SDL_GL_CreateContext(state.mWindow);
        if (!state.mContext)
        {
            std::fprintf(stderr, "SDL_GL_CreateContext: %s\n", SDL_GetError());
            return nullptr;
        }
    }
    SDL_GL_MakeCurrent(state.mWindow, state.mContext);
    // Has to follow context creation: the driver is loaded by then, and RTLD_NOLOAD pins only
    // libraries that are already in the process.
    PinGLDriver();
    // The frame is capped by the time system's wait, not by the display.
    SDL_GL_SetSwapInterval(0);
    return state.mContext;
}

void AcceptDroppedFiles(bool accept)
{
    // A choice made before Init is dropped, not remembered, so the caller makes it after the
    // platform has started.
    if (!GetState().mInitialised)
        return;
    const int state = accept ? SDL_ENABLE : SDL_DISABLE;
    SDL_EventState(SDL_DROPBEGIN, state);
    SDL_EventState(SDL_DROPFILE, state);
    SDL_EventState(SDL_DROPCOMPLETE, state);
}

void ShowMainWindow()
{
    auto& state = GetState();
    if (!state.mWindow)
        return;
    SDL_ShowWindow(state.mWindow);
    SDL_RaiseWindow(state.mWindow);
    SDL_SetWindowInputFocus(state.mWindow);
}

WindowHandle GetMainWindow()
{
    return GetState().mWindow;
}

GLContextHandle GetGLContext()
{
    return GetState().mContext;
}

void* GetGLProcAddress(const char* name)
{
    return SDL_GL_GetProcAddress(name);
}

void SwapWindow()
{
    auto& state = GetState();
    if (state.mWindow && state.mContext && !state.mDestroyed)
        SDL_GL_SwapWindow(state.mWindow);
}

// Each part is torn down only if it exists, so a call after a failed or partial start works as
// well. The context goes first because unbinding it still needs the window, and SDL_Quit comes
// last.
void DestroyMainWindow()
{
    auto& state = GetState();
    if (state.mContext)
    {
        SDL_GL_MakeCurrent(state.mWindow, nullptr);
        SDL_GL_DeleteContext(state.mContext);
        state.mContext = nullptr;
    }
    if (state.mWindow)
    {
        SDL_DestroyWindow(state.mWindow);
        state.mWindow = nullptr;
    }
    state.mProcedure = nullptr;
    if (state.mInitialised)
        SDL_Quit();
    // Clearing both flags lets the next Init do a full start, also after one that failed.
    state.mInitTried = false;
    state.mInitialised = false;
}

std::string GetWindowTitle()
{
    auto& state = GetState();
    return state.mWindow ? SDL_GetWindowTitle(state.mWindow) : std::string();
}

void GetClientSize(int& width, int& height)
{
    width = height = 0;
    if (auto* window = GetState().mWindow)
        SDL_GetWindowSize(window, &width, &height);
}

WindowPlacement GetPlacement()
{
    WindowPlacement placement;
    if (auto* window = GetState().mWindow)
    {
        SDL_GetWindowPosition(window, &placement.mX, &placement.mY);
        SDL_GetWindowSize(window, &placement.mWidth, &placement.mHeight);
        placement.mMaximized = (SDL_GetWindowFlags(window) & SDL_WINDOW_MAXIMIZED) != 0;
    }
    return placement;
}

void SetPlacement(const WindowPlacement& placement)
{
    auto* window = GetState().mWindow;
    if (!window)
        return;
    // For a maximised placement only the flag counts; its position and size are not applied.
    if (placement.mMaximized)
    {
        SDL_MaximizeWindow(window);
        return;
    }
    // Restored first, so that the size and position apply to the normal window and not to the
    // maximised one.
    if (SDL_GetWindowFlags(window) & SDL_WINDOW_MAXIMIZED)
        SDL_RestoreWindow(window);
    SDL_SetWindowSize(window, placement.mWidth, placement.mHeight);
    SDL_SetWindowPosition(window, placement.mX, placement.mY);
}

void SetDesktopFullscreen(bool on)
{
    if (auto* window = GetState().mWindow)
        SDL_SetWindowFullscreen(window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

bool IsDesktopFullscreen()
{
    // SDL's desktop-fullscreen flag contains the bit of ordinary fullscreen, so the whole mask is
    // compared; a plain non-zero test would also accept exclusive fullscreen.
    auto* window = GetState().mWindow;
    return window && (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) ==
                         SDL_WINDOW_FULLSCREEN_DESKTOP;
}

bool HasKeyboardFocus()
{
    const auto& state = GetState();
    // The override wins even when there is no window; an empty optional returns the decision to
    // the real state.
    if (state.mFocusOverride)
        return *state.mFocusOverride;
    return state.mWindow && !state.mDestroyed && state.mFocused;
}

void SetFocusOverride(std::optional<bool> focused)
{
    GetState().mFocusOverride = focused;
}

int ShowCursor(bool show)
{
    auto& state = GetState();
    // Calls have to balance: from 0, two hides give -2, one show gives -1 and the cursor stays
    // hidden, and a second show gives 0 and reveals it. Before Init only the counter moves.
    state.mCursorCounter += show ? 1 : -1;
    if (state.mInitialised)
        SDL_ShowCursor(state.mCursorCounter >= 0 ? SDL_ENABLE : SDL_DISABLE);
    return state.mCursorCounter;
}

bool IsCursorVisible()
{
    return GetState().mCursorCounter >= 0;
}

void GetCursorClientPosition(int& x, int& y)
{
    const auto& state = GetState();
    x = state.mMouseX;
    y = state.mMouseY;
}

void WarpCursor(int x, int y)
{
    auto& state = GetState();
    // Stored at once, so GetCursorClientPosition gives the new place without waiting for a mouse
    // message. With a synthetic pointer this is all that happens, and the real cursor stays where
    // it is.
    state.mMouseX = x;
    state.mMouseY = y;
    if (state.mWindow && !state.mDestroyed && !state.mSyntheticPointer)
        SDL_WarpMouseInWindow(state.mWindow, x, y);
}

bool IsVirtualKeyDown(int virtualKey)
{
    // Values outside the 256-entry table count as not down.
    if (virtualKey < 0 || virtualKey > 255)
        return false;
    return GetState().mKeyDown[virtualKey] > 0;
}

} // namespace TolvekEngine::Platform
