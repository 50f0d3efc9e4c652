#pragma once

#include "engine/core/math/MathTypes.h"

#include <cmath>
#include <cstddef>
#include <vector>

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

// One coloured vertex of a line renderer.
struct LineVertex
{
    float3 mPosition;
    float mPadding = 0.0f;
    float4 mColour;
};

// Lines: a fixed capacity of vertices, of which the first mStaticCount are kept from frame to
// frame and the rest are added during a frame. This stand-in records the vertices without
// drawing them; the GL line renderer takes its place.
class LineRenderer : public Renderer
{
public:
    explicit LineRenderer(std::size_t maxVertices) : mMaxVertices(maxVertices) {}
    void Init() override {}
    void Draw() override {}
    void Clear() override
    {
        mCount = mStaticCount;
        mVertices.resize(mCount);
    }
    // A per-frame vertex; refused once count + 1 reaches the capacity.
    void Add(const LineVertex& vertex)
    {
        if (mCount + 1 >= mMaxVertices)
        {
            return;
        }
        mVertices.push_back(vertex);
        ++mCount;
    }

    std::size_t mMaxVertices;
    std::size_t mStaticCount = 0;
    std::size_t mCount = 0;
    std::vector<LineVertex> mVertices;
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

struct DebugRay
{
    float3 mOrigin;
    float3 mDirection;
};

struct DebugSphere
{
    float3 mCentre;
    float mRadius = 0.0f;
};

// Debug drawing into a line renderer: each segment is two vertices (start, end) of the colour.
inline void DebugDrawSegment(LineRenderer& renderer, const float3& a, const float3& b,
                             const float4& colour)
{
    renderer.Add(LineVertex{a, 0.0f, colour});
    renderer.Add(LineVertex{b, 0.0f, colour});
}

// The shaft from the origin along direction x length (stand-in: no arrow head yet).
inline void DebugDrawRay(LineRenderer& renderer, const DebugRay& ray, float length,
                         const float4& colour)
{
    const float3 tip{ray.mOrigin.x + ray.mDirection.x * length,
                     ray.mOrigin.y + ray.mDirection.y * length,
                     ray.mOrigin.z + ray.mDirection.z * length};
    DebugDrawSegment(renderer, ray.mOrigin, tip, colour);
}

// Three great circles of twelve segments (stand-in: no silhouette circle yet).
inline void DebugDrawSphere(LineRenderer& renderer, const DebugSphere& sphere, const float4& colour)
{
    const float3& s = sphere.mCentre;
    const float r = sphere.mRadius;
    for (int plane = 0; plane < 3; ++plane)
    {
        for (int i = 0; i < 12; ++i)
        {
            float3 points[2];
            for (int k = 0; k < 2; ++k)
            {
                const float theta = static_cast<float>((i + k) % 12) * 0.5235984f;
                const float c = std::cos(theta) * r;
                const float n = std::sin(theta) * r;
                float offset[3] = {0.0f, 0.0f, 0.0f};
                offset[plane] = c;
                offset[(plane + 1) % 3] = n;
                points[k] = float3{s.x + offset[0], s.y + offset[1], s.z + offset[2]};
            }
            DebugDrawSegment(renderer, points[0], points[1], colour);
        }
    }
}

// The box from min to max, each corner (x, y, z) placed at (a[0]x + a[1]y + a[2]z + a[12],
// a[4]x + a[5]y + a[6]z + a[13], a[8]x + a[9]y + a[10]z + a[14]); its 12 edges.
inline void DebugDrawBox(LineRenderer& renderer, const float3& min, const float3& max,
                         const float* a, const float4& colour)
{
    float3 corners[8];
    for (int i = 0; i < 8; ++i)
    {
        const float x = (i & 1) ? max.x : min.x;
        const float y = (i & 2) ? max.y : min.y;
        const float z = (i & 4) ? max.z : min.z;
        corners[i] =
            float3{a[0] * x + a[1] * y + a[2] * z + a[12], a[4] * x + a[5] * y + a[6] * z + a[13],
                   a[8] * x + a[9] * y + a[10] * z + a[14]};
    }
    static constexpr int kEdges[12][2] = {{0, 1}, {2, 3}, {4, 5}, {6, 7}, {0, 2}, {1, 3},
                                          {4, 6}, {5, 7}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
    for (const auto& edge : kEdges)
    {
        DebugDrawSegment(renderer, corners[edge[0]], corners[edge[1]], colour);
    }
}

} // namespace TolvekEngine
