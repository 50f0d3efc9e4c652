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
    if (!AssetHelper::ImportSkeletalModel(sourcePath, meshes, mGlobalInverseTransform, mSequences))
        return false;
    for (const SkeletalMesh& mesh : meshes)
        AddRenderer(SkeletalMeshRenderer(mesh));
    return true;
}

void SkeletalModel::AddRenderer(const SkeletalMeshRenderer& renderer)
{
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
        glBufferSubData(GL_ARRAY_BUFFER, 0, sizeof(float4x4), matrix.Data());
        glBindBuffer(GL_ARRAY_BUFFER, 0);
    }
}

void SkeletalModel::EvaluatePose(const AnimationSequence& clip, float t)
{
    const float4x4 identity;
    bool whole = true;
    for (SkeletalMeshRenderer& renderer : mRenderers)
        whole &=
            renderer.mMesh.EvaluateNode(clip.mRootNode, clip, t, mGlobalInverseTransform, identity);
    if (!whole && !mCycleReported)
    {
        mCycleReported = true;
        TV_ENGINE_LOG()->warn("SkeletalModel::EvaluatePose (CYCLIC HIERARCHY): clip \"{0}\" of "
                              "\"{1}\" reaches a node twice; the repeated entry is skipped",
                              clip.mName, mName);
    }
}

} // namespace TolvekEngine
