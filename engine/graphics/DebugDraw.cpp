/*
 * Breaks debug shapes into straight segments and passes each through Segment to the line renderer.
 * The shapes test their input before the first segment goes out, so a refused shape leaves no
 * partial drawing. A point is drawn as a small sphere, and the sphere depends on engine camera 0,
 * whose front vector it also rewrites.
 */
#include "engine/graphics/DebugDraw.h"

#include "engine/core/math/VectorOps.h"
#include "engine/graphics/RenderEngine.h"

#include <cmath>

namespace TolvekEngine
{
namespace
{

// Twelve steps around a circle, slightly below pi / 6 each.
constexpr float kTwelfth = 0.5235984f;

bool Finite(const float4& c)
{
    return std::isfinite(c.x) && std::isfinite(c.y) && std::isfinite(c.z) && std::isfinite(c.w);
}

void Segment(DebugLineRenderer& renderer, const float3& a, const float3& b, const float4& colour)
{
    renderer.AddLine(a, b, colour);
}

} // namespace

void DebugDrawPoint(DebugLineRenderer& renderer, const float3& point, const float4& colour)
{
    DebugDrawSphere(renderer, DebugSphere{point, 0.1f}, colour);
}

void DebugDrawRay(DebugLineRenderer& renderer, const DebugRay& ray, float length,
                  const float4& colour)
{
    const float3& o = ray.mOrigin;
    const float3& d = ray.mDirection;
    if (!IsFinite(o) || !IsFinite(d) || !std::isfinite(length) || !Finite(colour) ||
        Length(d) <= 0.0f)
        return;
    // The direction is not normalised first, so its own length counts: direction (2, 0, 0) with
    // length 3 puts the tip 6 units away.
    const float3 tip = o + d * length;
    Segment(renderer, o, tip, colour);

    const float3 n = Normalize(d);
    // Builds a vector at right angles to n by swapping two components and negating one. Choosing
    // by the largest component keeps the result from being zero: n = (0, 1, 0) takes the second
    // form and gives (0, 0, -1), where the first would also work but fails for (0, 0, 1).
    float3 a = std::fabs(n.x) >= std::fabs(n.y) && std::fabs(n.x) >= std::fabs(n.z)
                   ? float3{-n.y, n.x, 0.0f}
                   : float3{0.0f, n.z, -n.y};
    a = Normalize(a);
    const float3 b = Normalize(Cross(n, a));
    const float3 centre = o + d * (0.8f * length);
    float3 ring[12];
    for (int i = 0; i < 12; ++i)
    {
        const float theta = static_cast<float>(i) * kTwelfth;
        ring[i] = centre + a * (0.5f * std::cos(theta)) + b * (0.5f * std::sin(theta));
    }
    for (int i = 0; i < 12; ++i)
    {
        // Adding 11 modulo 12 steps back by one, so i = 0 pairs with point 11 and closes the ring.
        const float3& previous = ring[(i + 11) % 12];
        Segment(renderer, previous, ring[i], colour);
        Segment(renderer, previous, tip, colour);
    }
}

void DebugDrawSphere(DebugLineRenderer& renderer, const DebugSphere& sphere, const float4& colour)
{
    const float3& s = sphere.mCentre;
    const float r = sphere.mRadius;
    if (!IsFinite(s) || !std::isfinite(r) || !Finite(colour))
        return;
    Camera& camera = RenderEngine::GetInstance().GetCamera(0);
    const float3 v = s - camera.mPosition;
    const float dist = Length(v);
    // The outline divides by this distance. Returning here drops the great circles too.
    if (!std::isfinite(dist) || (dist > -0.00001f && dist < 0.00001f))
        return;

    // The outline only exists seen from outside the sphere.
    if (dist > std::fabs(r))
    {
        // Sight lines from the camera touch the sphere on a circle of radius silhouette, whose
        // centre g lies h from the sphere's centre towards the camera. For r = 3 and dist = 5 the
        // circle has radius 4 * 3 / 5 = 2.4 and h is 1.8. The fmax keeps rounding from putting a
        // negative number under the root.
        const float silhouette = std::sqrt(dist * dist - r * r) * r / dist;
        const float h = std::sqrt(std::fmax(r * r - silhouette * silhouette, 0.0f));
        const float3 g = s - v * (h / dist);
        const float p = camera.mPitch * kCameraDegreesToRadians;
        const float y = camera.mYaw * kCameraDegreesToRadians;
        // Derived afresh from pitch and yaw and stored in the camera itself, so drawing a sphere
        // outside which the camera stands changes shared state. Pitch 0 and yaw 0 face along +x.
        camera.mFront = {std::cos(y) * std::cos(p), std::sin(p), std::sin(y) * std::cos(p)};
        const float3& front = camera.mFront;
        float3 u{0.0f, 0.0f, 1.0f};
        float3 w{1.0f, 0.0f, 0.0f};
        const float3 side = Cross(front, {0.0f, 1.0f, 0.0f});
        // A front along +y (or one too close to it to give a side) takes the fixed basis.
        if (Length(side) > 1e-6f && IsFinite(side))
        {
            w = Normalize(side);
            u = Normalize(Cross(w, front));
        }
        for (int i = 0; i < 12; ++i)
        {
            const float a0 = static_cast<float>(i) * kTwelfth;
            // The modulo brings the last segment back to angle 0 exactly; twelve steps of kTwelfth
            // fall just short of a full turn.
            const float a1 = static_cast<float>((i + 1) % 12) * kTwelfth;
            const float3 p0 = g + (u * std::sin(a0) + w * std::cos(a0)) * silhouette;
            const float3 p1 = g + (u * std::sin(a1) + w * std::cos(a1)) * silhouette;
            Segment(renderer, p0, p1, colour);
        }
    }
    const float3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    // Pairs the axes as xy, yz and zx, one great circle for each.
    for (int plane = 0; plane < 3; ++plane)
    {
        const float3& first = axes[plane];
        const float3& second = axes[(plane + 1) % 3];
        for (int i = 0; i < 12; ++i)
        {
            const float a0 = static_cast<float>(i) * kTwelfth;
            const float a1 = static_cast<float>((i + 1) % 12) * kTwelfth;
            const float3 p0 = s + (first * std::cos(a0) + second * std::sin(a0)) * r;
            const float3 p1 = s + (first * std::cos(a1) + second * std::sin(a1)) * r;
            Segment(renderer, p0, p1, colour);
        }
    }
}

void DebugDrawBox(DebugLineRenderer& renderer, const float3& min, const float3& max, const float* a,
                  const float4& colour)
{
    float3 corners[8];
    for (int i = 0; i < 8; ++i)
    {
        // The bits of i choose max or min for x, y and z: corner 5, binary 101, takes max.x, min.y
        // and max.z.
        const float x = (i & 1) ? max.x : min.x;
        const float y = (i & 2) ? max.y : min.y;
        const float z = (i & 4) ? max.z : min.z;
        corners[i] = {a[0] * x + a[1] * y + a[2] * z + a[12],
                      a[4] * x + a[5] * y + a[6] * z + a[13],
                      a[8] * x + a[9] * y + a[10] * z + a[14]};
        // Tests the transformed corner, which also catches bad values from the matrix, before any
        // edge is added.
        if (!IsFinite(corners[i]))
            return;
    }
    if (!Finite(colour))
        return;
    // The two corners of an edge differ in one bit: the first four edges run along x, the next
    // four along y, the last four along z.
    static constexpr int kEdges[12][2] = {{0, 1}, {2, 3}, {4, 5}, {6, 7}, {0, 2}, {1, 3},
                                          {4, 6}, {5, 7}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
    for (const auto& edge : kEdges)
        Segment(renderer, corners[edge[0]], corners[edge[1]], colour);
}

void DebugDrawCurve(DebugLineRenderer& renderer, const float3& start, const float3& end,
                    const float3& offset, const float4& colour)
{
    if (!IsFinite(start) || !IsFinite(end) || !IsFinite(offset) || !Finite(colour))
        return;
    // The curve is pulled towards this point without reaching it: at t = 0.5 it has moved by half
    // the offset, so (0, 2, 0) lifts the middle by 1.
    const float3 control = start + (end - start) * 0.5f + offset;
    float3 previous = start;
    // Repeated addition of 0.1f can end slightly above 1, and the margin keeps that last step,
    // without which the curve would stop short of its end.
    for (float t = 0.0f; t <= 1.0001f; t += 0.1f)
    {
        const float3 a = start + (control - start) * t;
        const float3 b = control + (end - control) * t;
        const float3 point = a + (b - a) * t;
        Segment(renderer, previous, point, colour);
        previous = point;
    }
}

void DebugDrawLine(DebugLineRenderer& renderer, const DebugLine& line)
{
    if (!IsFinite(line.mStart) || !IsFinite(line.mEnd) || !Finite(line.mColour))
        return;
    Segment(renderer, line.mStart, line.mEnd, line.mColour);
}

} // namespace TolvekEngine
