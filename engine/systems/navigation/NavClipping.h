#pragma once

#include "engine/core/math/MathTypes.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace TolvekEngine
{

// A point on the XZ plane (y of float2 carries z).
using NavPoint2 = float2;

// One edge of a convex clip polygon: its midpoint and a normal that points into the polygon.
struct NavClipEdge
{
    float mMidX = 0.0f;
    float mMidZ = 0.0f;
    float mNormalX = 0.0f;
    float mNormalZ = 0.0f;
};

// A plane n.p = d with a unit normal.
struct NavPlane
{
    float3 mNormal;
    float mDistance = 0.0f;
};

// Reorders points around their mean by angle -atan2(dx, -dz), greatest first; of two points at
// the same angle the one greater on both axes comes first.
void SortAroundCentroid(std::vector<NavPoint2>& points);

// The edges of a convex polygon, edge i running from point i to point i + 1 (cyclically); the
// normal (-(dz), dx) points inwards for the cell-square corner order the voxeliser uses.
std::vector<NavClipEdge> BuildClipEdges(const std::vector<NavPoint2>& polygon);

// Sutherland-Hodgman: the part of subject on the inner side of every edge. Points on an edge
// count as inside.
std::vector<NavPoint2> ClipPolygon(const std::vector<NavPoint2>& subject,
                                   const std::vector<NavClipEdge>& edges);

// A clipped polygon held in place. Clipping a triangle by the four sides of a square leaves at
// most 13 points (each side can add at most half the points it is given), so 16 always suffice.
struct NavSmallPolygon
{
    static constexpr int32_t kCapacity = 16;
    NavPoint2 mPoints[kCapacity];
    int32_t mCount = 0;

    // The polygon's interface for the clipper, as far as it uses one.
    void clear() { mCount = 0; }
    void push_back(const NavPoint2& p) { mPoints[mCount++] = p; }
    bool empty() const { return mCount == 0; }
    std::size_t size() const { return static_cast<std::size_t>(mCount); }
    const NavPoint2& operator[](std::size_t i) const { return mPoints[i]; }
};

// The same as ClipPolygon(triangle, BuildClipEdges(square)) for a triangle and a square given
// as four points, without allocating: the result lands in out.
void ClipTriangleBySquare(const std::vector<NavPoint2>& triangle, const NavPoint2 (&square)[4],
                          NavSmallPolygon& out);

// The plane through three points with normal cross(p2 - p1, p3 - p2) normalised; returns the
// unnormalised normal's length, 0 for collinear points (the plane is then left unset).
float PlaneFromPoints(const float3& p1, const float3& p2, const float3& p3, NavPlane& plane);

} // namespace TolvekEngine
