#pragma once

#include "engine/core/math/MathTypes.h"
#include "engine/graphics/Renderer.h"
#include "engine/graphics/SkeletalMesh.h"

namespace TolvekEngine
{

// Draws one SkeletalMesh with one model matrix in its instance buffer (mVBO); the bone
// matrices are uploaded by the caller. Copies share the GL objects.
class SkeletalMeshRenderer : public Renderer
{
public:
    SkeletalMeshRenderer() = default;
    explicit SkeletalMeshRenderer(const SkeletalMesh& mesh) : mMesh(mesh) {}

    // The vertex array, the mesh's buffers and the instance buffer holding the model matrix.
    void Init() override;
    // One instance: indexed when the mesh has indices, else the vertices in order.
    void Draw() override;
    // Every bone matrix of the mesh becomes the identity.
    void Clear() override;
    // Deletes the vertex array, the instance buffer and the mesh's buffers. Run once per
    // set of shared GL objects, at shutdown.
    void Destroy() override;

    float4x4 mModelMatrix;
    SkeletalMesh mMesh;
};

} // namespace TolvekEngine
