#pragma once

#include "engine/meta/ReflectedTypes.h"

#include <cstdint>

namespace TolvekEngine
{
class EntityRegistry;
} // namespace TolvekEngine

// Background music: the tracks are the slots of the entity's Audio component.
class BGMScript
{
public:
    explicit BGMScript(int owner) : mOwner(owner) {}

    // Plays slot mCurrentlyPlaying and takes its volume as the base volume; in two-track mode
    // the second slot starts too, silent.
    void Init(TolvekEngine::EntityRegistry* registry);
    // Random mode: a new random slot once the current one has stopped. Two-track mode: the
    // running cross-fade, in whole seconds of the installed clock, then the two slots swap.
    void Update(TolvekEngine::EntityRegistry* registry);
    // Silences the "Music" channel group.
    void Exit(TolvekEngine::EntityRegistry* registry);

    // Starts a 2-second cross-fade from the playing track to the given slot and leaves random
    // mode for good. A slot outside 0-9 is refused (warned once per instance).
    void RequestCrossFade(int track);

    // The BGMScript of the entity, or null (with a warning) when it has none: a request to it
    // is dropped rather than written into the list's shared default.
    static BGMScript* Find(TolvekEngine::EntityRegistry& registry, int entity);

    int mOwner;
    bool mPlayRandom = true;
    int mCurrentlyPlaying = 0;
    int mCurrentlyPlaying2 = 1;
    // Length of the running cross-fade in seconds.
    float mFadeTime = 0.0f;
    // The volume of slot mCurrentlyPlaying at Init.
    float mBaseVolume = 0.0f;
    // The clock reading (ns) at which the running cross-fade ends.
    int64_t mFadeEnd = 0;
    bool mFading = false;
    // A bad slot number or an empty slot list was reported already.
    bool mWarned = false;

private:
    // The one warning of this instance about a slot outside 0-9.
    void WarnSlot(int slot);
};

// The saved members, in the order of their keys in scene and prefab files.
TOLVEK_MEMBER_LIST(BGMScript, TOLVEK_MEMBER(BGMScript, mPlayRandom),
                   TOLVEK_MEMBER(BGMScript, mCurrentlyPlaying),
                   TOLVEK_MEMBER(BGMScript, mCurrentlyPlaying2))
