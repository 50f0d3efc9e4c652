#pragma once

// Clicks on the entries of the editor's listing regions (a child region of a window, whose
// items the harness's window-level look-up does not see): the child found by its name, the
// entry by its label, and double clicks, right double clicks and drags pushed through the
// platform layer.

#include "platform/KeyCodes.h"
#include "tests/editor/support/EditorHarness.h"

#include <optional>
#include <string>

namespace TolvekTest
{

// The name ImGui gives the child region childId of the window, or empty before it was drawn.
inline std::string ChildWindowName(const std::string& window, const std::string& childId)
{
    const std::string prefix = window + "/" + childId + "_";
    for (ImGuiWindow* candidate : ImGui::GetCurrentContext()->Windows)
        if (std::string(candidate->Name).rfind(prefix, 0) == 0)
            return candidate->Name;
    return {};
}

inline std::optional<ImRect> EntryRect(EditorHarness& harness, const std::string& window,
                                       const std::string& childId, const std::string& label)
{
    const std::string child = ChildWindowName(window, childId);
    if (child.empty())
        return std::nullopt;
    return harness.ItemRect(child, label);
}

// Two clicks of the button at the point within the interface's double-click time.
inline void DoubleClickAt(EditorHarness& harness, float x, float y, int button)
{
    auto& game = harness.Game();
    const int px = static_cast<int>(x);
    const int py = static_cast<int>(y);
    game.MouseMotion(px, py);
    harness.Turn();
    // A pause first, as a user's: a click shortly before would pair with the first of these.
    const int index = button == TolvekEngine::Platform::VK::RButton ? 1 : 0;
    const ImGuiIO& io = ImGui::GetIO();
    for (int wait = 0; wait < 120 && ImGui::GetTime() - io.MouseClickedTime[index] <
                                         static_cast<double>(io.MouseDoubleClickTime) + 0.05;
         ++wait)
        harness.Turn();
    for (int click = 0; click < 2; ++click)
    {
        game.MouseButton(button, true, px, py);
        harness.Turn();
        game.MouseButton(button, false, px, py);
        harness.Turn();
    }
    harness.Turn();
}

inline bool DoubleClickEntry(EditorHarness& harness, const std::string& window,
                             const std::string& childId, const std::string& label,
                             int button = TolvekEngine::Platform::VK::LButton)
{
    const auto rect = EntryRect(harness, window, childId, label);
    if (!rect)
        return false;
    DoubleClickAt(harness, rect->GetCenter().x, rect->GetCenter().y, button);
    return true;
}

// Left button pressed at from, moved in steps to to, released there.
inline void DragFromTo(EditorHarness& harness, ImVec2 from, ImVec2 to)
{
    auto& game = harness.Game();
    const auto vk = TolvekEngine::Platform::VK::LButton;
    game.MouseMotion(static_cast<int>(from.x), static_cast<int>(from.y));
    harness.Turn();
    game.MouseButton(vk, true, static_cast<int>(from.x), static_cast<int>(from.y));
    harness.Turn();
    constexpr int kSteps = 6;
    for (int step = 1; step <= kSteps; ++step)
    {
        const float t = static_cast<float>(step) / kSteps;
        game.MouseMotion(static_cast<int>(from.x + (to.x - from.x) * t),
                         static_cast<int>(from.y + (to.y - from.y) * t));
        harness.Turn();
    }
    harness.Turn();
    game.MouseButton(vk, false, static_cast<int>(to.x), static_cast<int>(to.y));
    harness.Turn();
    harness.Turn();
}

} // namespace TolvekTest
