#include "platform/ImGuiBackend.h"

#include "platform/PlatformState.h"

#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>

namespace TolvekEngine::Platform
{
namespace
{
bool gActive = false;
}

namespace Detail
{
void ForwardToImGui(const SDL_Event& event)
{
    if (gActive)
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
        ImGui_ImplSDL2_Shutdown();
        return false;
    }
    gActive = true;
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

} // namespace TolvekEngine::Platform
