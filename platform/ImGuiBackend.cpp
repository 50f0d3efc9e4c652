/*
 * Connects ImGui to the main window through its SDL and OpenGL 3 back ends. One flag, set once
 * both have started, gates event forwarding, frame start and rendering, so these calls do nothing
 * before initialisation or after shutdown. Each frame runs NewImGuiFrame, the interface's own
 * calls, then RenderImGuiFrame. Pointer, mouse buttons and modifiers come from the layer's state
 * rather than from the SDL back end.
 */
#include "platform/ImGuiBackend.h"

#include "platform/KeyCodes.h"
#include "platform/PlatformState.h"
#include "platform/Window.h"

#include <cfloat>
#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>

namespace TolvekEngine::Platform
{
namespace
{
bool gActive = false;

// The motion and button events the layer drops while the pointer is synthetic; wheel events
// carry no mark and always pass.
bool IsSystemPointerEvent(const SDL_Event& event)
{
    switch (event.type)
    {
    case SDL_MOUSEMOTION:
        return event.motion.which != Detail::kInjectedMouseId;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        return event.button.which != Detail::kInjectedMouseId;
    default:
        return false;
    }
}

bool AnyDown(int generic, int left, int right)
{
    return IsVirtualKeyDown(generic) || IsVirtualKeyDown(left) || IsVirtualKeyDown(right);
}
} // namespace

namespace Detail
{
void ForwardToImGui(const SDL_Event& event)
{
    if (!gActive)
        return;
    // The pointer the layer ignores must not move the interface's either.
    if (GetState().mSyntheticPointer && IsSystemPointerEvent(event))
        return;
    ImGui_ImplSDL2_ProcessEvent(&event);
}
} // namespace Detail

bool InitImGuiBackends()
{
    auto& state = Detail::GetState();
    if (gActive)
        return true;
    if (!state.mWindow || !state.mContext || !ImGui::GetCurrentContext())
        return false;
    if (!ImGui_ImplSDL2_InitForOpenGL(state.mWindow, state.mContext))
        return false;
    if (!ImGui_ImplOpenGL3_Init("#version 330 core"))
    {
        // Undoes the first half, so a failed start leaves neither back end running and a later
        // call can try again.
        ImGui_ImplSDL2_Shutdown();
        return false;
    }
    gActive = true;
    // Drops presses flagged before the interface ran, so they do not appear as clicks in its first
    // frame.
    state.mButtonPressed = {};
    return true;
}

void ShutdownImGuiBackends()
{
    if (!gActive)
        return;
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    gActive = false;
}

bool ImGuiBackendsActive()
{
    return gActive;
}

void NewImGuiFrame(float deltaSeconds)
{
    if (!gActive)
        return;
    auto& state = Detail::GetState();
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();

    // These writes must follow the SDL back end's new-frame step, which sets some of the same
    // fields, and precede ImGui::NewFrame, which reads them.
    ImGuiIO& io = ImGui::GetIO();
    const bool focused = HasKeyboardFocus();
    // Sent every frame: the back end only forwards the system's focus events, and a declared
    // focus has none.
    io.AddFocusEvent(focused);
    if (focused)
        io.MousePos = ImVec2(static_cast<float>(state.mMouseX), static_cast<float>(state.mMouseY));
    else
        io.MousePos = ImVec2(-FLT_MAX, -FLT_MAX);
    const int buttons[3] = {VK::LButton, VK::RButton, VK::MButton};
    for (int i = 0; i < 3; ++i)
    {
        // A press flagged since the last frame counts for one frame even if the button is already
        // up again; after that the key state alone decides.
        io.MouseDown[i] = state.mButtonPressed[i] || IsVirtualKeyDown(buttons[i]);
        state.mButtonPressed[i] = false;
    }
    io.KeyCtrl = AnyDown(VK::Control, VK::LControl, VK::RControl);
    io.KeyShift = AnyDown(VK::Shift, VK::LShift, VK::RShift);
    io.KeyAlt = AnyDown(VK::Menu, VK::LMenu, VK::RMenu);
    // ImGui needs a positive time step, so zero or a negative value becomes 1/60 second.
    io.DeltaTime = deltaSeconds > 0.0f ? deltaSeconds : 1.0f / 60.0f;
    ImGui::NewFrame();
}

void RenderImGuiFrame()
{
    if (!gActive)
        return;
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

} // namespace TolvekEngine::Platform
