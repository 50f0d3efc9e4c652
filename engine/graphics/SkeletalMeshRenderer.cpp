/*
 * Passes set-up, drawing and teardown to MeshRendererOps; Clear alone works here, and changes the
 * matrices in memory without a GL call.
 */
#include "engine/graphics/SkeletalMeshRenderer.h"

#include "engine/graphics/MeshRendererOps.h"

namespace TolvekEngine
{

void SkeletalMeshRenderer::Init()
{
    MeshRendererOps::Init(*this);
}

void SkeletalMeshRenderer::Draw()
{
    MeshRendererOps::Draw(*this);
}

void SkeletalMeshRenderer::Clear()
{
    for (float4x4& matrix : mMesh.mBoneMatrices)
        matrix = float4x4{};
}

void SkeletalMeshRenderer::Destroy()
{
    MeshRendererOps::Destroy(*this);
}

} // namespace TolvekEngine
