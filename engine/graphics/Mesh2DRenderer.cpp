/*
 * Sets up, draws and releases one quad with a single instance record beside it. Init records both
 * buffers in one vertex array, so Draw only has to bind that array.
 */
#include "engine/graphics/Mesh2DRenderer.h"

#include <glad/gl.h>

#include <cstddef>

namespace TolvekEngine
{

void Mesh2DRenderer::Init()
{
    glGenVertexArrays(1, &mVAO);
    glBindVertexArray(mVAO);
    mMesh.SetupBuffers();

    // Binding a second array buffer leaves attributes 4 to 7 on the mesh's own buffer.
    glGenBuffers(1, &mVBO);
    glBindBuffer(GL_ARRAY_BUFFER, mVBO);
    glBufferData(GL_ARRAY_BUFFER, sizeof(SpriteInstance), &mInstance, GL_STATIC_DRAW);
    constexpr GLsizei stride = sizeof(SpriteInstance);
    // SetupModelMatrixAttributes would step 64 bytes; this record is 80 long, with columns at 0,
    // 16, 32 and 48 and alpha at 64.
    for (GLuint column = 0; column < 4; ++column)
    {
        glEnableVertexAttribArray(column);
        glVertexAttribPointer(column, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(column * sizeof(float4)));
        glVertexAttribDivisor(column, 1);
    }
    glEnableVertexAttribArray(8);
    glVertexAttribPointer(8, 1, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(SpriteInstance, mAlpha)));
    glVertexAttribDivisor(8, 1);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindVertexArray(0);
}

void Mesh2DRenderer::Draw()
{
    glBindVertexArray(mVAO);
    // A plain draw counts as one instance, so the divisor 1 attributes read record 0.
    if (!mMesh.mIndices.empty())
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(mMesh.mIndices.size()), GL_UNSIGNED_INT,
                       nullptr);
    else
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(mMesh.mVertices.size()));
    glBindVertexArray(0);
}

void Mesh2DRenderer::Destroy()
{
    glDeleteVertexArrays(1, &mVAO);
    glDeleteBuffers(1, &mVBO);
    mMesh.DeleteBuffers();
    mVAO = 0;
    mVBO = 0;
}

} // namespace TolvekEngine
