/*
 * Draws the cutscene editor in ImGui and applies each click straight to the CutsceneEditor
 * singleton. Data moves in copies: a stored path is copied into the working key list and a key of
 * that list into an edit buffer, and each goes back when its own save button is pressed. Update
 * draws the recorder first, so a key recorded in this frame is already in the list drawn below it.
 * Writing to disk is a separate step that takes the stored paths, so working keys not yet put into
 * a path are left out.
 */
#include "editor/cutscene/CutsceneEditorWindow.h"

#include "editor/cutscene/CutsceneEditor.h"
#include "engine/graphics/DebugDraw.h"
#include "engine/graphics/RenderEngine.h"

#include <cstring>

namespace TolvekEditor
{
namespace
{
const ImVec4 kGreen{0.0f, 1.0f, 0.0f, 1.0f};
const ImVec4 kRed{1.0f, 0.0f, 0.0f, 1.0f};
constexpr float kRayLength = 5.0f;
// The rays' colour (255, 0, 50) as bytes.
constexpr float4 kRayColour{1.0f, 0.0f, 50.0f / 255.0f, 1.0f};
constexpr float kFieldRange = 10000.0f;
} // namespace

// DrawRecorder draws the status line before the lists handle their buttons, so a message set by a
// path or key button shows from the next frame and stays until another replaces it.
void CutsceneEditorWindow::Succeeded(std::string message)
{
    mStatusColour = kGreen;
    mStatus = std::move(message);
}

void CutsceneEditorWindow::Failed(std::string message)
{
    mStatusColour = kRed;
    mStatus = std::move(message);
}

void CutsceneEditorWindow::Update()
{
    auto& editor = CutsceneEditor::GetInstance();
    // Loading a file sets the name while the buffer is empty, so the buffer is filled here.
    // Clearing the field by hand empties the name as well, so the old text does not come back.
    if (editor.mNameBuffer[0] == '\0' && !editor.mName.empty())
    {
        // One byte is kept for the terminator: with a buffer of 128, a name of 200 bytes shows its
        // first 127, while mName keeps all 200 until the field is edited.
        const std::size_t length =
            std::min(editor.mName.size(), CutsceneEditor::kNameBufferSize - 1);
        std::memcpy(editor.mNameBuffer, editor.mName.data(), length);
        editor.mNameBuffer[length] = '\0';
    }
    if (ImGui::InputText("Name##cutscene_name", editor.mNameBuffer,
                         CutsceneEditor::kNameBufferSize))
        editor.mName = editor.mNameBuffer;
    if (editor.mNameBuffer[0] == '\0')
        ImGui::TextColored(kRed, "Please enter a name");
    ImGui::NewLine();
    ImGui::NewLine();
    ImGui::Separator();

    DrawRecorder();
    DrawPaths();
    DrawMovements();
    DrawSelectedKey();

    ImGui::Separator();
    ImGui::NewLine();
    if (ImGui::Button("Close"))
    {
        editor.Reset();
        mOpen = false;
    }
}

void CutsceneEditorWindow::DrawRecorder()
{
    auto& editor = CutsceneEditor::GetInstance();
    if (ImGui::RadioButton("Camera", editor.mRecordMode == 0))
        editor.mRecordMode = 0;
    ImGui::SameLine();
    if (ImGui::RadioButton("Entity", editor.mRecordMode == 1))
        editor.mRecordMode = 1;
    // A minimum above the maximum: the value is not clamped.
    if (editor.mRecordMode == 1)
        ImGui::DragInt("Entity ID##entity_id_record", &editor.mRecordEntity, -1.0f, 100000, 0,
                       "%d");
    ImGui::NewLine();
    ImGui::Separator();
    ImGui::DragFloat("Recording speed", &editor.mRecordInterval, 0.0f, 10.0f, 0.0f, "%.3f");
    if (!editor.mRecording)
    {
        if (ImGui::Button("Start recording##start_record"))
            editor.mRecording = true;
    }
    else if (ImGui::Button("End recording##end_record"))
        editor.mRecording = false;
    // Called on each draw, recording or not; it comes after the button, so a press counts in this
    // same frame.
    editor.UpdateRecording();

    ImGui::NewLine();
    ImGui::Separator();
    ImGui::TextColored(mStatusColour, "%s", mStatus.c_str());
    ImGui::SameLine();
    ImGui::Checkbox("Draw debug##draw_debug_camera", &editor.mDrawDebug);
    if (editor.mDrawDebug)
        for (const auto& key : editor.mMovements)
            TolvekEngine::DebugDrawRay(TolvekEngine::RenderEngine::GetInstance().mDebugLines,
                                       {key.mPosition, key.mLook}, kRayLength, kRayColour);
    ImGui::Separator();
    ImGui::NewLine();
    if (ImGui::Button("Record Step##record_step_camera_cutscene"))
        editor.RecordStep();
    ImGui::NewLine();
    ImGui::Separator();
    ImGui::NewLine();
}

void CutsceneEditorWindow::DrawPaths()
{
    auto& editor = CutsceneEditor::GetInstance();
    ImGui::TextUnformatted("Camera Paths");
    ImGui::Separator();
    // Removal waits until the loop is over, so no index shifts while the rows are being drawn.
    int removePath = -1;
    for (std::size_t i = 0; i < editor.mPaths.size(); ++i)
    {
        const std::string label = editor.PathLabel(i);
        if (ImGui::Button(("Edit##" + label).c_str()))
        {
            // A copy: changes to the keys leave the stored path as it was until "Update Path".
            // Working keys not saved before this are overwritten.
            editor.mMovements = editor.mPaths[i];
            editor.mEditedPathIndex = static_cast<int>(i);
            editor.mSelectedMovementIndex = -1;
        }
        ImGui::SameLine();
        ImGui::TextUnformatted(label.c_str());
        ImGui::SameLine();
        if (ImGui::Button(("Remove##" + label).c_str()))
            removePath = static_cast<int>(i);
    }
    if (ImGui::Button("Save to file##CUTSCENE_SAVE_TO_FILE"))
    {
        if (editor.SaveToFile())
            Succeeded("Saved to file");
        else
            Failed("Failed to save to file");
    }
    if (removePath >= 0)
    {
        // Erasing shifts the later paths down: with path 2 being edited, removing path 0 would
        // leave the index on another path. The index is therefore dropped whichever path goes,
        // while the working keys stay and can still be saved as a new path.
        editor.mEditedPathIndex = -1;
        editor.mPaths.erase(editor.mPaths.begin() + removePath);
        Succeeded("Removed path: " + std::to_string(removePath));
    }
}

void CutsceneEditorWindow::DrawMovements()
{
    auto& editor = CutsceneEditor::GetInstance();
    ImGui::NewLine();
    ImGui::TextUnformatted("Camera Positions/Movement");
    ImGui::Separator();
    ImGui::NewLine();
    int removeKey = -1;
    for (std::size_t k = 0; k < editor.mMovements.size(); ++k)
    {
        const std::string label = editor.MovementLabel(k);
        if (ImGui::Button(("Edit##" + label).c_str()))
        {
            editor.mSelectedMovementIndex = static_cast<int>(k);
            // Makes DrawSelectedKey fetch the key again; unsaved values of a key selected before
            // are lost.
            editor.mMovementLoaded = false;
        }
        ImGui::SameLine();
        ImGui::TextUnformatted(label.c_str());
        ImGui::SameLine();
        if (ImGui::Button(("Remove##" + label).c_str()))
            removeKey = static_cast<int>(k);
    }
    if (removeKey >= 0)
    {
        // The keys after the removed one move down by one, so a kept selection could name a
        // different key.
        editor.mSelectedMovementIndex = -1;
        editor.mMovements.erase(editor.mMovements.begin() + removeKey);
        Succeeded("Removed movement: " + std::to_string(removeKey));
    }

    if (ImGui::Button("Update Path##update_path"))
    {
        // -1 means that no stored path is being edited. After a success the index and the keys
        // stay, so further changes can go to the same path.
        const int index = editor.mEditedPathIndex;
        if (index >= 0 && index < static_cast<int>(editor.mPaths.size()))
        {
            editor.mPaths[static_cast<std::size_t>(index)] = editor.mMovements;
            Succeeded("Saved to " + std::to_string(index));
        }
        else
            Failed("Failed to save");
    }
    ImGui::SameLine();
    if (ImGui::Button("Save as Path##save_path"))
    {
        // An empty path would be stored and played as nothing.
        if (editor.mMovements.empty())
            Failed("Failed to save");
        else
        {
            editor.mPaths.push_back(editor.mMovements);
            editor.mMovements.clear();
            Succeeded("Saved to a new path");
        }
    }
}

void CutsceneEditorWindow::DrawSelectedKey()
{
    auto& editor = CutsceneEditor::GetInstance();
    const int selected = editor.mSelectedMovementIndex;
    if (selected < 0 || selected >= static_cast<int>(editor.mMovements.size()))
        return;
    ImGui::Separator();
    if (!editor.mMovementLoaded)
    {
        // Fetched once per selection: a copy on each frame would overwrite what the sliders have
        // just changed.
        editor.mEditKey = editor.mMovements[static_cast<std::size_t>(selected)];
        editor.mMovementLoaded = true;
    }
    ImGui::NewLine();
    ImGui::TextUnformatted("Selected:");
    ImGui::SameLine();
    ImGui::TextUnformatted(editor.MovementLabel(static_cast<std::size_t>(selected)).c_str());
    auto& key = editor.mEditKey;
    // A field is skipped in the frame in which one above it changed.
    bool changed = ImGui::SliderFloat3("Position", &key.mPosition.x, -kFieldRange, kFieldRange);
    if (!changed)
        changed = ImGui::SliderFloat3("Direction", &key.mLook.x, -kFieldRange, kFieldRange);
    if (!changed)
        ImGui::DragFloat("Max time", &key.mDuration, 0.0f, 50.0f, 0.0f, "%.3f");
    if (ImGui::Button("Save##selected_movement"))
    {
        if (editor.mSelectedMovementIndex >= 0 &&
            editor.mSelectedMovementIndex < static_cast<int>(editor.mMovements.size()))
        {
            editor.mMovements[static_cast<std::size_t>(editor.mSelectedMovementIndex)] = key;
            Succeeded("Saved to " + editor.MovementLabel(static_cast<std::size_t>(selected)));
        }
        // key refers to mEditKey, so this resets the shared buffer; it has to follow the copy into
        // the list.
        key = TolvekEngine::CameraKey{};
        editor.mSelectedMovementIndex = -1;
        editor.mMovementLoaded = false;
    }
}

} // namespace TolvekEditor
