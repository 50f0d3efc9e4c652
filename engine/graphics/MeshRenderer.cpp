#include "engine/graphics/MeshRenderer.h"

#include <glad/gl.h>

namespace TolvekEngine
{

void MeshRenderer::Init()
{
    glGenVertexArrays(1, &mVAO);
    glBindVertexArray(mVAO);
    mMesh.SetupBuffers();
    glGenBuffers(1, &mVBO);
    glBindBuffer(GL_ARRAY_BUFFER, mVBO);
    glBufferData(GL_ARRAY_BUFFER, sizeof(float4x4), mModelMatrix.Data(), GL_STATIC_DRAW);
    SetupModelMatrixAttributes();
    glBindVertexArray(0);
}

void MeshRenderer::Draw()
{
    glBindVertexArray(mVAO);
    if (!mMesh.mIndices.empty())
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(mMesh.mIndices.size()), GL_UNSIGNED_INT,
                       nullptr);
    else
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(mMesh.mVertices.size()));
    glBindVertexArray(0);
}

void MeshRenderer::Destroy()
{
    // A renderer that never made its GL objects has nothing to release (and may run where
    // there is no context).
    if (mVAO == 0 && mVBO == 0 && mMesh.mVBO == 0 && mMesh.mEBO == 0)
        return;
    glDeleteVertexArrays(1, &mVAO);
    glDeleteBuffers(1, &mVBO);
    mMesh.DeleteBuffers();
    mVAO = 0;
    mVBO = 0;
}

} // namespace TolvekEngine
