#include "platform/Events.h"

#include "platform/KeyCodes.h"
#include "platform/PlatformState.h"

#include <csignal>

namespace TolvekEngine::Platform
{
namespace Detail
{
void ForwardToImGui(const SDL_Event& event);

namespace
{
volatile std::sig_atomic_t gQuitSignal = 0;

extern "C" void OnQuitSignal(int)
{
    gQuitSignal = 1;
}
} // namespace

void InstallQuitSignals()
{
    struct sigaction action
    {
    };
    action.sa_handler = OnQuitSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}
} // namespace Detail

namespace
{
using Detail::GetState;

// SDL's left, middle and right buttons as the interface numbers them (left, right, middle).
constexpr int kInterfaceButton[3] = {0, 2, 1};

// Left- and right-hand modifier keys also hold their generic key down.
int GenericModifier(int virtualKey)
{
    switch (virtualKey)
    {
    case VK::LShift:
    case VK::RShift:
        return VK::Shift;
    case VK::LControl:
    case VK::RControl:
        return VK::Control;
    case VK::LMenu:
    case VK::RMenu:
        return VK::Menu;
    default:
        return 0;
    }
}

void SetKey(int virtualKey, bool down)
{
    auto& keys = GetState().mKeyDown;
    if (virtualKey <= 0 || virtualKey > 255)
        return;
    const int generic = GenericModifier(virtualKey);
    if (down)
    {
        ++keys[virtualKey];
        if (generic)
            ++keys[generic];
    }
    else if (keys[virtualKey] > 0)
    {
        --keys[virtualKey];
        if (generic && keys[generic] > 0)
            --keys[generic];
    }
}

SizeType CurrentSizeType()
{
    const Uint32 flags = GetState().mWindow ? SDL_GetWindowFlags(GetState().mWindow) : 0;
    if (flags & SDL_WINDOW_MINIMIZED)
        return SizeType::Minimized;
    if (flags & SDL_WINDOW_MAXIMIZED)
        return SizeType::Maximized;
    return SizeType::Restored;
}

// Files of a drop arrive one event each between a begin and a complete event; the window
// procedure gets them as one message, as one drop.
DroppedFiles gPendingDrop;

void DeliverDrop(const std::function<void(const WindowMessage&)>& handle, const SDL_Event* event)
{
    if (gPendingDrop.mPaths.empty())
        return;
    WindowMessage message;
    message.mType = MessageType::DropFiles;
    message.mDrop = &gPendingDrop;
    message.mNative = event;
    handle(message);
    gPendingDrop.mPaths.clear();
}

// Updates the platform's state from one event and translates it; false when the event is
// consumed here (the parts of a drop).
bool Translate(const SDL_Event& event, WindowMessage& message)
{
    auto& state = GetState();
    message.mNative = &event;
    switch (event.type)
    {
    case SDL_QUIT:
        message.mType = MessageType::Quit;
        return true;
    case SDL_WINDOWEVENT:
        switch (event.window.event)
        {
        case SDL_WINDOWEVENT_CLOSE:
            message.mType = MessageType::Close;
            return true;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            message.mType = MessageType::Size;
            message.mSizeType = CurrentSizeType();
            message.mWidth = event.window.data1;
            message.mHeight = event.window.data2;
            return true;
        case SDL_WINDOWEVENT_MINIMIZED:
            message.mType = MessageType::Size;
            message.mSizeType = SizeType::Minimized;
            return true;
        case SDL_WINDOWEVENT_RESTORED:
            // Coming back from the task bar brings no size change of its own, but the
            // framebuffers have to be made again at the restored size.
            message.mType = MessageType::Size;
            message.mSizeType = SizeType::Restored;
            GetClientSize(message.mWidth, message.mHeight);
            return true;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            state.mFocused = true;
            message.mType = MessageType::FocusGained;
            return true;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            state.mFocused = false;
            message.mType = MessageType::FocusLost;
            return true;
        default:
            return true;
        }
    case SDL_MOUSEWHEEL:
    {
        int notches = event.wheel.y;
        if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED)
            notches = -notches;
        message.mType = MessageType::MouseWheel;
        message.mWheelDelta = notches * 120;
        return true;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP:
    {
        const bool down = event.type == SDL_KEYDOWN;
        message.mType = down ? MessageType::KeyDown : MessageType::KeyUp;
        message.mVirtualKey = VirtualKeyFromScancode(event.key.keysym.scancode);
        if (!event.key.repeat)
            SetKey(message.mVirtualKey, down);
        return true;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    {
        if (state.mSyntheticPointer && event.button.which != Detail::kInjectedMouseId)
            return false;
        const bool down = event.type == SDL_MOUSEBUTTONDOWN;
        message.mType = down ? MessageType::ButtonDown : MessageType::ButtonUp;
        message.mVirtualKey = VirtualKeyFromMouseButton(event.button.button);
        message.mX = state.mMouseX = event.button.x;
        message.mY = state.mMouseY = event.button.y;
        SetKey(message.mVirtualKey, down);
        if (down && event.button.button >= SDL_BUTTON_LEFT &&
            event.button.button <= SDL_BUTTON_RIGHT)
            state.mButtonPressed[kInterfaceButton[event.button.button - SDL_BUTTON_LEFT]] = true;
        return true;
    }
    case SDL_MOUSEMOTION:
        if (state.mSyntheticPointer && event.motion.which != Detail::kInjectedMouseId)
            return false;
        message.mType = MessageType::MouseMove;
        message.mX = state.mMouseX = event.motion.x;
        message.mY = state.mMouseY = event.motion.y;
        return true;
    case SDL_CONTROLLERDEVICEADDED:
        message.mType = MessageType::PadAdded;
        message.mDevice = event.cdevice.which;
        return true;
    case SDL_CONTROLLERDEVICEREMOVED:
        message.mType = MessageType::PadRemoved;
        message.mDevice = event.cdevice.which;
        return true;
    case SDL_DROPBEGIN:
        gPendingDrop.mPaths.clear();
        return false;
    case SDL_DROPFILE:
        if (event.drop.file)
        {
            gPendingDrop.mPaths.emplace_back(event.drop.file);
            SDL_free(event.drop.file);
        }
        return false;
    case SDL_DROPTEXT:
        if (event.drop.file)
            SDL_free(event.drop.file);
        return false;
    default:
        return true;
    }
}

} // namespace

void PumpMessages(const std::function<void(const WindowMessage&)>& handle)
{
    if (Detail::gQuitSignal)
    {
        Detail::gQuitSignal = 0;
        WindowMessage quit;
        quit.mType = MessageType::Quit;
        handle(quit);
    }
    if (!GetState().mInitialised)
        return;
    SDL_Event event;
    while (SDL_PollEvent(&event))
    {
        Detail::ForwardToImGui(event);
        if (event.type == SDL_DROPCOMPLETE)
        {
            DeliverDrop(handle, &event);
            continue;
        }
        WindowMessage message;
        if (Translate(event, message))
            handle(message);
    }
    // A drop whose completion has not arrived is still handed on within this turn.
    DeliverDrop(handle, nullptr);
}

intptr_t DispatchMessage(const WindowMessage& message)
{
    auto* procedure = GetState().mProcedure;
    return procedure ? procedure(message) : DefWindowProc(message);
}

intptr_t DefWindowProc(const WindowMessage& message)
{
    auto& state = GetState();
    if (message.mType == MessageType::Close && state.mWindow && !state.mDestroyed)
    {
        // The window goes away for the user now; its context lives on until the program
        // releases it, so the rest of the turn can still make GL calls.
        SDL_HideWindow(state.mWindow);
        state.mDestroyed = true;
        WindowMessage destroy;
        destroy.mType = MessageType::Destroy;
        DispatchMessage(destroy);
    }
    return 0;
}

} // namespace TolvekEngine::Platform
