/*
 * Drives a script section's Init, Update and Exit from two markers: MarkStarted swaps a pending
 * Init for a pending Exit, and RunStoppedFrame swaps them back after the exits have run.
 */
#include "engine/scripting/ScriptHooks.h"

#include "engine/core/ecs/ScriptSection.h"

namespace TolvekEngine
{

void ScriptHooks::RunPlayingFrame(ScriptSection& section, EntityRegistry* registry, bool gamePaused,
                                  bool toolPaused)
{
    section.SyncUpdateSwitches(!gamePaused);
    if (mInitPending)
    {
        section.InitAll(registry);
        MarkStarted();
    }
    // A tool pause on the first playing frame still lets the Init above run.
    if (!toolPaused)
        section.UpdateAll(registry);
}

void ScriptHooks::RunStoppedFrame(ScriptSection& section, EntityRegistry* registry)
{
    if (!mExitPending)
        return;
    section.ExitAll(registry);
    mExitPending = false;
    mInitPending = true;
}

void ScriptHooks::RunSceneLoadInits(ScriptSection& section, EntityRegistry* registry)
{
    section.InitAll(registry);
    MarkStarted();
}

// A pending Exit is dropped here without being run.
void ScriptHooks::ResetMarkers()
{
    mInitPending = true;
    mExitPending = false;
}

void ScriptHooks::MarkStarted()
{
    mInitPending = false;
    mExitPending = true;
}

} // namespace TolvekEngine
