/*
 * Uploads a skinned mesh's vertices and indices into GL buffers and describes the vertex layout to
 * the vertex array. The caller has to bind that vertex array before SetupBuffers, since it records
 * both the index buffer binding and the attribute settings.
 */
#include "engine/graphics/SkeletalMesh.h"

#include <glad/gl.h>

#include <cstddef>

namespace TolvekEngine
{

void SkeletalMesh::SetupBuffers()
{
    glGenBuffers(1, &mVBO);
    glBindBuffer(GL_ARRAY_BUFFER, mVBO);
    glBufferData(GL_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(mVertices.size() * sizeof(SkeletalMeshVertex)),
                 mVertices.data(), GL_STATIC_DRAW);
    glGenBuffers(1, &mEBO);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mEBO);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(mIndices.size() * sizeof(std::uint32_t)), mIndices.data(),
                 GL_STATIC_DRAW);

    constexpr GLsizei stride = sizeof(SkeletalMeshVertex);
    // Each attribute takes its data from the buffer bound to GL_ARRAY_BUFFER at the time of the
    // call, so mVBO has to stay bound throughout.
    const auto floats = [](GLuint location, GLint components, std::size_t offset)
    {
        glEnableVertexAttribArray(location);
        glVertexAttribPointer(location, components, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offset));
    };
    const auto integers = [](GLuint location, GLint components, std::size_t offset)
    {
        glEnableVertexAttribArray(location);
        glVertexAttribIPointer(location, components, GL_INT, stride,
                               reinterpret_cast<const void*>(offset));
    };
    floats(4, 3, offsetof(SkeletalMeshVertex, mPosition));
    floats(5, 3, offsetof(SkeletalMeshVertex, mColor));
    floats(6, 2, offsetof(SkeletalMeshVertex, mTexCoords));
    floats(7, 3, offsetof(SkeletalMeshVertex, mNormal));
    // The offset here is 44 bytes: 12 + 12 + 8 + 12 for the four attributes before it.
    integers(8, 4, offsetof(SkeletalMeshVertex, mBoneIds0));
    integers(9, 4, offsetof(SkeletalMeshVertex, mBoneIds1));
    floats(10, 4, offsetof(SkeletalMeshVertex, mWeights0));
    floats(11, 4, offsetof(SkeletalMeshVertex, mWeights1));
    integers(12, 1, offsetof(SkeletalMeshVertex, mNumWeights));
}

// GL ignores id 0, so a repeated call on the same mesh does nothing.
void SkeletalMesh::DeleteBuffers()
{
    glDeleteBuffers(1, &mVBO);
    glDeleteBuffers(1, &mEBO);
    mVBO = 0;
    mEBO = 0;
}

} // namespace TolvekEngine
