#pragma once

namespace TolvekEngine::Platform
{

// Starts the user interface's platform and OpenGL back ends for the current ImGui context on
// the main window and its context. From then on every event reaches the interface first.
bool InitImGuiBackends();
void ShutdownImGuiBackends();
bool ImGuiBackendsActive();

} // namespace TolvekEngine::Platform
