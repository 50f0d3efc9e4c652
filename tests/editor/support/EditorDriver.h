#pragma once

// The editor's windows driven inside the program started in the editor, the way a user drives
// them: an empty scene loaded before each test, pointer, keys and text pushed through the
// platform layer, each frame one turn of the real loop (the end-of-frame pass included), items
// found by window title and id in the interface's own state.

#include "engine/core/ecs/ECSEditorHandler.h"
#include "engine/core/ecs/ECSWorld.h"
#include "platform/EventInjection.h"
#include "platform/KeyCodes.h"
#include "tests/editor/support/EditorHarness.h"

#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>

namespace TolvekTest
{

class EditorDriver : public EditorTest
{
protected:
    // One step of an id path: a text label, an int id or a pointer id.
    using IdPart = std::variant<const char*, int, const void*>;

    void SetUp() override
    {
        using namespace TolvekEngine;
        EditorTest::SetUp();
        // Nothing left pressed from an earlier test.
        for (int vk : {Platform::VK::LButton, Platform::VK::RButton, Platform::VK::MButton})
            if (Platform::IsVirtualKeyDown(vk))
                Platform::PushMouseButton(vk, false, 1, 1);
        for (int vk = 1; vk < 256; ++vk)
            if (Platform::IsVirtualKeyDown(vk))
                Platform::PushKey(vk, false);
        mHarness->LoadScene("DriverEmpty.scene", kEmptyScene);
        auto& handler = TolvekEditor::ECSEditorHandler::GetInstance();
        handler.DeselectAll();
        handler.mLastSelected = -1;
        // A pause since any earlier click: the first press of a test is never a double click.
        Frames(30);
    }

    void TearDown() override
    {
        ImGui::ClosePopupsOverWindow(nullptr, false);
        TolvekEngine::ECSWorld::GetInstance().mRegistry.ClearEntities();
        Frame();
        EditorTest::TearDown();
    }

    static TolvekEngine::EntityRegistry& Registry()
    {
        return TolvekEngine::ECSWorld::GetInstance().mRegistry;
    }

    void Frame() { mHarness->Turn(); }
    void Frames(int count) { mHarness->Turns(count); }

    // The id an item of that path has in the window.
    static ImGuiID IdIn(ImGuiWindow* window, std::initializer_list<IdPart> path)
    {
        ImGuiID seed = window->ID;
        for (const IdPart& part : path)
        {
            if (const char* const* text = std::get_if<const char*>(&part))
                seed = ImHashStr(*text, 0, seed);
            else if (const int* number = std::get_if<int>(&part))
                seed = ImHashData(number, sizeof(int), seed);
            else
            {
                const void* pointer = std::get<const void*>(part);
                seed = ImHashData(&pointer, sizeof(pointer), seed);
            }
        }
        return seed;
    }

    // The window of that name, or a child window whose name starts with it ("Title/Child").
    static ImGuiWindow* WindowNamed(std::string_view name)
    {
        for (ImGuiWindow* window : GImGui->Windows)
        {
            const std::string_view windowName(window->Name);
            if (windowName == name ||
                (windowName.size() > name.size() && windowName.substr(0, name.size()) == name &&
                 windowName[name.size()] == '_'))
                return window;
        }
        return nullptr;
    }

    // The rectangle of the item with that path in the window, as the next frame draws it; an
    // empty rectangle when the item was not drawn.
    ImRect Locate(const char* windowName, std::initializer_list<IdPart> path)
    {
        ImGuiWindow* window = WindowNamed(windowName);
        if (window == nullptr)
        {
            ADD_FAILURE() << "no window " << windowName;
            return {};
        }
        return LocateId(window, IdIn(window, path));
    }

    // The same by id: the navigation put on the id records the item's rectangle when it is
    // drawn. Two tries: a window that has just appeared moves its navigation once.
    ImRect LocateId(ImGuiWindow* window, ImGuiID id)
    {
        ImGuiContext& g = *ImGui::GetCurrentContext();
        for (int attempt = 0; attempt < 2; ++attempt)
        {
            ImGui::SetFocusID(id, window);
            g.NavLayer = ImGuiNavLayer_Main;
            window->NavRectRel[0] = ImRect();
            Frame();
        }
        if (g.NavId != id || !g.NavIdIsAlive || window->NavRectRel[0].GetWidth() <= 0.0f)
        {
            g.NavId = 0;
            return {};
        }
        // Reaching an item out of view scrolls its window in the next frames; the rectangle
        // is read once it stands still.
        ImRect rect = ImGui::WindowRectRelToAbs(window, window->NavRectRel[0]);
        for (int settle = 0; settle < 4 && g.NavId == id; ++settle)
        {
            Frame();
            const ImRect now = ImGui::WindowRectRelToAbs(window, window->NavRectRel[0]);
            const bool still = now.Min.x == rect.Min.x && now.Min.y == rect.Min.y;
            rect = now;
            if (still)
                break;
        }
        g.NavId = 0;
        return rect;
    }

    static ImVec2 Centre(const ImRect& rect) { return rect.GetCenter(); }

    void MoveTo(ImVec2 point)
    {
        mMouse = point;
        ASSERT_TRUE(TolvekEngine::Platform::PushMouseMotion(static_cast<int>(point.x),
                                                            static_cast<int>(point.y)));
    }

    void Button(int button, bool down)
    {
        static constexpr int kVirtualKeys[] = {TolvekEngine::Platform::VK::LButton,
                                               TolvekEngine::Platform::VK::RButton,
                                               TolvekEngine::Platform::VK::MButton};
        ASSERT_TRUE(TolvekEngine::Platform::PushMouseButton(
            kVirtualKeys[button], down, static_cast<int>(mMouse.x), static_cast<int>(mMouse.y)));
    }

    // Pressed in one frame, released in the next.
    void Click(ImVec2 point, int button = 0)
    {
        MoveTo(point);
        Frame();
        Button(button, true);
        Frame();
        Button(button, false);
        Frame();
    }

    void DoubleClick(ImVec2 point)
    {
        MoveTo(point);
        Frame();
        for (int i = 0; i < 2; ++i)
        {
            Button(0, true);
            Frame();
            Button(0, false);
            Frame();
        }
    }

    // Press at from, move in steps over several frames, release at to.
    void Drag(ImVec2 from, ImVec2 to, int steps = 6, bool release = true)
    {
        MoveTo(from);
        Frame();
        Button(0, true);
        Frame();
        for (int i = 1; i <= steps; ++i)
        {
            MoveTo(
                ImVec2(from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps));
            Frame();
        }
        if (release)
        {
            Button(0, false);
            Frame();
        }
    }

    void Key(int virtualKey, bool down)
    {
        ASSERT_TRUE(TolvekEngine::Platform::PushKey(virtualKey, down));
    }

    void TapKey(int virtualKey)
    {
        Key(virtualKey, true);
        Frame();
        Key(virtualKey, false);
        Frame();
    }

    // Text as typed characters, one frame.
    void Type(std::string_view text)
    {
        ASSERT_TRUE(TolvekEngine::Platform::PushTextInput(std::string(text)));
        Frame();
    }

    static constexpr const char* kEmptyScene =
        R"({"Skybox": {}, "Prefabs": [], "Materials": [], "Models": [], "Instance_Models": [],
 "Animators": [], "ECS": {"AllEntities": []}})";

    ImVec2 mMouse{1.0f, 1.0f};
};

} // namespace TolvekTest
