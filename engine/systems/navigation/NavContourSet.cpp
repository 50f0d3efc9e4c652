/*
 * Thins an outline stretch down to the points that shape it. SimplifyPolyline works through index
 * ranges of the input, uses PointLineDistance to find the inner point farthest from the line
 * through each range's ends, and either splits there or keeps only the range's first point. Points
 * are picked and not moved, so the result is a subset of the input in its original order.
 */
#include "engine/systems/navigation/NavContourSet.h"

#include <cmath>
#include <utility>

namespace TolvekEngine
{

namespace
{

constexpr float kTolerance = 0.5f;

} // namespace

float PointLineDistance(const float3& p, const float3& a, const float3& b)
{
    const double lx = static_cast<double>(b.x) - a.x;
    const double ly = static_cast<double>(b.y) - a.y;
    const double lz = static_cast<double>(b.z) - a.z;
    const double length = std::sqrt(lx * lx + ly * ly + lz * lz);
    double cx = static_cast<double>(a.x);
    double cy = static_cast<double>(a.y);
    double cz = static_cast<double>(a.z);
    // With a equal to b there is no direction to project on; c stays at a and the division by zero
    // is avoided.
    if (length > 0.0)
    {
        const double ux = lx / length, uy = ly / length, uz = lz / length;
        const double t = (p.x - cx) * ux + (p.y - cy) * uy + (p.z - cz) * uz;
        cx += ux * t;
        cy += uy * t;
        cz += uz * t;
    }
    const double dx = cx - p.x, dy = cy - p.y, dz = cz - p.z;
    return static_cast<float>(std::sqrt(dx * dx + dy * dy + dz * dz));
}

std::vector<float3> SimplifyPolyline(const std::vector<float3>& points)
{
    if (points.size() < 2)
    {
        return points;
    }
    // The recursive split, left part first, done with a stack: every stretch that is not split
    // further contributes its first point, and the last point closes the list.
    std::vector<float3> result;
    std::vector<std::pair<size_t, size_t>> stretches{{0, points.size() - 1}};
    while (!stretches.empty())
    {
        const auto [first, last] = stretches.back();
        stretches.pop_back();
        const size_t count = last - first + 1;
        size_t split = 0;
        float farthest = 0.0f;
        if (count >= 3)
        {
            for (size_t i = first + 1; i < last; ++i)
            {
                const float distance = PointLineDistance(points[i], points[first], points[last]);
                // Zero can mean "none yet" because inner indices start at 1.
                if (split == 0 || distance > farthest)
                {
                    split = i;
                    farthest = distance;
                }
            }
        }
        // For x,z points (0,0), (1,0), (2,3), (3,0) the farthest is index 2 at distance 3, so 0..3
        // splits into 0..2 and 2..3, and the result is points 0, 2 and 3.
        if (count >= 4 && farthest > kTolerance)
        {
            // The right part is pushed first so that the left is popped first, which keeps the
            // output in order.
            stretches.push_back({split, last});
            stretches.push_back({first, split});
        }
        else
        {
            result.push_back(points[first]);
        }
    }
    result.push_back(points.back());
    return result;
}

} // namespace TolvekEngine
