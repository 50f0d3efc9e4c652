/*
 * Holds the renderers of a skinned model and fills their bone matrices from a clip at a given
 * time. The first evaluation of a clip resolves its node hierarchy into a plan, plus a list per
 * renderer of the bones that plan reaches; later evaluations reuse both. These cached entries hold
 * pointers into the clip and into the renderers' bone maps, so they are valid only while neither
 * is moved or replaced.
 */
#include "engine/systems/SkeletalModel.h"

#include "engine/core/Logger.h"
#include "engine/graphics/assets/SkeletalModelFile.h"

#include <glad/gl.h>

namespace TolvekEngine
{

void SkeletalModel::Build(const std::string& name, const std::string& path,
                          const std::vector<SkeletalMesh>& meshes,
                          const std::vector<AnimationSequence>& clips,
                          const float4x4& globalInverse)
{
    mName = name;
    mPath = path;
    for (const SkeletalMesh& mesh : meshes)
        AddRenderer(SkeletalMeshRenderer(mesh));
    mSequences = clips;
    mGlobalInverseTransform = globalInverse;
}

bool SkeletalModel::BuildFromFile(const std::string& name, const std::string& sourcePath)
{
    mPath = sourcePath;
    mName = name;
    std::vector<SkeletalMesh> meshes;
    // On failure no renderer is added, but the name and path are already set.
    if (!AssetHelper::ImportSkeletalModel(sourcePath, meshes, mGlobalInverseTransform, mSequences))
        return false;
    for (const SkeletalMesh& mesh : meshes)
        AddRenderer(SkeletalMeshRenderer(mesh));
    return true;
}

void SkeletalModel::AddRenderer(const SkeletalMeshRenderer& renderer)
{
    // Growing the vector can relocate the renderers whose bone offsets the cached poses point at,
    // and older entries have no target list for the new one.
    ForgetPoses();
    mRenderers.push_back(renderer);
}

void SkeletalModel::SetModelMatrix(const float4x4& matrix)
{
    mModelMatrix = matrix;
    for (SkeletalMeshRenderer& renderer : mRenderers)
    {
        renderer.mModelMatrix = matrix;
        // A renderer that was never initialised has no instance buffer to write into.
        if (renderer.mVBO == 0)
            continue;
        glBindBuffer(GL_ARRAY_BUFFER, renderer.mVBO);
        // Overwrites the start of the instance buffer, so the buffer must already hold at least
        // one matrix and a GL context must be current.
        glBufferSubData(GL_ARRAY_BUFFER, 0, sizeof(float4x4), matrix.Data());
        glBindBuffer(GL_ARRAY_BUFFER, 0);
    }
}

const PoseCache::Entry& SkeletalModel::PoseOf(const AnimationSequence& clip)
{
    // Clips are matched by address, not by name or content, so a clip edited in place keeps its
    // old plan until ForgetPoses.
    for (const PoseCache::Entry& entry : mPoses.mEntries)
        if (entry.mClip == &clip)
            return entry;
    PoseCache::Entry entry;
    entry.mClip = &clip;
    entry.mPlan = PlanPose(clip, clip.mRootNode);
    for (SkeletalMeshRenderer& renderer : mRenderers)
    {
        // The bones the walk reaches; a node that is no bone of the mesh gets no matrix.
        std::vector<PoseCache::BoneTarget>& targets = entry.mRenderers.emplace_back();
        const SkeletalMesh& mesh = renderer.mMesh;
        for (size_t i = 0; i < entry.mPlan.mSteps.size(); ++i)
        {
            const auto bone = mesh.mBoneMap.find(*entry.mPlan.mSteps[i].mName);
            // The bone id is checked once, here; EvaluatePose then indexes the matrices unchecked,
            // so they must not shrink while the entry lives.
            if (bone == mesh.mBoneMap.end() || bone->second.mId < 0 ||
                static_cast<size_t>(bone->second.mId) >= mesh.mBoneMatrices.size())
                continue;
            targets.push_back({static_cast<int32_t>(i), bone->second.mId, &bone->second.mOffset});
        }
    }
    // One flag serves the whole model: while it is set, a second cyclic clip is not reported.
    if (!entry.mPlan.mWhole && !mCycleReported)
    {
        mCycleReported = true;
        TV_ENGINE_LOG()->warn("SkeletalModel::EvaluatePose (CYCLIC HIERARCHY): clip \"{0}\" of "
                              "\"{1}\" reaches a node twice; the repeated entry is skipped",
                              clip.mName, mName);
    }
    mPoses.mEntries.push_back(std::move(entry));
    return mPoses.mEntries.back();
}

void SkeletalModel::EvaluatePose(const AnimationSequence& clip, float t)
{
    // The same as SkeletalMesh::EvaluateNode from the clip's root on every mesh, with the walk
    // resolved once per clip and shared by the meshes.
    const PoseCache::Entry& pose = PoseOf(clip);
    std::vector<float4x4>& globals = mPoses.mGlobals;
    // The node transforms are computed once for all meshes into a buffer reused by the next call,
    // so it holds only the latest pose.
    EvaluatePlan(pose.mPlan, clip.mDuration, t, float4x4{}, globals);
    for (size_t r = 0; r < mRenderers.size() && r < pose.mRenderers.size(); ++r)
    {
        std::vector<float4x4>& bones = mRenderers[r].mMesh.mBoneMatrices;
        // The factor order matters, as matrix products do not commute. Bones without a target keep
        // the matrix they had before.
        for (const PoseCache::BoneTarget& target : pose.mRenderers[r])
            bones[target.mBone] = mGlobalInverseTransform * globals[target.mStep] * *target.mOffset;
    }
}

} // namespace TolvekEngine
