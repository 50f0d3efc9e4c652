#pragma once

// Skinned models and clips built in code for the animation tests, and the fixed frame clock.

#include "engine/core/TimeSystem.h"
#include "engine/systems/SkeletalModel.h"

#include <cmath>
#include <string>
#include <vector>

namespace AnimationFixtures
{

using namespace TolvekEngine;

inline float4x4 Translation(float x, float y, float z)
{
    float4x4 m;
    m.mColumns[3] = {x, y, z, 1.0f};
    return m;
}

inline float3 Apply(const float4x4& m, float3 p)
{
    return {m.At(0, 0) * p.x + m.At(0, 1) * p.y + m.At(0, 2) * p.z + m.At(0, 3),
            m.At(1, 0) * p.x + m.At(1, 1) * p.y + m.At(1, 2) * p.z + m.At(1, 3),
            m.At(2, 0) * p.x + m.At(2, 1) * p.y + m.At(2, 2) * p.z + m.At(2, 3)};
}

// Every frame lasts 16,666,667 ns, as the time system publishes it in fixed-step mode.
inline void UseFixedFrames()
{
    auto& time = TimeSystem::GetInstance();
    time.SetFixedStep(true);
    time.Update();
    time.Update();
}

// A clip named name on the chain Root -> Mid -> Tip. Mid moves in x along the given keys
// (time, x); the other nodes stand still.
inline AnimationSequence ChainClip(const std::string& name, float duration, float ticksPerSecond,
                                   const std::vector<std::pair<float, float>>& midKeys)
{
    AnimationSequence clip;
    clip.mName = name;
    clip.mDuration = duration;
    clip.mTicksPerSecond = ticksPerSecond;
    clip.mRootNode = "Root";
    clip.mHierarchy["Root"] = {float4x4{}, {"Mid"}};
    clip.mHierarchy["Mid"] = {float4x4{}, {"Tip"}};
    clip.mHierarchy["Tip"] = {Translation(0, 1, 0), {}};
    BoneChannel& mid = clip.mBoneChannels["Mid"];
    for (const auto& [time, x] : midKeys)
        mid.mKeys.emplace_back(time, float3{x, 0, 0}, Quaternion(), float3{1, 1, 1});
    return clip;
}

// One mesh whose three bones are the chain's nodes, with identity offsets.
inline SkeletalMesh ChainMesh()
{
    SkeletalMesh mesh;
    mesh.mVertices.resize(3);
    mesh.mIndices = {0, 1, 2};
    const char* const names[] = {"Root", "Mid", "Tip"};
    for (int i = 0; i < 3; ++i)
    {
        mesh.mBoneMap[names[i]] = BoneInfo{float4x4{}, i};
        mesh.mBoneMatrices.emplace_back();
    }
    return mesh;
}

inline SkeletalModel ChainModel(const std::string& name, const std::string& path,
                                const std::vector<AnimationSequence>& clips)
{
    SkeletalModel model;
    model.Build(name, path, {ChainMesh()}, clips, float4x4{});
    return model;
}

// Where the model's Mid bone puts the origin.
inline float MidX(const SkeletalModel& model)
{
    return model.mRenderers.at(0).mMesh.mBoneMatrices.at(1).mColumns[3].x;
}

} // namespace AnimationFixtures
