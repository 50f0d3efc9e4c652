#pragma once

#include "platform/Window.h"

#include <functional>
#include <string>
#include <vector>

namespace TolvekEngine::Platform
{

enum class MessageType
{
    Other,
    Quit,    // the program is asked to end (also SIGTERM and SIGINT)
    Close,   // the user closes the window; default handling destroys it
    Destroy, // the window is being destroyed
    Size,    // client size changed, window minimised or restored
    FocusGained,
    FocusLost,
    MouseWheel,
    DropFiles,
    KeyDown,
    KeyUp,
    ButtonDown,
    ButtonUp,
    MouseMove,
    PadAdded,
    PadRemoved
};

enum class SizeType
{
    Restored,
    Minimized,
    Maximized
};

// The files of one drop; read with the drop handle, then released.
struct DroppedFiles
{
    std::vector<std::string> mPaths; // native paths as the system gave them
};
using DropHandle = DroppedFiles*;

struct WindowMessage
{
    MessageType mType = MessageType::Other;
    SizeType mSizeType = SizeType::Restored;
    int mWidth = 0; // Size: client size
    int mHeight = 0;
    int mWheelDelta = 0; // MouseWheel: 120 per notch, positive away from the user
    int mVirtualKey = 0; // KeyDown, KeyUp, ButtonDown, ButtonUp
    int mX = 0;          // mouse messages: client position
    int mY = 0;
    int mDevice = 0; // PadAdded: device index; PadRemoved: instance id
    DropHandle mDrop = nullptr;
    const void* mNative = nullptr; // the platform's own event, valid during the dispatch
};

// Drains every pending message and hands each one to handle in arrival order. The key,
// button, cursor and focus state of the platform is updated before a message is handed on,
// and the editor's user interface, when it runs, sees each event first.
void PumpMessages(const std::function<void(const WindowMessage&)>& handle);

// Calls the main window's procedure with the message and returns its result.
intptr_t DispatchMessage(const WindowMessage& message);

// What a window procedure hands on for the messages it leaves to the system: a Close hides
// the window and dispatches Destroy to it; everything else is ignored.
intptr_t DefWindowProc(const WindowMessage& message);

} // namespace TolvekEngine::Platform
