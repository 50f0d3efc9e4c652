/*
 * Builds SDL events by hand and puts them in SDL's own queue, where PumpMessages finds them among
 * the real ones. Nothing changes at the time of the push: key counts, cursor position and focus
 * follow when the event is pumped and translated. Mouse button and motion events carry
 * kInjectedMouseId, which lets them through while the synthetic pointer is on.
 */
#include "platform/EventInjection.h"

#include "platform/KeyCodes.h"
#include "platform/PlatformState.h"

#include <algorithm>

namespace TolvekEngine::Platform
{
namespace
{

Uint32 WindowId()
{
    auto* window = Detail::GetState().mWindow;
    return window ? SDL_GetWindowID(window) : 0;
}

// SDL_PushEvent copies the event, so callers can build it on the stack. It returns 1 only when the
// event was queued; 0 means an event filter dropped it, and a negative number is an error.
bool Push(SDL_Event& event)
{
    if (!Detail::GetState().mInitialised)
        return false;
    return SDL_PushEvent(&event) == 1;
}

bool PushWindowEvent(Uint8 kind, int data1 = 0, int data2 = 0)
{
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.windowID = WindowId();
    event.window.event = kind;
    event.window.data1 = data1;
    event.window.data2 = data2;
    return Push(event);
}

} // namespace

// A key without a scancode queues nothing. The repeat field stays 0, so each press raises the
// key's count and needs a release of its own to bring it down again.
bool PushKey(int virtualKey, bool down)
{
    const int scancode = ScancodeFromVirtualKey(virtualKey);
    if (scancode < 0)
        return false;
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.windowID = WindowId();
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.scancode = static_cast<SDL_Scancode>(scancode);
    event.key.keysym.sym = SDL_GetKeyFromScancode(event.key.keysym.scancode);
    return Push(event);
}

bool PushMouseButton(int virtualKey, bool down, int x, int y)
{
    const int button = MouseButtonFromVirtualKey(virtualKey);
    if (button < 0)
        return false;
    SDL_Event event{};
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.windowID = WindowId();
    event.button.button = static_cast<Uint8>(button);
    event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.button.which = Detail::kInjectedMouseId;
    event.button.clicks = 1;
    // The position travels with the button and becomes the cursor position when pumped, so no
    // motion event is needed before a click.
    event.button.x = x;
    event.button.y = y;
    return Push(event);
}

bool PushMouseMotion(int x, int y)
{
    int oldX = 0, oldY = 0;
    GetCursorClientPosition(oldX, oldY);
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.windowID = WindowId();
    event.motion.which = Detail::kInjectedMouseId;
    event.motion.x = x;
    event.motion.y = y;
    // From a cursor at 10, 20 a move to 15, 18 gives 5 and -2.
    event.motion.xrel = x - oldX;
    event.motion.yrel = y - oldY;
    return Push(event);
}

bool PushMouseWheel(int notches)
{
    SDL_Event event{};
    event.type = SDL_MOUSEWHEEL;
    event.wheel.windowID = WindowId();
    event.wheel.y = notches;
    event.wheel.preciseY = static_cast<float>(notches);
    // Keeps the sign from being turned round in translation: 2 notches arrive as a wheel delta of
    // 240.
    event.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    return Push(event);
}

// Only announces a size; the window itself is not resized.
bool PushWindowResized(int width, int height)
{
    return PushWindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, width, height);
}

bool PushWindowMinimized()
{
    return PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
}

bool PushWindowRestored()
{
    return PushWindowEvent(SDL_WINDOWEVENT_RESTORED);
}

bool PushWindowClose()
{
    return PushWindowEvent(SDL_WINDOWEVENT_CLOSE);
}

bool PushFocus(bool gained)
{
    return PushWindowEvent(gained ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST);
}

// An empty list still queues the begin and complete events, but no drop is delivered for it. After
// a failure partway, the files already queued stay there.
bool PushDroppedFiles(const std::vector<std::string>& paths)
{
    SDL_Event begin{};
    begin.type = SDL_DROPBEGIN;
    begin.drop.windowID = WindowId();
    if (!Push(begin))
        return false;
    for (const std::string& path : paths)
    {
        SDL_Event file{};
        file.type = SDL_DROPFILE;
        file.drop.windowID = WindowId();
        // The receiver releases the path with SDL_free, so it has to come from SDL's allocator.
        file.drop.file = SDL_strdup(path.c_str());
        if (!Push(file))
        {
            // An event that was not queued has no receiver to free its path.
            SDL_free(file.drop.file);
            return false;
        }
    }
    SDL_Event complete{};
    complete.type = SDL_DROPCOMPLETE;
    complete.drop.windowID = WindowId();
    return Push(complete);
}

bool PushTextInput(const std::string& text)
{
    constexpr std::size_t kCapacity = SDL_TEXTINPUTEVENT_TEXT_SIZE - 1;
    std::size_t start = 0;
    while (start < text.size())
    {
        // An event holds 31 bytes and a terminator. For 30 ASCII letters and a two-byte character,
        // the cut at 31 falls inside the character, so 30 bytes go first and 2 follow.
        std::size_t length = std::min(kCapacity, text.size() - start);
        // Back up over continuation bytes so that a character stays in one event.
        while (start + length < text.size() && length > 0 &&
               (static_cast<unsigned char>(text[start + length]) & 0xC0) == 0x80)
            --length;
        // Reached when a run of continuation bytes fills a whole event, which is not valid UTF-8;
        // going on would loop without advancing.
        if (length == 0)
            return false;
        SDL_Event event{};
        event.type = SDL_TEXTINPUT;
        event.text.windowID = WindowId();
        text.copy(event.text.text, length, start);
        event.text.text[length] = '\0';
        if (!Push(event))
            return false;
        start += length;
    }
    return true;
}

// The flag is read when events are pumped, so it also applies to those already waiting in the
// queue.
void SetSyntheticPointer(bool on)
{
    Detail::GetState().mSyntheticPointer = on;
}

bool PushQuit()
{
    SDL_Event event{};
    event.type = SDL_QUIT;
    return Push(event);
}

} // namespace TolvekEngine::Platform
