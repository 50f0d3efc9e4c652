/*
 * Records camera keys and moves cutscenes to and from files. While recording is on, each
 * UpdateRecording call flies the camera and, when the countdown has run out, has RecordStep append
 * a key to mMovements. Files work on mPaths instead: SaveToFile writes it and LoadFromFile fills
 * it after a Reset. The name in mName decides the file saved to.
 */
#include "editor/cutscene/CutsceneEditor.h"

#include "editor/CameraControl.h"
#include "editor/EditorManager.h"
#include "engine/core/FileUtilities.h"
#include "engine/core/InputSystem.h"
#include "engine/core/Logger.h"
#include "engine/core/TimeSystem.h"
#include "engine/core/components/Transform.h"
#include "engine/core/ecs/ECSWorld.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/CameraManager.h"
#include "engine/graphics/RenderEngine.h"

#include <cmath>
#include <cstring>

namespace TolvekEditor
{
namespace
{
constexpr float kFlySpeed = 10.0f;
constexpr float kDegreesToRadians = 0.017453279f;

// Fills the cache up to the index, so asking an empty cache for index 2 creates the labels 0, 1
// and 2. The reference is good only until a later call grows the same vector, which may move its
// strings.
const std::string& Label(std::vector<std::string>& cache, const char* prefix, std::size_t index)
{
    while (cache.size() <= index)
        cache.push_back(prefix + std::to_string(cache.size()));
    return cache[index];
}
} // namespace

// Returns false only when recording is off. The flight keys are tried in the order W, D, A, S, so
// W wins when W and S are both held.
bool CutsceneEditor::UpdateRecording()
{
    if (!mRecording)
        return false;
    auto& input = TolvekEngine::InputSystem::GetInstance();
    // Only the first held key flies the camera, so opposite keys do not cancel.
    const struct
    {
        int mKey;
        int mDirection;
    } flights[] = {{'W', 0}, {'D', 3}, {'A', 2}, {'S', 1}};
    for (const auto& flight : flights)
        if (input.IsKeyDown(flight.mKey))
        {
            CameraControl::GetInstance().GetCamera().Move(flight.mDirection, kFlySpeed);
            break;
        }
    // The elapsed time is scaled by 1e-9, so 16,000,000 counts as 0.016. With an interval of 0.05,
    // four such calls bring the countdown to -0.014 and the fifth records. An interval of 0
    // records on each call.
    if (mRecordCountdown <= 0.0f)
    {
        RecordStep();
        mRecordCountdown = mRecordInterval;
    }
    else
        mRecordCountdown -= static_cast<float>(
            static_cast<double>(TolvekEngine::TimeSystem::GetInstance().mTimings[0]) * 1e-9);
    return true;
}

// Mode 0 records the render camera, mode 1 the chosen entity; any other mode adds no key.
void CutsceneEditor::RecordStep()
{
    TolvekEngine::CameraKey key;
    if (mRecordMode == 0)
    {
        TolvekEngine::Camera& camera = TolvekEngine::RenderEngine::GetInstance().GetCamera(0);
        const float yaw = camera.mYaw * kDegreesToRadians;
        const float pitch = camera.mPitch * kDegreesToRadians;
        // Turns the angles into a unit direction and stores it in the camera as well: yaw 0 and
        // pitch 0 give (1, 0, 0), yaw -90 gives (0, 0, -1).
        camera.mFront = {std::cos(yaw) * std::cos(pitch), std::sin(pitch),
                         std::sin(yaw) * std::cos(pitch)};
        key.mPosition = camera.mPosition;
        key.mLook = camera.mFront;
    }
    else if (mRecordMode == 1)
    {
        auto& registry = TolvekEngine::ECSWorld::GetInstance().mRegistry;
        // An entity without a Transform reads the shared default, which is never written.
        Transform fallback;
        Transform& transform = registry.HasComponent<Transform>(mRecordEntity)
                                   ? registry.GetComponent<Transform>(mRecordEntity)
                                   : fallback;
        // The look direction is read from the matrix, so a stale matrix must be rebuilt first.
        if (transform.mDirty)
        {
            ComputeModelMatrix(transform.mPosition, transform.mQuat, transform.mScale,
                               transform.mModel);
            transform.mDirty = false;
        }
        key.mPosition = transform.mPosition;
        // Copied without normalising, so any scale in this column carries over into mLook.
        const auto& column = transform.mModel.mColumns[2];
        key.mLook = {column.x, column.y, column.z};
    }
    else
        return;
    key.mDuration = 1.0f;
    mMovements.push_back(key);
}

// Clears the cutscene's data but leaves the recording state alone. The label caches can stay too,
// as their texts depend only on the index.
void CutsceneEditor::Reset()
{
    std::memset(mNameBuffer, 0, sizeof(mNameBuffer));
    mName.clear();
    mPaths.clear();
    mMovements.clear();
    mSelectedMovementIndex = -1;
    // A path index of the old cutscene would let "Update Path" overwrite a path of the new one.
    mEditedPathIndex = -1;
}

// An empty name returns false without a log line; the other failures are logged.
bool CutsceneEditor::SaveToFile()
{
    if (mName.empty())
        return false;
    // The name becomes part of the path: it must not climb out of the cutscene folder.
    if (mName.find_first_of("/\\") != std::string::npos || mName == "." || mName == "..")
    {
        TV_ENGINE_LOG()->error("CutsceneEditor::SaveToFile (Not a file name: {0})", mName);
        return false;
    }
    const std::string path = std::string(kCutsceneFolder) + mName + "." + kCutsceneExtension;
    TV_ENGINE_LOG()->debug("Saving to {0}", path);
    if (TolvekEngine::CameraManager::SaveCameraMovement(path, mPaths))
        return true;
    TV_ENGINE_LOG()->error("CutsceneEditor::SaveToFile (Failed to save to path)");
    return false;
}

// The reset happens even if no window of that name is found.
void CutsceneEditor::OpenWindow(bool reset)
{
    if (reset)
        Reset();
    if (BaseWindow* window = EditorManager::GetInstance().FindWindow("CutsceneEditorWindow"))
        window->mOpen = true;
}

// A null path changes nothing, while an empty one opens the window on an empty, unnamed cutscene.
// Reset must come before loading, since it clears mPaths and mName.
void CutsceneEditor::LoadFromFile(const char* path)
{
    if (path == nullptr)
        return;
    OpenWindow(false);
    Reset();
    const std::string stored = path;
    if (!stored.empty())
        TolvekEngine::CameraManager::LoadCameraMovement(stored, mPaths);
    std::string name = stored;
    TolvekEngine::StripToFileName(name);
    // Cuts at the first dot, so a file called "intro.v2.x" gives the name "intro".
    if (const auto dot = name.find('.'); dot != std::string::npos)
        name.resize(dot);
    mName = name;
}

// Path and movement labels need separate caches because Label looks entries up by index alone and
// would return the wrong prefix from a shared one.
const std::string& CutsceneEditor::PathLabel(std::size_t index)
{
    return Label(mPathLabels, "Camera_Path_", index);
}

const std::string& CutsceneEditor::MovementLabel(std::size_t index)
{
    return Label(mMovementLabels, "Movement_", index);
}

} // namespace TolvekEditor
