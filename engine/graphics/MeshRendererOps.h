#pragma once

// The GL work that the static and the skinned mesh renderers share: both own one mesh, one
// vertex array and one model-matrix buffer, and differ only in their vertex layout (which the
// mesh's SetupBuffers sets). Included by the two renderers' sources only.

#include "engine/graphics/Mesh.h"

#include <glad/gl.h>

namespace TolvekEngine::MeshRendererOps
{

// Creates the vertex array, the mesh's buffers and the model-matrix buffer.
template <typename R> void Init(R& renderer)
{
    glGenVertexArrays(1, &renderer.mVAO);
    glBindVertexArray(renderer.mVAO);
    renderer.mMesh.SetupBuffers();
    glGenBuffers(1, &renderer.mVBO);
    glBindBuffer(GL_ARRAY_BUFFER, renderer.mVBO);
    // Rewritten before every draw of the model.
    glBufferData(GL_ARRAY_BUFFER, sizeof(float4x4), renderer.mModelMatrix.Data(), GL_DYNAMIC_DRAW);
    SetupModelMatrixAttributes();
    glBindVertexArray(0);
}

// Draws the mesh's triangles with the vertex array already bound, indexed when it has indices.
template <typename R> void DrawBound(const R& renderer)
{
    if (!renderer.mMesh.mIndices.empty())
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(renderer.mMesh.mIndices.size()),
                       GL_UNSIGNED_INT, nullptr);
    else
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(renderer.mMesh.mVertices.size()));
}

// Draws the mesh's triangles, indexed when it has indices.
template <typename R> void Draw(const R& renderer)
{
    glBindVertexArray(renderer.mVAO);
    DrawBound(renderer);
    glBindVertexArray(0);
}

// Deletes what Init made. A renderer that never made its GL objects has nothing to release
// (and may run where there is no context).
template <typename R> void Destroy(R& renderer)
{
    if (renderer.mVAO == 0 && renderer.mVBO == 0 && renderer.mMesh.mVBO == 0 &&
        renderer.mMesh.mEBO == 0)
        return;
    glDeleteVertexArrays(1, &renderer.mVAO);
    glDeleteBuffers(1, &renderer.mVBO);
    renderer.mMesh.DeleteBuffers();
    renderer.mVAO = 0;
    renderer.mVBO = 0;
}

} // namespace TolvekEngine::MeshRendererOps
