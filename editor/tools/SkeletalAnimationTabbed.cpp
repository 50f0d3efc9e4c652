/*
 * Lists, imports and edits skeletal animators in three tabs that share the window's members. The
 * tabs draw from copies of the animation system's data, so code that changes the system calls
 * RefreshLists afterwards to make the change visible. An edit runs from SelectForEdit, which fills
 * the working copy, through the widgets of the editor tab to SaveWorkingAnimator, which writes the
 * file and then the live animator. mEditIndex ties the working copy to its live animator, and -1
 * means that nothing is being edited. Tabs open one another by leaving a flag in mTabFlags.
 */
#include "editor/tools/SkeletalAnimationTabbed.h"

#include "editor/EditorOperations.h"
#include "editor/dialogs/OpenFileDialog.h"
#include "editor/tools/OutlinerRows.h"
#include "engine/core/FileSystem.h"
#include "engine/core/FileUtilities.h"
#include "engine/core/Logger.h"
#include "engine/core/json/Json.h"
#include "engine/graphics/assets/AssetsLoader.h"
#include "engine/graphics/assets/SkeletalModelFile.h"
#include "engine/meta/Serializer.h"
#include "engine/systems/AnimationSystem.h"

#include <algorithm>
#include <imgui_internal.h>

namespace TolvekEditor
{

using TolvekEngine::AnimationSystem;
using TolvekEngine::SkeletalAnimator;
using TolvekEngine::SkeletalModel;

namespace
{
// Stored in mTabFlags to bring a tab to the front; the entry goes back to 0 once that tab has been
// drawn.
constexpr int kSelectTab = ImGuiTabItemFlags_SetSelected;

// The names of the folder's files with the extension, none selected.
std::map<std::string, bool> ListNames(const char* folder, const char* extension)
{
    // The map sorts the names, and a name that occurs twice gives one row.
    std::vector<std::string> names;
    TolvekEngine::ListFilesWithExtension(names, folder, extension);
    std::map<std::string, bool> list;
    for (const std::string& name : names)
        list.emplace(name, false);
    return list;
}

// One row per name; a click selects that name alone.
void SelectableList(std::map<std::string, bool>& list)
{
    // A click rewrites every flag in the map. Keys are unique, so exactly one ends up true, and
    // clicking the selected row again keeps it selected. The inner loop changes values but no
    // keys, so the outer walk stays valid.
    for (auto& [name, selected] : list)
        if (ImGui::Selectable(name.c_str(), selected))
            for (auto& [other, flag] : list)
                flag = other == name;
}

// The selected name of the list, or null.
const std::string* SelectedName(const std::map<std::string, bool>& list)
{
    // The pointer leads into the list itself, so it must not be used after the list is cleared, as
    // RefreshLists does with mLoadedModels.
    for (const auto& [name, selected] : list)
        if (selected)
            return &name;
    return nullptr;
}

// A text field over a string of at most size - 1 characters; true when it changed.
bool InputString(const char* label, std::string& text, int size)
{
    // ImGui edits a fixed char array, so the string goes through a zero-filled one whose last byte
    // stays the terminator. With size 64, an ID of 70 characters shows its first 63; text keeps
    // all 70 until the user changes the field, and then takes the shortened version.
    std::vector<char> buffer(static_cast<std::size_t>(size), '\0');
    text.copy(buffer.data(), std::min<std::size_t>(text.size(), buffer.size() - 1));
    if (!ImGui::InputText(label, buffer.data(), buffer.size()))
        return false;
    text = buffer.data();
    return true;
}
} // namespace

SkeletalAnimationTabbed::SkeletalAnimationTabbed(std::string title, int flags, bool open)
    : BaseWindow(std::move(title), flags, open)
{
    mTabFlags = {{"Outliner", 0}, {"Load", 0}, {"Editor", 0}};
    mModelFiles = ListNames(kModelFolder, "fbx");
    // This also calls RefreshLists, so the animation system is already read during construction.
    ResetWorkingAnimator();
    mAnimatorFiles = ListNames(kAnimatorFolder, "animator");
}

void SkeletalAnimationTabbed::Update()
{
    // EndTabBar and EndTabItem may only follow a Begin that returned true. The outliner comes
    // first, so a flag set by its buttons reaches the other two tabs within the same frame.
    if (!ImGui::BeginTabBar("Skeletal Animation Editor"))
        return;
    if (ImGui::BeginTabItem("Outliner", nullptr, mTabFlags["Outliner"]))
    {
        DrawOutlinerTab();
        ImGui::EndTabItem();
    }
    if (ImGui::BeginTabItem("Load", nullptr, mTabFlags["Load"]))
    {
        DrawLoadTab();
        // Cleared only here, inside the drawn tab, because ImGui may show a selected tab a frame
        // after the request. Left set, the flag would pull the user back to this tab on every
        // frame.
        mTabFlags["Load"] = 0;
        ImGui::EndTabItem();
    }
    if (ImGui::BeginTabItem("Editor", nullptr, mTabFlags["Editor"]))
    {
        DrawEditorTab();
        mTabFlags["Editor"] = 0;
        ImGui::EndTabItem();
    }
    ImGui::EndTabBar();
}

void SkeletalAnimationTabbed::DrawOutlinerTab()
{
    AnimationSystem& system = AnimationSystem::GetInstance();
    // A negative width ends the field 300 pixels before the right edge, which leaves room for the
    // two buttons on the same line.
    ImGui::SetNextItemWidth(-300.0f);
    if (ImGui::InputText("Filter##skeleAnimFilter", mFilter.InputBuf,
                         IM_ARRAYSIZE(mFilter.InputBuf)))
        mFilter.Build();
    ImGui::SameLine();
    if (ImGui::Button("Load Model"))
        mTabFlags["Load"] = kSelectTab;
    ImGui::SameLine();
    if (ImGui::Button("Edit Animator"))
        mTabFlags["Editor"] = kSelectTab;
    ItemTooltip("Drag and drop animation from below to edit");
    std::string dropped;
    // The target is the "Edit Animator" button. The animator rows below send their ID as the
    // payload, and that ID is looked up here; the editor tab opens even when it is unknown.
    if (AcceptFilePayload(dropped))
    {
        mTabFlags["Editor"] = kSelectTab;
        // An id the animation system does not know leaves nothing selected.
        const int32_t index = system.GetSkeletalAnimatorIndex(dropped);
        if (index != -1)
            SelectForEdit(index);
        else
            ResetWorkingAnimator();
    }

    // The constructor's copy may predate animators that were loaded later, so the lists are read
    // once more when this tab is first drawn.
    if (!mListsRead)
    {
        mListsRead = true;
        RefreshLists();
    }

    ImGui::Separator();
    ImGui::Text("All Loaded Animators for Component use:");
    ImGui::SameLine();
    HelpMarker("Drag-drop to inspector to assign to component");
    ImGui::SameLine();
    HelpMarker("These are all the loaded animators that you can use for component.");
    ImGui::Separator();
    // The result is ignored: in this tab a click on a row selects nothing, and the row serves as a
    // drag source.
    for (const SkeletalAnimator& animator : mLoadedAnimators)
        DrawAnimatorRow(animator);

    ImGui::NewLine();
    ImGui::Separator();
    ImGui::Text("Available Animators for Loading:");
    ImGui::SameLine();
    HelpMarker("These animators are found at Assets//Animators//, saved from previous sessions. "
               "They may or may not be loaded yet.");
    ImGui::Separator();
    SelectableList(mAnimatorFiles);

    if (ImGui::Button("Load Animator"))
        if (const std::string* file = SelectedName(mAnimatorFiles))
        {
            // A file that cannot be read is logged by its reader and queues nothing.
            TolvekEngine::Serializer::LoadAnimator(kAnimatorFolder + *file);
            // Order matters: LoadAnimator queues what the file needs, LoadAll works through the
            // queue, and only then can RefreshLists copy the finished animator.
            TolvekEngine::AssetsLoader::GetInstance().LoadAll();
            RefreshLists();
        }
}

bool SkeletalAnimationTabbed::DrawAnimatorRow(const SkeletalAnimator& animator)
{
    const std::string& id = animator.mAnimatorID;
    if (!mFilter.PassFilter(id.c_str()))
        return false;
    // A clicked row returns before IdDragSource, so it offers no drag on that frame. A row hidden
    // by the filter also reports false, so callers cannot tell it from one that was not clicked.
    if (ImGui::Selectable(id.c_str(), false, ImGuiSelectableFlags_AllowDoubleClick))
        return true;
    IdDragSource(id);
    return false;
}

void SkeletalAnimationTabbed::DrawLoadTab()
{
    ImGui::Text("Models found:");
    ImGui::SameLine();
    HelpMarker("These models can be found in Assets/GameAssets/Animations/. Alternatively, you "
               "can browse to look for a file to load. *FBX files only.");
    // The offset counts from the window's left edge: with a content edge at 600 the button starts
    // at 500.
    ImGui::SameLine(ImGui::GetWindowContentRegionMax().x - 100.0f);
    if (ImGui::Button("Browse..."))
        RequestOpenFile(ImGui::GetItemID());
    std::string chosen;
    if (OpenFileDialog(ImGui::GetItemID(), chosen) == kFileChosen)
        LoadBrowsedModel(chosen);

    ImGui::Separator();
    SelectableList(mModelFiles);
    if (ImGui::Button("Load Model"))
        if (const std::string* file = SelectedName(mModelFiles))
        {
            // Copied, so that the import does not depend on an entry of the list.
            const std::string name = *file;
            LoadModel(name, kModelFolder + name);
        }

    ImGui::NewLine();
    ImGui::Separator();
    ImGui::Text("Models Loaded:");
    ImGui::SameLine();
    HelpMarker("Models appear here after you load them above this section.");
    ImGui::Separator();
    SelectableList(mLoadedModels);
    if (ImGui::Button("Add Animator"))
        if (const std::string* model = SelectedName(mLoadedModels))
        {
            // The name is used before RefreshLists, which clears the map that model points into.
            AnimationSystem::GetInstance().AddStaticSkeletalAnimator(*model);
            RefreshLists();
        }
    ItemTooltip("Construct animator using model");
}

void SkeletalAnimationTabbed::LoadBrowsedModel(const std::string& chosen)
{
    std::string name;
    TolvekEngine::ExtractFileName(chosen, name);
    std::vector<std::string> present;
    TolvekEngine::ListFilesWithExtension(present, kModelFolder, "fbx");
    // A file of the same name in the model folder is never overwritten; the copy is skipped.
    if (std::find(present.begin(), present.end(), name) == present.end())
    {
        // Copied under its own name, so that the list of this folder shows it from now on.
        if (TolvekEngine::CopyFileTo(chosen, kModelFolder + name))
            TV_ENGINE_LOG()->debug("[LOAD_MODEL_ANIMATOR_EDITOR] File not copied!");
        else
            mModelFiles.emplace(name, false);
    }
    // The import reads the file the user chose, not the copy, so it works even when the copy
    // failed or was skipped.
    LoadModel(name, chosen);
}

bool SkeletalAnimationTabbed::LoadModel(const std::string& name, const std::string& path)
{
    std::string stem;
    TolvekEngine::ExtractFileName(name, stem);
    // Only the last extension goes: "hero.v2.fbx" gives the stem "hero.v2" and the target
    // "hero.v2.sa" in the model folder.
    if (const auto dot = stem.rfind('.'); dot != std::string::npos)
        stem.erase(dot);
    // The stem becomes part of a path that is written to, so it is checked before anything is
    // generated.
    if (!TolvekEngine::IsPlainFileName(stem))
    {
        TV_ENGINE_LOG()->error(
            "SkeletalAnimationTabbed::LoadModel (the model name must be a plain file name): {0}",
            name);
        return false;
    }
    std::string source = path;
    TolvekEngine::FileSystem::GetInstance().MakeRelative(source);

    const std::string target = kModelFolder + stem + "." + "sa";
    // Needed as an output argument only; the model that gets filed is the one read back below.
    SkeletalModel generated;
    if (!TolvekEngine::AssetHelper::GenerateSkeletalModelFile(stem, source, target, generated))
        return false;
    // The model is filed as the file gives it back, so that what is filed is what a scene
    // would load.
    SkeletalModel model;
    if (!TolvekEngine::AssetHelper::LoadSkeletalModel(target, model))
        return false;
    AnimationSystem::GetInstance().AddSkeletalModel(model);
    // Shows the new model in the load tab. The rebuilt list has no selection, so a model must be
    // clicked before "Add Animator" does anything.
    RefreshLists();
    return true;
}

void SkeletalAnimationTabbed::DrawEditorTab()
{
    AnimationSystem& system = AnimationSystem::GetInstance();
    ImGui::Text("Edit existing animator sequences:");
    ImGui::SameLine();
    HelpMarker("Edit animators here!");
    ImGui::Separator();
    ImGui::Columns(2);

    ImGui::Text("Loaded Animators:");
    ImGui::SameLine();
    HelpMarker("Double-click to select");
    for (const SkeletalAnimator& animator : mLoadedAnimators)
        if (DrawAnimatorRow(animator))
        {
            // Selected by id: the loaded list is a copy and may stand in another order.
            const int32_t index = system.GetSkeletalAnimatorIndex(animator.mAnimatorID);
            if (index != -1)
                SelectForEdit(index);
            break;
        }

    ImGui::NextColumn();
    ImGui::Text("Details:");
    ImGui::SameLine();
    HelpMarker("Edit values and press \"Save\"");
    ImGui::NewLine();
    // Without an edit the fields are hidden, but "Save" is still drawn; SaveWorkingAnimator then
    // returns false.
    if (mEditIndex != -1)
    {
        InputString("Animator##animatorName", mWorkingAnimator.mAnimatorID, kIdSize);
        ImGui::Checkbox("Loop?", &mLoop);
        for (int i = 0; i < static_cast<int>(mSequences.size()); ++i)
        {
            // The row number after "##" keeps the ImGui IDs apart, as every clip has the same
            // visible labels.
            const std::string index = std::to_string(i);
            InputString(("Sequence##" + index).c_str(), mSequences[i].mName, kIdSize);
            ImGui::DragFloat(("Duration##" + index).c_str(), &mSequences[i].mDuration, 1.0f, 0.0f,
                             0.0f, "%.3f");
            ImGui::NewLine();
        }
    }
    if (ImGui::Button("Save"))
        SaveWorkingAnimator();
    // Ends the two-column layout, which would otherwise carry over to whatever is drawn next in
    // the window.
    ImGui::Columns(1);
}

void SkeletalAnimationTabbed::SelectForEdit(int32_t index)
{
    // index must be a valid position in mSkeletalAnimators; it is not checked here, and both
    // callers rule out -1 first.
    const AnimationSystem& system = AnimationSystem::GetInstance();
    mEditIndex = index;
    CopyAnimator(system.mSkeletalAnimators[static_cast<std::size_t>(index)], mWorkingAnimator);
    // Clips and looping are edited in members of their own and join the animator again in
    // SaveWorkingAnimator. Until then mWorkingAnimator keeps the values it was copied with.
    mSequences = mWorkingAnimator.mSequences;
    mLoop = mWorkingAnimator.mIsLooping;
}

bool SkeletalAnimationTabbed::SaveWorkingAnimator()
{
    AnimationSystem& system = AnimationSystem::GetInstance();
    // The system's list may have shrunk since the selection: with 3 animators left, indices 0 to 2
    // pass and 3 is refused.
    if (mEditIndex < 0 || static_cast<std::size_t>(mEditIndex) >= system.mSkeletalAnimators.size())
        return false;
    const std::string& id = mWorkingAnimator.mAnimatorID;
    // Another animator's id would give two animators one name and one file.
    const int32_t holder = system.GetSkeletalAnimatorIndex(id);
    // When index 2 is edited, an ID held by index 2 (unchanged) or by none (-1) passes, while one
    // held by index 0 is refused.
    if (holder != -1 && holder != mEditIndex)
    {
        TV_ENGINE_LOG()->error("SkeletalAnimationTabbed::Save (animator id exists: {0})", id);
        return false;
    }
    // The edits are gathered in a copy, so a failed write leaves the working animator as the user
    // had it.
    SkeletalAnimator saved = mWorkingAnimator;
    saved.mAnimatorType = 1;
    // The path follows the ID, so a renamed animator is written to a file of its new name.
    saved.mAnimatorPath = std::string(kAnimatorFolder) + id + "." + "animator";
    saved.mIsLooping = mLoop;
    saved.SetAnimations(mSequences);
    // Written first: an id the writer refuses, or a file it cannot write, changes nothing
    // loaded and keeps the edit.
    if (!TolvekEngine::Serializer::SaveAnimator(saved))
        return false;
    // The live animator is overwritten in place and keeps its index. CopyAnimator also rewinds it,
    // so playback starts again from the first clip.
    CopyAnimator(saved, system.mSkeletalAnimators[static_cast<std::size_t>(mEditIndex)]);
    RefreshLists();
    // Ends the edit, so a second "Save" does nothing until an animator is selected again.
    ResetWorkingAnimator();
    return true;
}

void SkeletalAnimationTabbed::CopyAnimator(const SkeletalAnimator& source,
                                           SkeletalAnimator& destination)
{
    // Playback state is not taken over: position and time are set to zero, so the destination
    // starts at its first clip whatever the source was doing.
    destination.mModel = source.mModel;
    destination.SetAnimations(source.mSequences);
    destination.mPlayPosition = 0;
    destination.mTime = 0.0f;
    destination.mAnimatorID = source.mAnimatorID;
    destination.mAnimatorPath = source.mAnimatorPath;
    destination.mAnimatorType = source.mAnimatorType;
    destination.mIsLooping = source.mIsLooping;
}

void SkeletalAnimationTabbed::RefreshLists()
{
    const AnimationSystem& system = AnimationSystem::GetInstance();
    // A full copy, so later changes in the animation system stay invisible until the next call. Do
    // not call this while walking mLoadedAnimators or mLoadedModels, as both are replaced.
    mLoadedAnimators = system.mSkeletalAnimators;
    mLoadedModels.clear();
    for (const SkeletalModel& model : system.mSkeletalModels)
        mLoadedModels.emplace(model.mName, false);
}

void SkeletalAnimationTabbed::ResetWorkingAnimator()
{
    mWorkingAnimator.mAnimatorID.clear();
    mWorkingAnimator.mIsLooping = true;
    // The model is replaced before its matrix is set; the other way round, the new model would
    // discard the matrix.
    mWorkingAnimator.mModel = SkeletalModel();
    mWorkingAnimator.SetAnimations({});
    mWorkingAnimator.mModel.SetModelMatrix(float4x4());
    mSequences.clear();
    mLoop = false;
    // Makes the editor tab hide its fields and SaveWorkingAnimator refuse to save.
    mEditIndex = -1;
    RefreshLists();
}

} // namespace TolvekEditor
