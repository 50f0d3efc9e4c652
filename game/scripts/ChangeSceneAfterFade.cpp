#include "game/scripts/ChangeSceneAfterFade.h"

#include "engine/core/Application.h"
#include "engine/core/FileSystem.h"
#include "engine/core/InputSystem.h"
#include "engine/core/Logger.h"
#include "engine/graphics/RenderEngine.h"

#include <filesystem>
#include <set>
#include <string>
#include <system_error>

namespace
{

constexpr std::string_view kSceneFolder = "Assets\\Scene\\";
constexpr int kFadeOutIndex = 1;
constexpr float kFadeOutTime = 5.0f;

// Whether the stored path names a file; a request for anything else would empty the world and
// load nothing, leaving the player in the dark with no way out.
bool SceneFileExists(const std::string& path)
{
    std::error_code error;
    return std::filesystem::is_regular_file(TolvekEngine::ToNativePath(path), error);
}

} // namespace

void ChangeSceneAfterFade(bool& changing, std::string_view sceneName,
                          const std::function<void()>& cursorStep)
{
    const std::string path = std::string(kSceneFolder) + std::string(sceneName);
    if (!SceneFileExists(path))
    {
        static std::set<std::string, std::less<>> sReported;
        // Once per path: the scene asking goes on asking every update while it plays on.
        if (sReported.insert(path).second)
            TV_CLIENT_LOG()->error("Scene change: no scene file \"{}\"; staying in this scene",
                                   path);
        return;
    }

    auto& post = TolvekEngine::RenderEngine::GetInstance().mPostProcessing;
    if (!changing)
    {
        post.mTransitionIndex = kFadeOutIndex;
        post.mTime = kFadeOutTime;
        post.mMaxTime = kFadeOutTime;
        post.mTransition = true;
        post.mTransitionDone = false;
        post.mPending = true;
        changing = true;
        return;
    }
    if (!post.mTransitionDone)
        return;
    if (cursorStep)
        cursorStep();
    auto& scenes = TolvekEngine::TolvekApplication::GetInstance().mSceneManager;
    scenes.mNextScenePath = path;
    scenes.mChangeScene = true;
}

void SetNextCursor(bool show)
{
    auto& input = TolvekEngine::InputSystem::GetInstance();
    input.mMenuCursor = show;
    input.mCursorLocked = !show;
}
