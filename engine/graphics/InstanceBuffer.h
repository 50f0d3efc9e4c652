#pragma once

// The GL work of an instanced renderer, kept out of the renderer template so that its users
// see no GL header: one vertex array over the mesh's buffers and one instance buffer of
// fixed-size records.

#include "engine/graphics/Mesh.h"

#include <cstddef>

namespace TolvekEngine::InstanceBuffer
{

// Creates the vertex array and binds it, sets up the mesh's buffers in it, creates the
// instance buffer holding the bytes (static draw) and, while it is bound, runs attributes
// (may be null) to point the instance attributes at it; no vertex array is bound afterwards.
void Create(unsigned& vertexArray, unsigned& instanceBuffer, Mesh& mesh, const void* records,
            std::size_t bytes, void (*attributes)());
// Writes bytes at offset into the instance buffer; no buffer is bound afterwards.
void Upload(unsigned instanceBuffer, std::size_t offset, const void* records, std::size_t bytes);
// Draws the mesh's triangles (indexed) count times through the vertex array.
void Draw(unsigned vertexArray, std::size_t indexCount, std::size_t count);
// Deletes the vertex array, the instance buffer and the mesh's buffers; names become 0. Names
// that are already 0 are skipped, so a renderer that never made them needs no context.
void Delete(unsigned& vertexArray, unsigned& instanceBuffer, Mesh& mesh);

} // namespace TolvekEngine::InstanceBuffer
