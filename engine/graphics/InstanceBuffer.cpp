/*
 * Manages the OpenGL side of instanced drawing: a vertex array that ties a mesh's buffers to a
 * buffer of per-instance records. Create must come first, as Upload only overwrites storage sized
 * there and Draw relies on the bindings recorded in the vertex array.
 */
#include "engine/graphics/InstanceBuffer.h"

#include <glad/gl.h>

namespace TolvekEngine::InstanceBuffer
{

void Create(unsigned& vertexArray, unsigned& instanceBuffer, Mesh& mesh, const void* records,
            std::size_t bytes, void (*attributes)())
{
    glGenVertexArrays(1, &vertexArray);
    glBindVertexArray(vertexArray);
    // Runs with the vertex array bound, so that it records the mesh's index buffer.
    mesh.SetupBuffers();
    glGenBuffers(1, &instanceBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes), records, GL_STATIC_DRAW);
    // Attribute pointers capture the buffer bound at the time, so the instance buffer must still
    // be bound here.
    if (attributes)
        attributes();
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void Upload(unsigned instanceBuffer, std::size_t offset, const void* records, std::size_t bytes)
{
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(offset), static_cast<GLsizeiptr>(bytes),
                    records);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void Draw(unsigned vertexArray, std::size_t indexCount, std::size_t count)
{
    glBindVertexArray(vertexArray);
    glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(indexCount), GL_UNSIGNED_INT,
                            nullptr, static_cast<GLsizei>(count));
    glBindVertexArray(0);
}

void Delete(unsigned& vertexArray, unsigned& instanceBuffer, Mesh& mesh)
{
    if (vertexArray != 0)
        glDeleteVertexArrays(1, &vertexArray);
    if (instanceBuffer != 0)
        glDeleteBuffers(1, &instanceBuffer);
    if (mesh.mVBO != 0 || mesh.mEBO != 0)
        mesh.DeleteBuffers();
    // Zeroed names make a repeated Delete skip them.
    vertexArray = 0;
    instanceBuffer = 0;
}

} // namespace TolvekEngine::InstanceBuffer
