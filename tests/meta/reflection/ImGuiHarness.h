#pragma once

#include <functional>

#include <imgui.h>

namespace ReflectionTest
{

// ImGui without a platform or renderer back end: frames are built and their draw lists
// filled, and the tests play the mouse and keyboard through ImGuiIO.
class ImGuiHarness
{
public:
    ImGuiHarness()
    {
        ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;
        io.LogFilename = nullptr;
        io.DisplaySize = ImVec2(1024.0f, 768.0f);
        io.DeltaTime = 1.0f / 60.0f;
        unsigned char* pixels = nullptr;
        int width = 0;
        int height = 0;
        io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
    }
    ~ImGuiHarness() { ImGui::DestroyContext(); }
    ImGuiHarness(const ImGuiHarness&) = delete;
    ImGuiHarness& operator=(const ImGuiHarness&) = delete;

    // One frame with the content drawn inside a window at the top-left corner.
    void Frame(const std::function<void()>& content)
    {
        ImGui::NewFrame();
        ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
        ImGui::SetNextWindowSize(ImVec2(1000.0f, 760.0f));
        ImGui::Begin("Inspector");
        content();
        ImGui::End();
        ImGui::Render();
    }

    static void Mouse(ImVec2 position, bool down)
    {
        ImGuiIO& io = ImGui::GetIO();
        io.MousePos = position;
        io.MouseDown[0] = down;
    }
};

inline ImVec2 Centre(ImVec2 min, ImVec2 max)
{
    return ImVec2((min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f);
}

} // namespace ReflectionTest
