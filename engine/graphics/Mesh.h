#pragma once

#include "engine/core/math/MathTypes.h"

#include <cstdint>
#include <vector>

namespace TolvekEngine
{

// The static vertex layout shared with the shader programs: position at location 4, colour
// at 5, texture coordinate at 6, normal at 7; 44 bytes, no padding.
struct MeshVertex
{
    float3 mPosition;
    float3 mColor;
    float2 mTexCoords;
    float3 mNormal;
};
static_assert(sizeof(MeshVertex) == 44, "the vertex layout is part of the file and GL formats");

// A static triangle mesh: vertices, a triangle list of indices (possibly empty: then the
// vertices are drawn in order) and its GL buffers.
struct Mesh
{
    std::vector<MeshVertex> mVertices;
    std::vector<std::uint32_t> mIndices;
    unsigned mVBO = 0;
    unsigned mEBO = 0;

    // Creates and fills the vertex and element buffers (static) and points attributes 4 to 7
    // of the vertex array bound now at the vertex buffer.
    void SetupBuffers();
    // Deletes the two buffers.
    void DeleteBuffers();
};

// Points the matrix attributes 0 to 3 (one column each, per instance) at the array buffer
// bound now, 64 bytes per instance.
void SetupModelMatrixAttributes();

// The built-in unit quad in the plane z = 0.5, facing +Z, green, uv (1, 1) at (-0.5, -0.5).
Mesh CreateQuadMesh();

} // namespace TolvekEngine
