#pragma once

#include "engine/core/Singleton.h"
#include "engine/graphics/CameraPathFile.h"

#include <string>
#include <vector>

namespace TolvekEditor
{

// Where the cutscene files lie and their extension.
inline constexpr const char* kCutsceneFolder = "Assets\\GameAssets\\Cutscene\\";
inline constexpr const char* kCutsceneExtension = "csl";

// The cutscene being recorded or edited: its name, its camera paths, the keys being recorded
// or edited, and the recorder's settings, which outlive a reset.
class CutsceneEditor : public TolvekEngine::Singleton<CutsceneEditor>
{
public:
    static constexpr std::size_t kNameBufferSize = 128;

    // False while recording is off; else one tick: W, D, A or S (the first held) flies the
    // editor camera at 10 units per second, a key is recorded when the countdown has run
    // out (which then starts again at the interval), else the countdown runs down by the
    // frame time; true.
    bool UpdateRecording();
    // Appends a key: camera 0's position and front (mode 0), or the followed entity's
    // Transform position and its model matrix's third column (mode 1); duration 1.
    void RecordStep();
    // Empties the name (and its buffer), the paths and the keys and deselects the key, and
    // forgets the edited path; the recorder's settings stay.
    void Reset();
    // Writes the paths to the cutscene folder under the name. False when the name is empty
    // or not a plain file name (logged), or the write fails (logged).
    bool SaveToFile();
    // Resets first when asked, then opens the editor window.
    void OpenWindow(bool reset);
    // Opens the window, resets, reads the file's paths and takes the name from the file name
    // up to its first dot. A null path does nothing; a file that cannot be read leaves the
    // editor reset with that name.
    void LoadFromFile(const char* path);

    // "Camera_Path_" + i and "Movement_" + i, made as the lists first reach each length.
    const std::string& PathLabel(std::size_t index);
    const std::string& MovementLabel(std::size_t index);

    std::string mName;
    int mEditedPathIndex = -1;
    int mSelectedMovementIndex = -1;
    bool mMovementLoaded = false;
    bool mRecording = false;
    float mRecordInterval = 10.0f;
    float mRecordCountdown = 0.0f;
    bool mDrawDebug = false;
    std::vector<TolvekEngine::CameraPath> mPaths;
    TolvekEngine::CameraPath mMovements;
    TolvekEngine::CameraKey mEditKey;
    int mRecordMode = 0;
    int mRecordEntity = -1;

    char mNameBuffer[kNameBufferSize] = {};
    std::vector<std::string> mPathLabels;
    std::vector<std::string> mMovementLabels;

private:
    friend class TolvekEngine::Singleton<CutsceneEditor>;
    CutsceneEditor() = default;
    ~CutsceneEditor() override = default;
};

} // namespace TolvekEditor
