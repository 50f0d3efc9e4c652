/*
 * Tells OpenGL how to read one ParticleMeshProperties record as five four-float attributes. Init
 * passes that set-up as a callback to InstanceBuffer::Create, along with the mesh and the instance
 * storage.
 */
#include "engine/systems/ParticleRenderer.h"

#include "engine/graphics/InstanceBuffer.h"

#include <glad/gl.h>

#include <cstdint>

namespace TolvekEngine
{

namespace
{

constexpr int kValueLocation = 5;

void InstanceAttribute(unsigned location, std::size_t offset)
{
    glEnableVertexAttribArray(location);
    // The stride is a whole record of 80 bytes; matrix column 2 starts at byte 32 and the value at
    // 64.
    glVertexAttribPointer(location, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleMeshProperties),
                          reinterpret_cast<const void*>(static_cast<std::uintptr_t>(offset)));
    // Advances once per instance, so all vertices of a mesh copy share one record.
    glVertexAttribDivisor(location, 1);
}

// Runs with the renderer's vertex array and its instance buffer bound.
void SetupParticleAttributes()
{
    for (unsigned column = 0; column < 4; ++column)
        InstanceAttribute(column,
                          offsetof(ParticleMeshProperties, mModelMatrix) + column * sizeof(float4));
    InstanceAttribute(kValueLocation, offsetof(ParticleMeshProperties, mValue));
}

} // namespace

void ParticleRenderer::Init()
{
    InstanceBuffer::Create(mVAO, mVBO, mMesh, mInstances.data(), sizeof(mInstances),
                           &SetupParticleAttributes);
}

} // namespace TolvekEngine
