#pragma once

// A skinned model as the animation system plays it: one renderer per skinned mesh, the clips
// read with it, and the matrices that place its bones and the whole model.

#include "engine/core/math/MathTypes.h"
#include "engine/graphics/SkeletalMeshRenderer.h"
#include "engine/systems/AnimatorData.h"
#include "engine/systems/BonePose.h"

#include <string>
#include <vector>

namespace TolvekEngine
{

// The walks of the clips a model was posed with, resolved once: the hierarchy's steps and, per
// renderer, which step feeds which bone. They point into the clips and the meshes, so a copy of
// a model starts without them (it has meshes of its own, and its clips are others).
class PoseCache
{
public:
    struct BoneTarget
    {
        int32_t mStep;
        int32_t mBone;
        const float4x4* mOffset;
    };
    struct Entry
    {
        const AnimationSequence* mClip = nullptr;
        PosePlan mPlan;
        std::vector<std::vector<BoneTarget>> mRenderers;
    };

    PoseCache() = default;
    PoseCache(const PoseCache&) {}
    PoseCache& operator=(const PoseCache&)
    {
        mEntries.clear();
        return *this;
    }
    PoseCache(PoseCache&&) = default;
    PoseCache& operator=(PoseCache&&) = default;

    std::vector<Entry> mEntries;
    std::vector<float4x4> mGlobals;
};

class SkeletalModel
{
public:
    // Names the model and gives it one renderer (no GL objects yet, identity instance matrix)
    // per mesh, the clips and the inverse of the source's root transform.
    void Build(const std::string& name, const std::string& path,
               const std::vector<SkeletalMesh>& meshes, const std::vector<AnimationSequence>& clips,
               const float4x4& globalInverse);
    // Imports a source model straight into this one; false when the import fails, which leaves
    // the model without renderers.
    bool BuildFromFile(const std::string& name, const std::string& sourcePath);
    // Appends a copy of the renderer.
    void AddRenderer(const SkeletalMeshRenderer& renderer);
    // Stores the owner's world matrix and uploads it into every renderer's instance buffer
    // (the renderers must have been initialised).
    void SetModelMatrix(const float4x4& matrix);
    // The bone matrices of every mesh for the clip at time t (ticks). A hierarchy entry that
    // leads back to a node already reached is cut, with one warning for this model.
    void EvaluatePose(const AnimationSequence& clip, float t);
    // Drops the resolved walks; for whoever replaces the clips the model is posed with.
    void ForgetPoses() { mPoses.mEntries.clear(); }

    std::vector<SkeletalMeshRenderer> mRenderers;
    float4x4 mGlobalInverseTransform;
    float4x4 mModelMatrix;
    std::vector<AnimationSequence> mSequences;
    float3 mMinimum;
    float3 mMaximum;
    std::string mName;
    std::string mPath;

private:
    // The resolved walk of the clip, made on its first use.
    const PoseCache::Entry& PoseOf(const AnimationSequence& clip);

    PoseCache mPoses;
    bool mCycleReported = false;
};

} // namespace TolvekEngine
