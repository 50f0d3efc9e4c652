#pragma once

#include "engine/core/math/MathTypes.h"

namespace TolvekEngine
{

// The base of every GPU renderer: its vertex array, vertex buffer and element buffer names
// (0 until Init), and its operations. What Clear and Destroy do, if anything, each renderer
// says; by default they do nothing.
class Renderer
{
public:
    virtual ~Renderer() = default;
    // Creates the GL objects.
    virtual void Init() = 0;
    // Draws with the program and uniforms the caller has set.
    virtual void Draw() = 0;
    // The per-frame reset.
    virtual void Clear() {}
    // Releases the GL objects.
    virtual void Destroy() {}

    unsigned mVAO = 0;
    unsigned mVBO = 0;
    unsigned mEBO = 0;
};

} // namespace TolvekEngine
