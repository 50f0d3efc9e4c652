#pragma once

#include "engine/core/math/MathTypes.h"
#include "engine/graphics/Mesh.h"
#include "engine/graphics/Renderer.h"

namespace TolvekEngine
{

// The per-instance record of a sprite: its model matrix (attribute locations 0 to 3) and its
// alpha (location 8), 80 bytes as the GPU buffer holds it.
struct SpriteInstance
{
    float4x4 mModelMatrix;
    float mAlpha = 1.0f;
    float mPadding[3] = {};
};
static_assert(sizeof(SpriteInstance) == 80, "the instance buffer's layout");

// Draws the unit quad once for one sprite. The base's vertex array is the quad's, its vertex
// buffer the one-record instance buffer that the 2D pass rewrites before every sprite.
class Mesh2DRenderer : public Renderer
{
public:
    Mesh2DRenderer() = default;
    explicit Mesh2DRenderer(const Mesh& mesh) : mMesh(mesh) {}

    // The vertex array with the mesh's attributes (4 to 7) and the instance record's (0 to 3,
    // 8; divisor 1).
    void Init() override;
    // One instance: indexed when the mesh has indices, else the vertices in order.
    void Draw() override;
    // Deletes the vertex array, the instance buffer and the mesh's buffers (at shutdown).
    void Destroy() override;

    SpriteInstance mInstance;
    Mesh mMesh;
};

} // namespace TolvekEngine
