#pragma once

#include "engine/core/math/MathTypes.h"

#include <vector>

namespace TolvekEngine
{

// A closed outline in walking order; the last point joins the first.
struct NavContour
{
    std::vector<float3> mPoints;
};

// The outlines of one volume's regions.
struct NavContourSet
{
    std::vector<NavContour> mContours;
    float3 mBoundsMin;
    float3 mBoundsMax;
};

// Douglas-Peucker at a tolerance of 0.5: keeps both ends and every point that deviates more from
// the line through the ends of its stretch. Three points always become their two ends.
std::vector<float3> SimplifyPolyline(const std::vector<float3>& points);

// The 3D distance of p from the line through a and b; |p - a| when a = b.
float PointLineDistance(const float3& p, const float3& a, const float3& b);

} // namespace TolvekEngine
