#pragma once

#include "engine/core/Singleton.h"

namespace TolvekEngine
{

class EntityRegistry;
struct ScriptSection;

// The script share of the frame's play block, and the play-transition markers it keeps.
//
// The frame calls, while GUITool::mPlaying is set:
//     ScriptHooks::GetInstance().RunPlayingFrame(section, registry, gamePaused, toolPaused);
// and otherwise:
//     ScriptHooks::GetInstance().RunStoppedFrame(section, registry);
// The scene manager calls RunSceneLoadInits after a scene has loaded while playing.
//
// Init runs once per start of play: when a scene load has already run every Init since play
// started (the initial scene's load on the first frame), the frame's own play-start Init is
// not run a second time. Exit runs once, on the first frame after play stops, and only when
// Init ran before it.
class ScriptHooks : public Singleton<ScriptHooks>
{
public:
    // Play block: (1) the update switches follow the game-paused state (all off while
    // paused, all on otherwise; rewritten only when the first switch differs); (2) the
    // pending Init of every list; (3) unless the tool (play bar) pause is set, the Update of
    // every list whose type has no switch or a switch that is on.
    void RunPlayingFrame(ScriptSection& section, EntityRegistry* registry, bool gamePaused,
                         bool toolPaused);

    // Not playing: the Exit of every list, once after play has stopped.
    void RunStoppedFrame(ScriptSection& section, EntityRegistry* registry);

    // After a scene load while playing: the Init of every list. It counts as the start of
    // play's Init when that one is still pending.
    void RunSceneLoadInits(ScriptSection& section, EntityRegistry* registry);

    bool InitPending() const { return mInitPending; }
    bool ExitPending() const { return mExitPending; }

    // Back to the start-up state (Init pending, no Exit pending); for tests and restarts.
    void ResetMarkers();

private:
    friend class Singleton<ScriptHooks>;
    ScriptHooks() = default;

    void MarkStarted();

    bool mInitPending = true;
    bool mExitPending = false;
};

} // namespace TolvekEngine
