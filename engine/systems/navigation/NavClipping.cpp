/*
 * Cuts polygons on the XZ plane by convex outlines, and also orders points around their mean and
 * fits planes in space. A clip outline becomes a list of midpoint-and-normal edges; ClipBetween
 * then trims the subject by one edge after another, two buffers trading the roles of input and
 * output. ClipPolygon runs it on vectors, ClipTriangleBySquare on fixed in-place storage. Sorting
 * and plane fitting stand alone, and nothing is kept between calls.
 */
#include "engine/systems/navigation/NavClipping.h"

#include <cmath>
#include <utility>

namespace TolvekEngine
{

namespace
{

constexpr double kEpsilon = 2.220446049250313e-16; // 2^-52

// Tolerates only rounding noise below zero: -1e-16 still counts as inside, -1e-6 does not.
bool IsInside(float d)
{
    return d > 0.0f || std::fabs(d) < kEpsilon;
}

} // namespace

void SortAroundCentroid(std::vector<NavPoint2>& points)
{
    if (points.empty())
    {
        return;
    }
    float meanX = 0.0f;
    float meanZ = 0.0f;
    for (const NavPoint2& p : points)
    {
        meanX += p.x;
        meanZ += p.y;
    }
    meanX /= static_cast<float>(points.size());
    meanZ /= static_cast<float>(points.size());

    struct Keyed
    {
        NavPoint2 mPoint;
        double mAngle;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(points.size());
    for (const NavPoint2& p : points)
    {
        float dx = p.x - meanX;
        // Directly on the +z side of the mean the angle jumps between -pi and +pi with the sign of
        // dx. Snapping a tiny dx to +0 pins such a point to -pi, so it sorts last; with dx =
        // -1e-17 it would come first.
        if (std::fabs(dx) < kEpsilon)
        {
            dx = 0.0f;
        }
        const float dz = p.y - meanZ;
        keyed.push_back({p, -std::atan2(static_cast<double>(dx), -static_cast<double>(dz))});
    }
    const auto before = [](const Keyed& a, const Keyed& b)
    {
        if (a.mAngle != b.mAngle)
        {
            return a.mAngle > b.mAngle;
        }
        // Tied points that share an x or y satisfy this neither way round, so they keep their
        // input order.
        return a.mPoint.x > b.mPoint.x && a.mPoint.y > b.mPoint.y;
    };
    // Insertion sort: the tie rule is not a strict weak order, which std::sort must not be
    // given, and the lists hold three points.
    for (size_t i = 1; i < keyed.size(); ++i)
    {
        for (size_t j = i; j > 0 && before(keyed[j], keyed[j - 1]); --j)
        {
            std::swap(keyed[j], keyed[j - 1]);
        }
    }
    for (size_t i = 0; i < keyed.size(); ++i)
    {
        points[i] = keyed[i].mPoint;
    }
}

namespace
{

// The normal keeps the edge's length, since clipping uses only signs and ratios. From (1, -1) to
// (1, 1) the midpoint is (1, 0) and the normal (-2, 0), so smaller x is inside.
NavClipEdge MakeClipEdge(const NavPoint2& s, const NavPoint2& t)
{
    return {(s.x + t.x) / 2.0f, (s.y + t.y) / 2.0f, -(t.y - s.y), t.x - s.x};
}

// Sutherland-Hodgman over edges, the subject in first and second a spare buffer; returns the
// one of the two that holds the result. Points is a std::vector or a NavSmallPolygon, so both
// entry points clip alike.
template <typename Points>
Points& ClipBetween(Points& first, Points& second, const NavClipEdge* edges, size_t edgeCount)
{
    Points* from = &first;
    Points* to = &second;
    for (size_t e = 0; e < edgeCount; ++e)
    {
        const NavClipEdge& edge = edges[e];
        const Points& current = *from;
        Points& output = *to;
        if (current.empty())
        {
            break;
        }
        // From the second edge on, this buffer still holds the input of the pass before.
        output.clear();
        const auto distance = [&edge](const NavPoint2& p)
        { return (p.x - edge.mMidX) * edge.mNormalX + (p.y - edge.mMidZ) * edge.mNormalZ; };
        // Called only when s and t lie on different sides, so they differ. With s = (0, 0), t =
        // (4, 0) and the edge x = 1 with normal (-2, 0), lambda is -2 / -2 = 1, giving (1, 0).
        const auto crossing = [&edge](const NavPoint2& s, const NavPoint2& t)
        {
            const float lx = t.x - s.x;
            const float lz = t.y - s.y;
            const float length = std::sqrt(lx * lx + lz * lz);
            const float ux = lx / length;
            const float uz = lz / length;
            const float lambda =
                ((edge.mMidX - s.x) * edge.mNormalX + (edge.mMidZ - s.y) * edge.mNormalZ) /
                (ux * edge.mNormalX + uz * edge.mNormalZ);
            return NavPoint2{s.x + ux * lambda, s.y + uz * lambda};
        };
        for (size_t i = 0; i < current.size(); ++i)
        {
            const NavPoint2& s = current[i];
            // Each pass emits end points, so even an uncut polygon comes out rotated by one: ABC
            // becomes BCA.
            const NavPoint2& t = current[(i + 1) % current.size()];
            const float ds = distance(s);
            const float dt = distance(t);
            const bool sInside = IsInside(ds);
            const bool tInside = IsInside(dt);
            if (sInside && tInside)
            {
                output.push_back(t);
            }
            else if (ds < 0.0f && tInside)
            {
                output.push_back(crossing(s, t));
                output.push_back(t);
            }
            else if (sInside && dt < 0.0f)
            {
                // If s lies exactly on the edge, lambda is 0 and s itself is emitted, possibly
                // repeating the point before it.
                output.push_back(crossing(s, t));
            }
        }
        std::swap(from, to);
    }
    return *from;
}

} // namespace

std::vector<NavClipEdge> BuildClipEdges(const std::vector<NavPoint2>& polygon)
{
    std::vector<NavClipEdge> edges;
    edges.reserve(polygon.size());
    for (size_t i = 0; i < polygon.size(); ++i)
    {
        edges.push_back(MakeClipEdge(polygon[i], polygon[(i + 1) % polygon.size()]));
    }
    return edges;
}

std::vector<NavPoint2> ClipPolygon(const std::vector<NavPoint2>& subject,
                                   const std::vector<NavClipEdge>& edges)
{
    std::vector<NavPoint2> current = subject;
    std::vector<NavPoint2> output;
    // The result is one of the two locals, hence the move out before they go.
    return std::move(ClipBetween(current, output, edges.data(), edges.size()));
}

// The triangle must hold no more than three points, as push_back checks no bound: 3 grows to at
// most 4, 6, 9, then 13, but 4 could reach 19.
void ClipTriangleBySquare(const std::vector<NavPoint2>& triangle, const NavPoint2 (&square)[4],
                          NavSmallPolygon& out)
{
    const NavClipEdge edges[4] = {
        MakeClipEdge(square[0], square[1]), MakeClipEdge(square[1], square[2]),
        MakeClipEdge(square[2], square[3]), MakeClipEdge(square[3], square[0])};
    NavSmallPolygon subject;
    NavSmallPolygon spare;
    for (const NavPoint2& p : triangle)
    {
        subject.push_back(p);
    }
    out = ClipBetween(subject, spare, edges, 4);
}

// The returned length is twice the triangle's area. For (0,0,0), (0,0,1), (1,0,0) the normal is +y
// and the length 1.
float PlaneFromPoints(const float3& p1, const float3& p2, const float3& p3, NavPlane& plane)
{
    const float ax = p2.x - p1.x, ay = p2.y - p1.y, az = p2.z - p1.z;
    const float bx = p3.x - p2.x, by = p3.y - p2.y, bz = p3.z - p2.z;
    const float vx = ay * bz - az * by;
    const float vy = az * bx - ax * bz;
    const float vz = ax * by - ay * bx;
    const float length = std::sqrt(vx * vx + vy * vy + vz * vz);
    if (length == 0.0f)
    {
        return 0.0f;
    }
    plane.mNormal = {vx / length, vy / length, vz / length};
    plane.mDistance = plane.mNormal.x * p1.x + plane.mNormal.y * p1.y + plane.mNormal.z * p1.z;
    return length;
}

} // namespace TolvekEngine
