#pragma once

// The data of a skeletal animator as animator files hold it: sequences of bone key frames with
// the node hierarchy they play on. The skeletal animator itself (playback, the skinned model)
// belongs to the animation system; these records are what files, the asset loader and the
// animation system hand each other.

#include "engine/core/math/MathTypes.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

struct BoneKeyframe
{
    float mTime = 0.0f;
    float3 mPosition;
    Quaternion mRotation;
    float3 mScale{1.0f, 1.0f, 1.0f};

    BoneKeyframe() = default;
    BoneKeyframe(float time, const float3& position, const Quaternion& rotation,
                 const float3& scale)
        : mTime(time), mPosition(position), mRotation(rotation), mScale(scale)
    {
    }
};

struct BoneTrack
{
    // Index of the key that playback last stood on; a track read from a file starts at 0.
    int32_t mCursor = 0;
    std::vector<BoneKeyframe> mKeys;
};

struct HierarchyNode
{
    float4x4 mTransform;
    std::vector<std::string> mChildren;
};

struct AnimationSequence
{
    std::string mName;
    std::string mRootNode;
    float mDuration = 0.0f;
    float mTicksPerSecond = 0.0f;
    std::unordered_map<std::string, BoneTrack> mBoneTracks;
    std::unordered_map<std::string, HierarchyNode> mHierarchy;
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
