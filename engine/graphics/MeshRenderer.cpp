/*
 * Passes set-up, drawing and release to the shared MeshRendererOps templates, while DrawWithMatrix
 * serves runs of draws that keep the vertex array bound.
 */
#include "engine/graphics/MeshRenderer.h"

#include "engine/graphics/MeshRendererOps.h"

namespace TolvekEngine
{

void MeshRenderer::Init()
{
    MeshRendererOps::Init(*this);
}

void MeshRenderer::Draw()
{
    MeshRendererOps::Draw(*this);
}

void MeshRenderer::DrawWithMatrix(const float4x4& matrix, unsigned& boundVertexArray)
{
    mModelMatrix = matrix;
    // Before Init there is no buffer, so the matrix is only stored.
    if (mVBO != 0)
    {
        glBindBuffer(GL_ARRAY_BUFFER, mVBO);
        glBufferSubData(GL_ARRAY_BUFFER, 0, sizeof(float4x4), matrix.Data());
    }
    if (mVAO != boundVertexArray)
    {
        glBindVertexArray(mVAO);
        boundVertexArray = mVAO;
    }
    MeshRendererOps::DrawBound(*this);
}

void MeshRenderer::Destroy()
{
    MeshRendererOps::Destroy(*this);
}

} // namespace TolvekEngine
