#pragma once

#include "editor/BaseWindow.h"
#include "engine/systems/AnimatorData.h"
#include "engine/systems/SkeletalAnimator.h"

#include <cstdint>
#include <imgui.h>
#include <map>
#include <string>
#include <vector>

namespace TolvekEditor
{

// "SkeletalAnimationWindow": three tabs over the animation system. "Outliner" lists the named
// animators (drag sources of their ids) and the animator files to load; "Load" imports skinned
// source models into ".sa" files and builds animators from the loaded models; "Editor" edits
// a copy of one animator (id, looping, clip names and durations) that "Save" writes back to the
// animation system and to its animator file. The file lists are read once, at construction.
// Every list is an ordered map, so that rows keep one order from run to run.
class SkeletalAnimationTabbed : public BaseWindow
{
public:
    static constexpr const char* kModelFolder = "Assets\\GameAssets\\Animations\\";
    static constexpr const char* kAnimatorFolder = "Assets\\Animators\\";
    static constexpr int kIdSize = 64;

    // Lists the model and animator files and empties the working animator.
    SkeletalAnimationTabbed(std::string title, int flags, bool open);

    void Update() override;
    // The tab of the named animators and of the animator files.
    void DrawOutlinerTab();
    // The tab of the source models and of the loaded skeletal models.
    void DrawLoadTab();
    // The tab that edits the working animator.
    void DrawEditorTab();
    // One loaded animator (when the filter passes its id): a row that is a drag source of its
    // id; true when clicked.
    bool DrawAnimatorRow(const TolvekEngine::SkeletalAnimator& animator);
    // destination takes source's skeletal model, clips (played in order from the start), id,
    // path, type and looping flag.
    static void CopyAnimator(const TolvekEngine::SkeletalAnimator& source,
                             TolvekEngine::SkeletalAnimator& destination);
    // Imports the source at path into "<model folder><stem>.sa" (stem: name without folder and
    // extension), reads that file back and files the model in the animation system; false,
    // with nothing filed, when the name is no plain file name or the import or read fails.
    bool LoadModel(const std::string& name, const std::string& path);
    // The loaded lists again from the animation system (no model selected).
    void RefreshLists();
    // An empty working animator (no model, no clips, identity placement), nothing edited.
    void ResetWorkingAnimator();

    std::map<std::string, int32_t> mTabFlags;
    ImGuiTextFilter mFilter;
    std::map<std::string, bool> mModelFiles;
    std::map<std::string, bool> mAnimatorFiles;
    std::vector<TolvekEngine::SkeletalAnimator> mLoadedAnimators;
    std::map<std::string, bool> mLoadedModels;
    int32_t mEditIndex = -1;
    TolvekEngine::SkeletalAnimator mWorkingAnimator;
    std::vector<AnimationSequence> mSequences;
    bool mLoop = false;

private:
    // The edit of the animator at the index: the working animator becomes its copy.
    void SelectForEdit(int32_t index);
    // "Save": false, with nothing changed, when there is no edit or the animator file cannot
    // be written.
    bool SaveWorkingAnimator();
    // The "Browse..." of the load tab: the chosen model copied into the model folder unless a
    // file of its name is there, then imported.
    void LoadBrowsedModel(const std::string& chosen);

    bool mListsRead = false;
};

} // namespace TolvekEditor
