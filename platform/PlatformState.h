#pragma once

// The platform layer's own state; included only by the layer's sources.

#include "platform/Events.h"
#include "platform/Window.h"

#include <SDL2/SDL.h>

#include <array>
#include <optional>

namespace TolvekEngine::Platform::Detail
{

struct State
{
    bool mInitTried = false;
    bool mInitialised = false;
    SDL_Window* mWindow = nullptr;
    SDL_GLContext mContext = nullptr;
    WindowProcedure mProcedure = nullptr;
    bool mDestroyed = false;

    bool mFocused = false;
    std::optional<bool> mFocusOverride;
    int mCursorCounter = 0;
    bool mSyntheticPointer = false;
    int mMouseX = 0;
    int mMouseY = 0;
    // Down count per virtual key: two platform keys can give the same virtual key.
    std::array<int, 256> mKeyDown{};
    // Left, right and middle button: went down since the interface's last frame began, so a
    // click whose press and release arrive between two frames still counts as held once.
    std::array<bool, 3> mButtonPressed{};
};

// The mouse id that marks pushed mouse events.
constexpr Uint32 kInjectedMouseId = 0x7E57;

State& GetState();

} // namespace TolvekEngine::Platform::Detail
