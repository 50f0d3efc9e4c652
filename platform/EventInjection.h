#pragma once

#include <string>
#include <vector>

namespace TolvekEngine::Platform
{

// Puts events into the platform's queue as a user would make them, so that a test sees the
// same messages, key edges and cursor moves. Each returns false when the event could not be
// queued (the platform is not started).
bool PushKey(int virtualKey, bool down);
bool PushMouseButton(int virtualKey, bool down, int x, int y);
bool PushMouseMotion(int x, int y);
bool PushMouseWheel(int notches);
bool PushWindowResized(int width, int height);
bool PushWindowMinimized();
bool PushWindowRestored();
bool PushWindowClose();
bool PushFocus(bool gained);
bool PushDroppedFiles(const std::vector<std::string>& paths);
// Typed text (UTF-8), as the system's text input delivers it; a long text goes in several
// events, never splitting a character.
bool PushTextInput(const std::string& text);
bool PushQuit();

// While on, the pointer is only what pushed events say: mouse events of the system are dropped
// and a warp moves no system pointer. Tests turn it on where a real pointer's late events
// would race with the pushed ones.
void SetSyntheticPointer(bool on);

} // namespace TolvekEngine::Platform
