#pragma once

#include "engine/graphics/InstanceMeshRenderer.h"
#include "engine/systems/ParticleMeshProperties.h"

#include <cstddef>

namespace TolvekEngine
{

inline constexpr std::size_t kParticleInstances = 10000;

// The instanced renderer of a particle model's mesh: up to 10,000 instances of 80 bytes in one
// draw, each with its model matrix and its own value, which takes the place of the mesh colour
// at location 5.
class ParticleRenderer : public InstanceMeshRenderer<ParticleMeshProperties, kParticleInstances>
{
public:
    using InstanceMeshRenderer::InstanceMeshRenderer;

    // The vertex array over the mesh and the 800,000-byte instance buffer, with the matrix
    // columns at locations 0 to 3 and the value at 5, one record per instance.
    void Init() override;
};

} // namespace TolvekEngine
