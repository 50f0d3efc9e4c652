#pragma once

// Editor windows driven as a user drives them, without the program around them: pointer and
// keys go through the platform layer's queue (so the input system sees the same edges) and,
// with the same values, into ImGui; each frame drains the queue, runs the input step, draws
// the windows inside their ImGui windows (Begin, Update, AcceptDrop, End) and ends with the
// registry's end-of-frame pass. Items are found by window and id in ImGui's own state: an id
// given the navigation focus has its rectangle recorded by ImGui when it is next drawn.

#include "editor/BaseWindow.h"
#include "engine/core/Application.h"
#include "engine/core/InputSystem.h"
#include "engine/core/ecs/ECSEditorHandler.h"
#include "engine/core/ecs/ECSWorld.h"
#include "platform/EventInjection.h"
#include "platform/Events.h"
#include "platform/KeyCodes.h"
#include "platform/Window.h"
#include "tests/support/EngineState.h"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace TolvekTest
{

class HeadlessEditor : public ::testing::Test
{
protected:
    // One step of an ImGui id path: a text label, an int id or a pointer id.
    using IdPart = std::variant<const char*, int, const void*>;

    void SetUp() override
    {
        using namespace TolvekEngine;
        RegisterTypesOnce();
        ASSERT_TRUE(Platform::Init());
        auto& app = TolvekApplication::GetInstance();
        app.mWidth = 1280;
        app.mHeight = 720;
        Platform::SetFocusOverride(true);
        Platform::SetSyntheticPointer(true);
        InputSystem::GetInstance().mCursorLocked = false;
        InputSystem::GetInstance().mMenuCursor = false;
        // The double-click clock follows the frames: 17 ms each.
        InputSystem::GetInstance().SetClickClock(&FrameClock);
        // A pause since any earlier click: the first press of a test is never a double click.
        gNow += 1000;
        InputSystem::GetInstance().mClickRecorded = 0;

        // A context of the test's own: widget state (open headers, popups) never carries over.
        mPreviousContext = ImGui::GetCurrentContext();
        mContext = ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;
        // As the editor configures it: keyboard navigation, no cursor changes.
        io.ConfigFlags = ImGuiConfigFlags_NavEnableKeyboard | ImGuiConfigFlags_NoMouseCursorChange;
        io.DisplaySize = ImVec2(1280.0f, 1600.0f);
        unsigned char* pixels = nullptr;
        int width = 0;
        int height = 0;
        io.Fonts->GetTexDataAsAlpha8(&pixels, &width, &height);
        io.Fonts->SetTexID(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(1)));
        for (auto [key, vk] : {std::pair{ImGuiKey_Enter, Platform::VK::Return},
                               {ImGuiKey_Tab, Platform::VK::Tab},
                               {ImGuiKey_Backspace, Platform::VK::Back},
                               {ImGuiKey_Delete, Platform::VK::Delete},
                               {ImGuiKey_Escape, Platform::VK::Escape},
                               {ImGuiKey_Space, Platform::VK::Space},
                               {ImGuiKey_LeftArrow, Platform::VK::Left},
                               {ImGuiKey_RightArrow, Platform::VK::Right},
                               {ImGuiKey_UpArrow, Platform::VK::Up},
                               {ImGuiKey_DownArrow, Platform::VK::Down},
                               {ImGuiKey_PageUp, Platform::VK::Prior},
                               {ImGuiKey_PageDown, Platform::VK::Next},
                               {ImGuiKey_Home, Platform::VK::Home},
                               {ImGuiKey_End, Platform::VK::End},
                               {ImGuiKey_Insert, Platform::VK::Insert},
                               {ImGuiKey_A, 'A'}})
            io.KeyMap[key] = vk;

        ECSWorld::GetInstance().mRegistry.ClearEntities();
        auto& handler = TolvekEditor::ECSEditorHandler::GetInstance();
        handler.mPendingReparent.clear();
        handler.mPendingUnparent.clear();
        handler.mPendingDelete.clear();
        handler.mLastSelected = -1;
        // Nothing left pressed from an earlier test.
        for (int vk : {Platform::VK::LButton, Platform::VK::RButton, Platform::VK::MButton})
            if (Platform::IsVirtualKeyDown(vk))
                Platform::PushMouseButton(vk, false, 1, 1);
        for (int vk = 1; vk < 256; ++vk)
            if (Platform::IsVirtualKeyDown(vk))
                Platform::PushKey(vk, false);
        Frame();
        Frame();
    }

    void TearDown() override
    {
        TolvekEngine::ECSWorld::GetInstance().mRegistry.ClearEntities();
        TolvekEngine::Platform::SetSyntheticPointer(false);
        TolvekEngine::InputSystem::GetInstance().SetClickClock(nullptr);
        ImGui::DestroyContext(mContext);
        ImGui::SetCurrentContext(mPreviousContext);
    }

    static int32_t FrameClock() { return gNow; }
    static inline int32_t gNow = 100000;

    static TolvekEngine::EntityRegistry& Registry()
    {
        return TolvekEngine::ECSWorld::GetInstance().mRegistry;
    }

    // Adds a window at a place of its own; the fixture does not own it.
    void Show(TolvekEditor::BaseWindow& window, ImVec2 position, ImVec2 size)
    {
        mWindows.push_back({&window, position, size});
    }

    // One frame of input, drawing and the end-of-frame pass. before runs after ImGui's new
    // frame, before any window is drawn.
    void Frame(const std::function<void()>& before = {})
    {
        using namespace TolvekEngine;
        gNow += 17;
        Platform::PumpMessages(
            [](const Platform::WindowMessage& message)
            {
                WndProc(message);
                InputSystem::GetInstance().HandleMessage(message);
            });
        InputSystem::GetInstance().Update();
        ImGuiIO& io = ImGui::GetIO();
        io.DeltaTime = 1.0f / 60.0f;
        io.MousePos = mMouse;
        for (int b = 0; b < 3; ++b)
            io.MouseDown[b] = mButtons[b];
        for (int vk = 0; vk < 256; ++vk)
            io.KeysDown[vk] = mKeys[vk];
        io.KeyCtrl = mKeys[Platform::VK::Control];
        io.KeyShift = mKeys[Platform::VK::Shift];
        for (unsigned int c : mTyped)
            io.AddInputCharacter(c);
        mTyped.clear();
        ImGui::NewFrame();
        if (before)
            before();
        for (const Shown& shown : mWindows)
        {
            ImGui::SetNextWindowPos(shown.mPosition, ImGuiCond_Always);
            ImGui::SetNextWindowSize(shown.mSize, ImGuiCond_Always);
            if (ImGui::Begin(shown.mWindow->mTitle.c_str(), &shown.mWindow->mOpen,
                             shown.mWindow->mFlags))
            {
                shown.mWindow->Update();
                shown.mWindow->AcceptDrop();
            }
            ImGui::End();
        }
        ImGui::Render();
        Registry().EndFrameFlush();
    }

    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            Frame();
    }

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

    // The rectangle of the item with that id in the window, as the next frame draws it; an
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

    // The same by id. Two frames: a window that has just appeared may still be setting up its
    // own navigation in the first.
    ImRect LocateId(ImGuiWindow* window, ImGuiID id)
    {
        Frame([&] { ImGui::SetFocusID(id, window); });
        window->NavRectRel[0] = ImRect();
        Frame([&] { ImGui::SetFocusID(id, window); });
        ImRect rect = window->NavRectRel[0];
        if (rect.GetWidth() <= 0.0f)
            return {};
        rect = ImGui::WindowRectRelToAbs(window, rect);
        ImGui::GetCurrentContext()->NavId = 0;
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
        mButtons[button] = down;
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
        mKeys[virtualKey] = down;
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
        for (char c : text)
            mTyped.push_back(static_cast<unsigned char>(c));
        Frame();
    }

private:
    struct Shown
    {
        TolvekEditor::BaseWindow* mWindow;
        ImVec2 mPosition;
        ImVec2 mSize;
    };

    std::vector<Shown> mWindows;
    ImGuiContext* mContext = nullptr;
    ImGuiContext* mPreviousContext = nullptr;
    ImVec2 mMouse{1.0f, 1.0f};
    bool mButtons[3] = {};
    bool mKeys[256] = {};
    std::vector<unsigned int> mTyped;
};

} // namespace TolvekTest
