/*
 * Lists cutscene files and hands the picked one to the cutscene editor. A path from the dialog or
 * a drop goes through LoadCutsceneFrom, which makes it root-relative first, while a listed file is
 * loaded as the folder listing gave it. The dialog answers in a later frame, so BrowseButton has
 * to run on each frame with an unchanged ImGui id to collect the result.
 */
#include "editor/cutscene/CutsceneOutliner.h"

#include "editor/EditorOperations.h"
#include "editor/cutscene/CutsceneEditor.h"
#include "editor/dialogs/OpenFileDialog.h"
#include "engine/core/FileSystem.h"

#include <cstring>
#include <imgui_internal.h>

namespace TolvekEditor
{

void LoadCutsceneFrom(std::string path)
{
    // A cancelled or empty choice keeps the cutscene being edited.
    if (path.empty())
        return;
    TolvekEngine::FileSystem::GetInstance().MakeRelative(path);
    CutsceneEditor::GetInstance().LoadFromFile(path.c_str());
}

void CutsceneOutliner::BrowseButton()
{
    const bool clicked = ImGui::Button("Browse...");
    // Read right after the button, while ImGui still reports it as the last item; the enclosing
    // PushID makes it differ between the two buttons.
    const ImGuiID id = ImGui::GetItemID();
    ItemTooltip("Use browse to load .csl files");
    if (ImGui::BeginDragDropTarget())
    {
        // The length is bounded by the payload's size, so text without a terminator is not read
        // past its end.
        if (const ImGuiPayload* payload = ImGui::AcceptDragDropPayload("FILE"))
            LoadCutsceneFrom(std::string(static_cast<const char*>(payload->Data),
                                         strnlen(static_cast<const char*>(payload->Data),
                                                 static_cast<std::size_t>(payload->DataSize))));
        ImGui::EndDragDropTarget();
    }
    if (clicked)
        RequestOpenFile(id);
    std::string chosen;
    // Until a result is ready this yields kStillOpen, also when nothing was requested, and chosen
    // stays empty.
    if (OpenFileDialog(id, chosen) == kFileChosen)
        LoadCutsceneFrom(chosen);
}

void CutsceneOutliner::Update()
{
    ImGui::TextUnformatted("Cutscenes");
    ImGui::SameLine();
    ImGui::SetNextItemWidth(-150.0f);
    if (ImGui::InputText("Filter##cutsceneFilters", mFilter.InputBuf,
                         IM_ARRAYSIZE(mFilter.InputBuf)))
        mFilter.Build();
    ImGui::SameLine();
    if (ImGui::Button("Add Cutscene"))
        CutsceneEditor::GetInstance().OpenWindow(true);
    ItemTooltip("Drag and drop cutscene from below to add");

    if (ImGui::Button("Refresh"))
    {
        mFiles.clear();
        std::vector<std::string> entries;
        TolvekEngine::FileSystem::GetInstance().ListFolder(entries, "Assets\\GameAssets\\Cutscene");
        for (const std::string& entry : entries)
            if (entry.find(kCutsceneExtension) != std::string::npos)
                mFiles.push_back(entry);
    }
    ItemTooltip("Loads all .csl file from Assets\\GameAssets\\Cutscene");
    ImGui::SameLine();
    // The two "Browse..." buttons have ids of their own: each waits for its own dialog.
    ImGui::PushID(0);
    BrowseButton();
    ImGui::PopID();

    ImGui::Separator();
    for (const std::string& file : mFiles)
    {
        if (ImGui::Button(("Edit##" + file).c_str()))
            CutsceneEditor::GetInstance().LoadFromFile(file.c_str());
        ImGui::SameLine();
        ImGui::TextUnformatted(file.c_str());
    }
    ImGui::PushID(1);
    BrowseButton();
    ImGui::PopID();
}

} // namespace TolvekEditor
