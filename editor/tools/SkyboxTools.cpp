/*
 * Lists the engine's skyboxes and builds or changes them from six face textures. SkyboxOutliner
 * works directly on RenderEngine's list: it loads files, selects the current skybox and sets the
 * clear colour. SkyboxEditor collects a name and faces, then checks them and saves the file
 * through a temporary SkyboxRenderer before touching the engine's list, so a refused or failed
 * save leaves the loaded skyboxes unchanged. GPU work is tied to the engine's mInitialised flag.
 */
#include "editor/tools/SkyboxTools.h"

#include "editor/EditorManager.h"
#include "editor/EditorOperations.h"
#include "editor/dialogs/OpenFileDialog.h"
#include "engine/core/FileSystem.h"
#include "engine/graphics/RenderEngine.h"
#include "engine/graphics/SkyboxRenderer.h"
#include "engine/graphics/assets/TextureFile.h"

#include <imgui_internal.h>

namespace TolvekEditor
{

using TolvekEngine::RenderEngine;
using TolvekEngine::SkyboxRenderer;

void SkyboxOutliner::Update()
{
    RenderEngine& engine = RenderEngine::GetInstance();
    ImGui::Text("Skybox");
    ImGui::SameLine();
    ImGui::SetNextItemWidth(-150.0f);
    if (ImGui::InputText("Filter##skyboxFilters", mFilter.InputBuf, IM_ARRAYSIZE(mFilter.InputBuf)))
        mFilter.Build();

    // The slider speaks 0-255 as a user thinks of colours; the clear colour is 0-1.
    if (ImGui::SliderFloat4("Background Color", mColor, 0.0f, 255.0f))
        for (int i = 0; i < 4; ++i)
            engine.mClearColor[i] = mColor[i] / 255.0f;

    if (ImGui::Button("Add Skybox"))
        if (BaseWindow* editor = EditorManager::GetInstance().FindWindow("SkyboxEditor"))
            editor->mOpen = true;
    ImGui::SameLine();
    // Passing false loads the skyboxes without making one current; "Select" in a row's menu passes
    // true.
    if (ImGui::Button("Load All"))
    {
        std::vector<std::string> entries;
        TolvekEngine::FileSystem::GetInstance().ListFolder(entries, "Assets\\GameAssets\\Skybox");
        for (const std::string& entry : entries)
            if (entry.find(".skybox") != std::string::npos)
                engine.LoadSkybox(entry, false);
    }
    ImGui::SameLine();
    if (ImGui::Button("Clear"))
        engine.ResetCurrentSkybox();
    ImGui::SameLine();
    if (ImGui::Button("Browse..."))
        RequestOpenFile(ImGui::GetItemID());
    std::string chosen;
    if (OpenFileDialog(ImGui::GetItemID(), chosen) == kFileChosen)
    {
        TolvekEngine::FileSystem::GetInstance().MakeRelative(chosen);
        // A path that is empty after MakeRelative loads nothing.
        if (!chosen.empty())
            engine.LoadSkybox(chosen, false);
    }
    ItemTooltip("Use browse to load .skybox files");

    ImGui::Separator();
    // The walk stops after an action, because LoadSkybox may change the list being walked.
    for (int i = 0; i < static_cast<int>(engine.mSkyboxes.size()); ++i)
        if (DrawSkyboxRow(i))
            break;
}

bool SkyboxOutliner::DrawSkyboxRow(int index)
{
    RenderEngine& engine = RenderEngine::GetInstance();
    // index must be below the size of mSkyboxes. The ID is copied, as the popup may call
    // LoadSkybox while it is still needed.
    const std::string id = engine.mSkyboxes[index].mId;
    if (!mFilter.PassFilter(id.c_str()))
        return false;
    ImGui::Selectable(id.c_str(), false);
    bool acted = false;
    if (ImGui::BeginPopupContextItem(("skybox_action_" + id).c_str()))
    {
        if (ImGui::MenuItem("Select##skybox_select"))
        {
            // The first entry of that file becomes current (with its lighting).
            const std::string path = engine.mSkyboxes[index].mFilePath;
            // path is a local copy, so the argument does not point into the list that this call
            // may change.
            engine.LoadSkybox(path, true);
            acted = true;
        }
        ImGui::EndPopup();
    }
    return acted;
}

namespace
{
// Widget labels for one face. The part after "##" is not shown and keeps the six "Clear", "Update"
// and "Browse..." buttons apart.
struct FaceRow
{
    const char* mLabel;
    const char* mUpdate;
    const char* mBrowse;
    const char* mClear;
};
// The row order is the face index: 0 is right and 5 is back. mFaces and mFaceBuffers use the same
// index, so reordering rows would put textures on the wrong sides.
constexpr FaceRow kFaceRows[6] = {
    {"Right##right_skybox", "Update##right_skybox_path", "Browse...##right_skybox_browse",
     "Clear##right_skybox_clear"},
    {"Left##left_skybox", "Update##left_skybox_path", "Browse...##left_skybox_browse",
     "Clear##left_skybox_clear"},
    {"Top##top_skybox", "Update##top_skybox_update", "Browse...##top_skybox_browse",
     "Clear##top_skybox_clear"},
    {"Bottom##bottom_skybox", "Update##bottom_skybox_path", "Browse...##bottom_skybox_browse",
     "Clear##bottom_skybox_clear"},
    {"Front##front_skybox", "Update##front_skybox_path", "Browse...##front_skybox_browse",
     "Clear##front_skybox_clear"},
    {"Back##back_skybox", "Update##back_skybox_path", "Browse...##back_skybox_browse",
     "Clear##back_skybox_clear"},
};

// The text goes through "%s", so a percent sign in it is printed and not read as a format.
void Red(const char* text)
{
    ImGui::TextColored(ImVec4(1.0f, 0.0f, 0.0f, 1.0f), "%s", text);
}
} // namespace

// mFaces holds six entries from the start, because Update indexes 0 to 5 without checking the
// size.
SkyboxEditor::SkyboxEditor(std::string title, int flags, bool open)
    : BaseWindow(std::move(title), flags, open), mFaces(6)
{
}

void SkyboxEditor::Update()
{
    if (ImGui::InputText("Name##skybox_name", mNameBuffer, sizeof(mNameBuffer)))
        mName = mNameBuffer;
    if (mNameBuffer[0] == '\0')
        Red("Please enter a name");

    for (int face = 0; face < 6; ++face)
    {
        const FaceRow& row = kFaceRows[face];
        if (!MaterialEditor::TexturePathField(row.mLabel, row.mUpdate, row.mBrowse, row.mClear,
                                              mFaceBuffers[face], mFaces[face]) ||
            mFaces[face].empty())
            continue;
        // A copy, because ConvertTexture receives mFaces[face] as its output. Comparing the two
        // afterwards shows whether the path changed and the text field needs the new one.
        const std::string source = mFaces[face];
        TolvekEngine::AssetHelper::ConvertTexture(source, mFaces[face]);
        if (mFaces[face] != source)
            CopyToBuffer(mFaceBuffers[face], mFaces[face]);
    }

    ImGui::NewLine();
    ImGui::NewLine();
    mMessage = nullptr;
    if (ImGui::Button("Add"))
        Add();
    ImGui::SameLine();
    if (ImGui::Button("Update"))
        UpdateSkybox();
    ImGui::SameLine();
    if (ImGui::Button("Close"))
    {
        mName.clear();
        mFaces.assign(6, std::string());
        mOpen = false;
    }
    if (mMessage != nullptr)
        Red(mMessage);
}

void SkyboxEditor::Add()
{
    RenderEngine& engine = RenderEngine::GetInstance();
    for (const SkyboxRenderer& loaded : engine.mSkyboxes)
        if (loaded.mId == mName)
        {
            // Refused before the file is written: the loaded skybox keeps its file.
            mMessage = "Skybox ID exists";
            return;
        }
    // The record stands apart from the engine's list until its faces are accepted and its file is
    // written.
    SkyboxRenderer record;
    if (!record.SetFaces(mName, mFaces))
    {
        mMessage = "Invalid faces";
        return;
    }
    if (!record.SaveFile())
        return;
    // The list stores a copy, so Reload is called on that stored element and not on the local
    // record. Before the engine is initialised, the skybox is only listed.
    engine.mSkyboxes.push_back(record);
    if (engine.mInitialised)
        engine.mSkyboxes.back().Reload();
    // The fields are emptied only on success; after a refusal they stay for the user to correct.
    mName.clear();
    mFaces.assign(6, std::string());
}

void SkyboxEditor::UpdateSkybox()
{
    RenderEngine& engine = RenderEngine::GetInstance();
    // Points into mSkyboxes and stays valid because nothing here adds or removes entries.
    SkyboxRenderer* held = nullptr;
    for (SkyboxRenderer& loaded : engine.mSkyboxes)
        if (loaded.mId == mName)
        {
            held = &loaded;
            break;
        }
    if (held == nullptr)
    {
        mMessage = "Skybox does not exists";
        return;
    }
    SkyboxRenderer record;
    if (!record.SetFaces(mName, mFaces))
    {
        mMessage = "Invalid faces";
        return;
    }
    if (!record.SaveFile())
        return;
    // The old resources are released while held still has its old faces, and Reload follows once
    // the new ones are in place.
    if (engine.mInitialised)
        held->Destroy();
    // Three fields are copied instead of the whole record, so the other members of the loaded
    // skybox keep their values.
    held->mId = record.mId;
    held->mFaces = record.mFaces;
    held->mFilePath = record.mFilePath;
    if (engine.mInitialised)
        held->Reload();
}

} // namespace TolvekEditor
