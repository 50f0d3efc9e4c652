#pragma once

#include "engine/core/math/MathTypes.h"
#include "engine/graphics/Mesh.h"
#include "engine/graphics/Renderer.h"

namespace TolvekEngine
{

// Draws one Mesh with one model matrix, which it keeps in its instance buffer (mVBO; the
// mesh holds the vertex and element buffers). Copies share the GL objects.
class MeshRenderer : public Renderer
{
public:
    MeshRenderer() = default;
    explicit MeshRenderer(const Mesh& mesh) : mMesh(mesh) {}

    // The vertex array, the mesh's buffers and the instance buffer holding the model matrix.
    void Init() override;
    // One instance: indexed when the mesh has indices, else the vertices in order.
    void Draw() override;
    // Stores matrix, uploads it into the instance buffer and draws, leaving the vertex array
    // and the instance buffer bound. boundVertexArray is the vertex array the caller left bound
    // (0 for none) and comes back as this one's: a run of draws binds only when it changes and
    // unbinds once, at its end.
    void DrawWithMatrix(const float4x4& matrix, unsigned& boundVertexArray);
    // Deletes the vertex array, the instance buffer and the mesh's buffers. Run once per
    // set of shared GL objects, at shutdown.
    void Destroy() override;

    float4x4 mModelMatrix;
    Mesh mMesh;
};

} // namespace TolvekEngine
