#pragma once

// The records of skeletal animation: clips of bone key frames with the node hierarchy they play
// on. Skeletal model files, animator files, the asset loader and the animation system hand
// these to each other; playback lives in SkeletalAnimator.

#include "engine/core/math/MathTypes.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

// One key of a bone channel: the node's local translation, rotation and scale at a time in
// ticks. Skeletal model files store it as 48 bytes (these 44 and 4 of padding).
struct BoneKey
{
    float mTime = 0.0f;
    float3 mPosition;
    Quaternion mRotation;
    float3 mScale{1.0f, 1.0f, 1.0f};

    BoneKey() = default;
    BoneKey(float time, const float3& position, const Quaternion& rotation, const float3& scale)
        : mTime(time), mPosition(position), mRotation(rotation), mScale(scale)
    {
    }
};

// The keys of one node in rising time. Playback moves mCurrentKey forward at most one key per
// update, so evaluating a channel never searches its keys.
struct BoneChannel
{
    int32_t mCurrentKey = 0;
    std::vector<BoneKey> mKeys;
};

// A node of the hierarchy a clip plays on: its local transform and its children in order.
struct HierarchyNode
{
    float4x4 mTransform;
    std::vector<std::string> mChildren;
};

// One clip: a duration in ticks, the channels by node name and the hierarchy from mRootNode.
struct AnimationSequence
{
    std::string mName;
    float mDuration = 0.0f;
    float mTicksPerSecond = 0.0f;
    std::unordered_map<std::string, BoneChannel> mBoneChannels;
    std::unordered_map<std::string, HierarchyNode> mHierarchy;
    std::string mRootNode;
};

// What the animator-file reader queues in the asset loader; the loader builds the animation
// system's skeletal animator from it.
struct AnimatorLoadRequest
{
    std::vector<AnimationSequence> mSequences;
    std::string mPath;
    std::string mAnimatorId;
    std::string mModelPath;
    bool mLooping = false;
};

// One animator a scene or prefab uses, as its "Animators" list names it. Type 0: made from a
// skeletal model file (mPath is that file); type 1: read from an animator file.
struct AnimatorInfo
{
    int32_t mType = 0;
    std::string mId;
    std::string mPath;

    friend bool operator==(const AnimatorInfo&, const AnimatorInfo&) = default;
    // By id, then path, then type, so that sorting puts equal entries next to each other.
    friend bool operator<(const AnimatorInfo& a, const AnimatorInfo& b)
    {
        if (a.mId != b.mId)
            return a.mId < b.mId;
        if (a.mPath != b.mPath)
            return a.mPath < b.mPath;
        return a.mType < b.mType;
    }
};
