#pragma once

#include <cstddef>

namespace TolvekEngine
{

// A renderer with per-frame dynamic content; Clear drops what the frame added.
class Renderer
{
public:
    virtual ~Renderer() = default;
    virtual void Clear() = 0;
};

// Lines: a fixed capacity of vertices, of which the first mStaticCount are kept from frame to
// frame and the rest are added during a frame.
class LineRenderer : public Renderer
{
public:
    explicit LineRenderer(std::size_t maxVertices) : mMaxVertices(maxVertices) {}
    void Clear() override { mCount = mStaticCount; }

    std::size_t mMaxVertices;
    std::size_t mStaticCount = 0;
    std::size_t mCount = 0;
};

// The editor's ground grid.
class GridRenderer : public Renderer
{
public:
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
