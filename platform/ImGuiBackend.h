#pragma once

namespace TolvekEngine::Platform
{

// Starts the user interface's platform and OpenGL back ends for the current ImGui context on
// the main window and its context. From then on every event reaches the interface first.
bool InitImGuiBackends();
void ShutdownImGuiBackends();
bool ImGuiBackendsActive();

// Begins an interface frame: the back ends' own new-frame steps, then the pointer, buttons,
// modifiers and focus as this layer's events built them (the SDL back end polls SDL and the
// system, which pushed events never reach) and deltaSeconds as the frame time. Ends with
// ImGui::NewFrame. Nothing when the back ends are not started.
void NewImGuiFrame(float deltaSeconds);

// ImGui::Render, then the draw data into the main window's default framebuffer. Nothing when
// the back ends are not started.
void RenderImGuiFrame();

} // namespace TolvekEngine::Platform
