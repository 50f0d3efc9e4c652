#pragma once

// Debug shapes as per-frame lines of the render engine's debug line renderer; each segment is
// two vertices (start, end) of the given colour. Nothing here ever adds a vertex that is not
// finite: a shape that cannot be drawn adds nothing.

#include "engine/core/math/MathTypes.h"
#include "engine/graphics/LineRenderer.h"

namespace TolvekEngine
{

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

struct DebugLine
{
    float3 mStart;
    float3 mEnd;
    float4 mColour;
};

// A sphere of radius 0.1 at the point.
void DebugDrawPoint(DebugLineRenderer& renderer, const float3& point, const float4& colour);
// The shaft from the origin to origin + direction x length and an arrow head: a ring of radius
// 0.5 at 0.8 of the way with twelve spokes to the tip (25 segments). A zero direction draws
// nothing.
void DebugDrawRay(DebugLineRenderer& renderer, const DebugRay& ray, float length,
                  const float4& colour);
// The outline seen from engine camera 0 (a circle of twelve segments) and the three great
// circles (48 segments). Nothing when the camera is at the centre; with the camera inside the
// sphere only the great circles.
void DebugDrawSphere(DebugLineRenderer& renderer, const DebugSphere& sphere, const float4& colour);
// The box from min to max, each corner (x, y, z) placed at (a[0]x + a[1]y + a[2]z + a[12],
// a[4]x + a[5]y + a[6]z + a[13], a[8]x + a[9]y + a[10]z + a[14]); its 12 edges.
void DebugDrawBox(DebugLineRenderer& renderer, const float3& min, const float3& max, const float* a,
                  const float4& colour);
// The quadratic curve from start to end bent by offset at its middle, in 11 segments (the
// first of length 0).
void DebugDrawCurve(DebugLineRenderer& renderer, const float3& start, const float3& end,
                    const float3& offset, const float4& colour);
void DebugDrawLine(DebugLineRenderer& renderer, const DebugLine& line);

} // namespace TolvekEngine
