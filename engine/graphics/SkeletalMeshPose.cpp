// The animated half of a skinned mesh: its bone matrices from a clip, and their upload into the
// skinned program's "u_modelBones" array.

#include "engine/graphics/SkeletalMesh.h"

#include "engine/systems/AnimatorData.h"

#include "engine/systems/BonePose.h"

#include <glad/gl.h>

#include <string>

namespace TolvekEngine
{

namespace
{

// Writes the final matrix of every bone the walk reaches; other nodes only pass their global
// transform on to their children.
class BoneMatrixWriter final : public PoseVisitor
{
public:
    BoneMatrixWriter(SkeletalMesh& mesh, const float4x4& globalInverse)
        : mMesh(mesh), mGlobalInverse(globalInverse)
    {
    }

    void Visit(const std::string& node, const float4x4& global) override
    {
        const auto bone = mMesh.mBoneMap.find(node);
        if (bone == mMesh.mBoneMap.end())
            return;
        const int32_t id = bone->second.mId;
        if (id < 0 || static_cast<size_t>(id) >= mMesh.mBoneMatrices.size())
            return;
        mMesh.mBoneMatrices[id] = mGlobalInverse * global * bone->second.mOffset;
    }

private:
    SkeletalMesh& mMesh;
    const float4x4& mGlobalInverse;
};

} // namespace

bool SkeletalMesh::EvaluateNode(const std::string& node, const AnimationSequence& clip, float t,
                                const float4x4& globalInverse, const float4x4& parent)
{
    BoneMatrixWriter writer(*this, globalInverse);
    return WalkPose(clip, node, t, parent, writer);
}

int SkeletalMesh::BoneArrayLocation(unsigned program)
{
    return glGetUniformLocation(program, "u_modelBones[0]");
}

void SkeletalMesh::UploadBoneMatrices(unsigned program) const
{
    UploadBoneMatrices(BoneArrayLocation(program));
}

void SkeletalMesh::UploadBoneMatrices(int firstBoneLocation) const
{
    // The elements of a uniform array have consecutive locations, so one call from element 0
    // sets every bone; matrices past the end of the program's array are ignored by GL, as
    // element names the program lacks would be.
    if (mBoneMatrices.empty() || firstBoneLocation < 0)
        return;
    glUniformMatrix4fv(firstBoneLocation, static_cast<GLsizei>(mBoneMatrices.size()), GL_FALSE,
                       mBoneMatrices.front().Data());
}

} // namespace TolvekEngine
