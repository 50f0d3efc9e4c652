/*
 * Uploads mesh data to GL buffers and describes its layout to the vertex array bound at the time.
 * The caller must therefore bind a vertex array before SetupBuffers, and the matrix buffer before
 * SetupModelMatrixAttributes.
 */
#include "engine/graphics/Mesh.h"

#include <glad/gl.h>

#include <cstddef>

namespace TolvekEngine
{
namespace
{

// The attribute remembers the array buffer bound during this call, so later bindings don't affect
// it. The offset is in bytes, passed as a pointer because GL's signature demands one.
void FloatAttribute(GLuint location, GLint components, std::size_t offset, GLsizei stride)
{
    glEnableVertexAttribArray(location);
    glVertexAttribPointer(location, components, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offset));
}

} // namespace

void Mesh::SetupBuffers()
{
    glGenBuffers(1, &mVBO);
    glBindBuffer(GL_ARRAY_BUFFER, mVBO);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mVertices.size() * sizeof(MeshVertex)),
                 mVertices.data(), GL_STATIC_DRAW);
    glGenBuffers(1, &mEBO);
    // The element buffer binding belongs to the vertex array, so it must stay bound while that
    // array is.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mEBO);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(mIndices.size() * sizeof(std::uint32_t)), mIndices.data(),
                 GL_STATIC_DRAW);
    // The offsets come to 0, 12, 24 and 32 bytes within the 44-byte vertex.
    constexpr GLsizei stride = sizeof(MeshVertex);
    FloatAttribute(4, 3, offsetof(MeshVertex, mPosition), stride);
    FloatAttribute(5, 3, offsetof(MeshVertex, mColor), stride);
    FloatAttribute(6, 2, offsetof(MeshVertex, mTexCoords), stride);
    FloatAttribute(7, 3, offsetof(MeshVertex, mNormal), stride);
}

void Mesh::DeleteBuffers()
{
    glDeleteBuffers(1, &mVBO);
    glDeleteBuffers(1, &mEBO);
    mVBO = 0;
    mEBO = 0;
}

void SetupModelMatrixAttributes()
{
    for (GLuint column = 0; column < 4; ++column)
    {
        FloatAttribute(column, 4, column * sizeof(float4), sizeof(float4x4));
        // Divisor 1 advances the column once per instance instead of once per vertex.
        glVertexAttribDivisor(column, 1);
    }
}

Mesh CreateQuadMesh()
{
    Mesh quad;
    const float3 green{0.0f, 1.0f, 0.0f};
    const float3 normal{0.0f, 0.0f, 1.0f};
    quad.mVertices = {
        {{-0.5f, -0.5f, 0.5f}, green, {1.0f, 1.0f}, normal},
        {{-0.5f, 0.5f, 0.5f}, green, {1.0f, 0.0f}, normal},
        {{0.5f, 0.5f, 0.5f}, green, {0.0f, 0.0f}, normal},
        {{0.5f, -0.5f, 0.5f}, green, {0.0f, 1.0f}, normal},
    };
    // Both triangles share the diagonal from corner 0 to corner 2 and run counter-clockwise seen
    // from +Z, matching the normal.
    quad.mIndices = {2, 1, 0, 0, 3, 2};
    return quad;
}

} // namespace TolvekEngine
