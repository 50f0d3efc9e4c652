/*
 * Draws the editor's tool strip and switches the scene between editing and play. StartPlay saves
 * the scene to a temporary file and StopPlay rebuilds it from there, so what play changes in the
 * registry's scene is discarded. The play state lives in the GUITool singleton, which the buttons
 * change and PlayBar reads again on each draw. The mode buttons write to GizmoManager, and the
 * debug toggle writes to the physics and navigation systems.
 */
#include "editor/ToolWindow.h"

#include "editor/EditorOperations.h"
#include "editor/GizmoManager.h"
#include "editor/IconGlyphs.h"
#include "engine/core/Application.h"
#include "engine/core/FileSystem.h"
#include "engine/core/GUITool.h"
#include "engine/core/InputSystem.h"
#include "engine/core/Logger.h"
#include "engine/core/ecs/ECSWorld.h"
#include "engine/meta/Serializer.h"
#include "engine/scripting/ScriptHooks.h"
#include "engine/systems/AudioSystem.h"
#include "engine/systems/NavMeshSystem.h"
#include "engine/systems/PhysicsSystem.h"
#include "platform/KeyCodes.h"

#include <filesystem>
#include <imgui.h>
#include <string>

namespace TolvekEditor
{
namespace
{
const ImVec2 kButtonSize(28.0f, 26.0f);
// Function keys have consecutive codes, so nine past F1 is F10.
constexpr int kF10 = TolvekEngine::Platform::VK::F1 + 9;

std::string Label(const char* icon, const char* id)
{
    // The ids passed in begin with "##": ImGui hides that part of the label but still hashes it,
    // which keeps buttons with the same icon apart.
    return std::string(icon) + id;
}

bool IconButton(const char* icon, const char* id)
{
    return ImGui::Button(Label(icon, id).c_str(), kButtonSize);
}

void ModeButton(const char* icon, const char* id, const char* tooltip, int mode)
{
    ImGui::SameLine();
    if (IconButton(icon, id))
        GizmoManager::GetInstance().mMode = mode;
    ItemTooltip(tooltip);
}
} // namespace

bool StartPlay()
{
    // Saving comes first because StopPlay clears the scene and has only this file to restore it
    // from. If saving fails, no play state has been touched.
    auto& registry = TolvekEngine::ECSWorld::GetInstance().mRegistry;
    if (!TolvekEngine::Serializer::GetInstance().SaveScene(registry, kTemporaryScenePath))
    {
        TV_CLIENT_LOG()->error("[PLAY] The scene could not be kept in {0}; play not started",
                               kTemporaryScenePath);
        return false;
    }
    auto& play = GUITool::GetInstance();
    // Kept because the scene is reloaded from the temporary file, whose name is not the scene's
    // own.
    play.mPlayScene = TolvekEngine::TolvekApplication::GetInstance().mSceneManager.mSceneName;
    play.mPlaying = true;
    play.mPaused = false;
    play.mStep = false;
    return true;
}

void StopPlay()
{
    auto& play = GUITool::GetInstance();
    play.mPlaying = false;
    play.mPaused = false;
    play.mStep = false;
    auto& audio = TolvekEngine::AudioSystem::GetInstance();
    audio.mSystem.StopGroup(audio.mChannelGroups[TolvekEngine::AudioSystem::kMaster]);

    // The played scene's scripts end before their entities go, not on the reloaded ones.
    auto& registry = TolvekEngine::ECSWorld::GetInstance().mRegistry;
    TolvekEngine::ScriptHooks::GetInstance().RunStoppedFrame(registry.mScriptSection, &registry);
    TolvekEngine::ClearScene();
    TolvekEngine::Serializer::GetInstance().LoadScene(registry, kTemporaryScenePath, true, true);
    std::error_code error;
    // The overload with an error code does not throw, so a file that cannot be deleted does not
    // interrupt the stop.
    std::filesystem::remove(TolvekEngine::ToNativePath(kTemporaryScenePath), error);

    auto& scenes = TolvekEngine::TolvekApplication::GetInstance().mSceneManager;
    // An empty name means the scene was unnamed when play began, and it becomes unnamed again.
    if (play.mPlayScene.empty())
        scenes.mSceneName.clear();
    else
        scenes.SetSceneName(play.mPlayScene);
    play.mPlayScene.clear();
}

void PlayBar()
{
    auto& play = GUITool::GetInstance();
    if (!play.mPlaying)
    {
        if (IconButton(Icon::kPlay, "##PlayTool"))
            StartPlay();
        ItemTooltip("Play");
        const char* idle[] = {"##XStopTool", "##XPauseTool", "##XStepTool"};
        for (const char* id : idle)
        {
            ImGui::SameLine();
            if (IconButton(Icon::kTimes, id))
                TV_CLIENT_LOG()->info("Press Play to start.");
        }
    }
    else
    {
        if (IconButton(Icon::kTimes, "##XPlayTool"))
            TV_CLIENT_LOG()->info("Press stop to play again.");
        ImGui::SameLine();
        if (IconButton(Icon::kStop, "##StopTool"))
            StopPlay();
        ItemTooltip("Stop");
        // Stop may have ended play; the pause and step buttons still finish this line.
        ImGui::SameLine();
        if (play.mPaused)
        {
            if (IconButton(Icon::kUnpause, "##UnpauseTool"))
                TogglePause(play);
            ItemTooltip("Unpause");
        }
        else
        {
            if (IconButton(Icon::kPause, "##PauseTool"))
                TogglePause(play);
            ItemTooltip("Pause");
        }
        ImGui::SameLine();
        if (IconButton(Icon::kStep, "##StepTool"))
            play.mStep = true;
        ItemTooltip("Step-forward");
    }

    // A step takes two draws. Paused with mStep set, the first draw clears mPaused and leaves
    // mStep set; the next finds mStep set and mPaused clear, so it pauses again and ends the step.
    // Pressing step while running takes the second branch at once and simply pauses.
    if (play.mStep && play.mPaused)
        play.mPaused = false;
    else if (play.mStep && !play.mPaused)
    {
        play.mPaused = true;
        play.mStep = false;
    }
}

void ToolWindow::Update()
{
    PlayBar();

    // Places the toggle and mode buttons at a fixed distance from the right edge: in a window 800
    // wide they start at 632.
    ImGui::SameLine(ImGui::GetWindowWidth() - 168.0f);
    auto& physics = TolvekEngine::PhysicsSystem::GetInstance();
    auto& navigation = TolvekEngine::NavMeshSystem::GetInstance();
    if (TolvekEngine::InputSystem::GetInstance().IsKeyPressed(kF10))
        physics.mDebugDraw = !physics.mDebugDraw;

    // Read after the F10 check and before the button, so the icon and tooltip agree within a draw;
    // a click shows on the next one.
    const bool drawing = physics.mDebugDraw;
    if (IconButton(drawing ? Icon::kCheckSquare : Icon::kSquareOff, "##DebugDrawBool"))
    {
        physics.mDebugDraw = !physics.mDebugDraw;
        navigation.mDebugDraw = !navigation.mDebugDraw;
    }
    ItemTooltip(drawing ? "Debug draw (on)" : "Debug draw (off)");
    ModeButton(Icon::kArrows, "##TranslateTool", "Translate (W)", GizmoManager::kTranslate);
    ModeButton(Icon::kRotate, "##RotateTool", "Rotate (E)", GizmoManager::kRotate);
    ModeButton(Icon::kScale, "##ScaleTool", "Scale (R)", GizmoManager::kScale);
}

} // namespace TolvekEditor
