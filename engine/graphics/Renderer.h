#pragma once

#include <cstddef>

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

// Lines: a fixed capacity of vertices, of which the first mStaticCount are kept from frame to
// frame and the rest are added during a frame. Only the per-frame bookkeeping exists so far:
// the lines are not drawn yet.
class LineRenderer : public Renderer
{
public:
    explicit LineRenderer(std::size_t maxVertices) : mMaxVertices(maxVertices) {}
    void Init() override {}
    void Draw() override {}
    void Clear() override { mCount = mStaticCount; }

    std::size_t mMaxVertices;
    std::size_t mStaticCount = 0;
    std::size_t mCount = 0;
};

// The editor's ground grid; like the lines, not drawn yet.
class GridRenderer : public Renderer
{
public:
    void Init() override {}
    void Draw() override {}
    void Clear() override { mCount = 0; }

    std::size_t mCount = 0;
};

// A drawable model with per-frame state (instances, bone matrices).
class IModel
{
public:
    virtual ~IModel() = default;
    virtual void Clear() = 0;
};

} // namespace TolvekEngine
