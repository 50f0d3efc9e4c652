#pragma once

#include "engine/core/math/MathTypes.h"
#include "engine/meta/ReflectedTypes.h"

namespace TolvekEngine
{
class EntityRegistry;
} // namespace TolvekEngine

// A pipe that gives lost cells back at its spawn point.
class PipeScript
{
public:
    explicit PipeScript(int owner) : mOwner(owner) {}

    // Lists the pipe with the navigation system, works out the exit push from ForwardVec and
    // the pipe's yaw (turning ForwardVec), takes the sound volume and puts the light out.
    void Init(TolvekEngine::EntityRegistry* registry);
    // Fades sound and light; with the player in the pipe, gathers the stray cells and spits
    // out one counted cell; takes in the cells that walked into it on their way to the pipes.
    void Update(TolvekEngine::EntityRegistry* registry);
    void Exit(TolvekEngine::EntityRegistry*) {}

    int mOwner;
    // Copies of the navigation system's three cell counters taken at each spawn attempt.
    int mRBCSnapshot = 0;
    int mWBCSnapshot = 0;
    int mPlateletSnapshot = 0;
    int SpawnPointEntity = -1;
    float3 ForwardVec;
    // The push a spawned cell leaves the pipe with.
    float3 mExitPush;
    // Seconds left of the pipe sound and of the light flash.
    float mSoundTimer = 0.0f;
    float mPipeVolume = 2.0f;
    float mLightTimer = 0.0f;
    // Length of sound and flash after a spawn, and the last part of it over which they fade.
    float mEffectTime = 2.0f;
    float mFadeTime = 1.0f;

    // Counts every stray cell (an orphan that was recalled, or recalled as an orphan) for the
    // pipes and removes it at the end of the frame; a cell already queued is left alone.
    static void CollectStrays(TolvekEngine::EntityRegistry& registry);

private:
    // One counted cell out of the spawn point, red cells first; false when none came out.
    bool SpawnOneCell(TolvekEngine::EntityRegistry& registry);
    void SpawnBurst(TolvekEngine::EntityRegistry& registry);
};

// The saved members, in the order of their keys in scene and prefab files.
TOLVEK_MEMBER_LIST(PipeScript, TOLVEK_MEMBER(PipeScript, SpawnPointEntity),
                   TOLVEK_MEMBER(PipeScript, ForwardVec))
