#pragma once

// What the two cutscene scripts (the tutorial's and the generic one) do alike: the camera paths
// they load, the skip input they honour, the run of shots over their cameras, and the player,
// HUD and border they hand back at the end.

#include "engine/core/strings/FixedString.h"

#include <array>

namespace TolvekEngine
{
class CameraManager;
class EntityRegistry;
} // namespace TolvekEngine

namespace Cutscene
{

// The camera manager of the render engine, which holds the loaded paths and their playback.
TolvekEngine::CameraManager& Cameras();

// Replaces the camera manager's paths by those of the file below "Assets\\GameAssets\\Cutscene\\";
// a missing or malformed file (logged by the camera manager) leaves no paths, so that every shot
// then ends at once.
void LoadPaths(const FixedString256& file);

// Escape, Space, Return, the left or right mouse button (pressed this frame), then the pad's
// Start or A/B (went down this frame), tested in that order.
bool SkipInputFired();

// Makes the entity the active camera when it is one (-1, dead or camera-less: nothing).
void Activate(TolvekEngine::EntityRegistry& registry, int camera);

// The player's PlayerControllerScript frozen or released; nothing for -1 or an entity without it.
void SetPlayerFrozen(TolvekEngine::EntityRegistry& registry, int player, bool frozen);

// Shows or hides the HUD's GUIScript; nothing for -1 or an entity without it.
void SetHudVisible(TolvekEngine::EntityRegistry& registry, int hud, bool visible);

// The border the game shows when control comes back: type 4 for 1 second.
void ShowControlBorder();

// What one update of the shots did.
enum class ShotsState
{
    // A shot plays or waits for its movement.
    Running,
    // The camera of the current shot was activated and its movement requested this update.
    ShotStarted,
    // The shots are over: the sequence reached -1 or its ninth place.
    Over,
};

// One update of the shots over the nine cameras: a finished shot hands over to the next camera
// (shown at key `step` of the current path and played on when a playback runs), an idle shot
// becomes the active camera and requests its movement. A shot camera without a movement or
// without a camera has nothing to play: the run goes on to the next.
ShotsState PlayShots(TolvekEngine::EntityRegistry& registry, const std::array<int, 9>& sequence,
                     int& step);

} // namespace Cutscene
