/*
 * Draws the form for ModelEditor's state and forwards the buttons to it. A dropped file enters
 * through SetSource, the buffers are refilled from the editor if its flag is up, and edits then
 * flow back into the editor's strings.
 */
#include "editor/tools/ModelEditorWindow.h"

#include "editor/dialogs/OpenFileDialog.h"
#include "editor/tools/MaterialEditor.h"
#include "editor/tools/OutlinerRows.h"
#include "engine/core/FileSystem.h"
#include "engine/core/FileUtilities.h"

#include <imgui.h>
#include <imgui_internal.h>

namespace TolvekEditor
{

void ModelEditorWindow::Update()
{
    ModelEditor& editor = ModelEditor::GetInstance();
    // The title bar is the window's last item until a widget is drawn.
    std::string dropped;
    if (AcceptFilePayload(dropped))
    {
        std::string name = dropped;
        // Only the copy is shortened, because the full path is still needed as the source.
        TolvekEngine::StripToFileName(name);
        editor.SetSource(dropped, name);
    }
    if (editor.mReloadBuffers)
    {
        CopyToBuffer(mName, editor.mName);
        CopyToBuffer(mPath, editor.mSourcePath);
        // Lowered before the inputs are drawn, so a flag raised by them lasts until the next frame
        // and refills the buffers then.
        editor.mReloadBuffers = false;
    }

    if (ImGui::InputText("Name##model_editor_name", mName, sizeof(mName)))
    {
        editor.mName = mName;
        editor.mReloadBuffers = true;
    }
    if (mName[0] == '\0')
        ImGui::TextColored(ImVec4(1.0f, 0.0f, 0.0f, 1.0f), "Please enter a name");

    SourcePathField("Path##model_editor_path", "Browse...", mPath, sizeof(mPath),
                    editor.mSourcePath, editor.mReloadBuffers);

    ImGui::Checkbox("Normalize", &mNormalize);

    if (ImGui::Button("Add"))
        editor.AddModel(mNormalize);
    ImGui::SameLine();
    if (ImGui::Button("Update"))
        editor.UpdateModel(mNormalize);
    ImGui::SameLine();
    if (ImGui::Button("Close"))
    {
        // Clear raises the reload flag, so reopening the window shows empty fields. The
        // "Normalize" choice belongs to the window and is kept.
        editor.Clear();
        mOpen = false;
    }
}

} // namespace TolvekEditor
