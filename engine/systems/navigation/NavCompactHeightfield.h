#pragma once

#include "engine/core/math/MathTypes.h"
#include "engine/systems/navigation/NavContourSet.h"
#include "engine/systems/navigation/NavHeightfield.h"
#include "engine/systems/navigation/SparseSet.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace TolvekEngine
{

// Where a column's spans sit in the flat span list.
struct NavColumn
{
    int32_t mFirst = 0;
    int32_t mX = 0;
    int32_t mZ = 0;
    int32_t mCount = 0;
};

// The walkable surface on top of one solid span. Links are span indices, -1 for none, in the
// direction order +z, +x, -z, -x; direction d + 1 is a right turn, d - 1 a left one.
struct NavCompactSpan
{
    float mTop = 0.0f;
    float mHeight = 0.0f;
    int32_t mRegion = -1;
    int32_t mX = 0;
    int32_t mZ = 0;
    int32_t mLinks[4] = {-1, -1, -1, -1};

    float Bottom() const { return mTop - mHeight; }
};

// A connected set of surfaces grown from one distance level; mId is its position in the list.
struct NavRegion
{
    std::vector<int32_t> mSpans;
    int32_t mId = 0;
    float4 mColour;
};

// The walkable surfaces of one volume, their links, their distance from the nearest border
// surface, and the region and contour stages that work on them.
class NavCompactHeightfield
{
public:
    float mWidth = 0.0f;
    float mHeight = 0.0f;
    float mDepth = 0.0f;
    float3 mBoundsMin;
    float3 mBoundsMax;
    float mCellSize = 1.0f;
    float mCellHeight = 0.5f;
    SparseSet<NavColumn> mColumns;
    std::vector<NavCompactSpan> mSpans;
    std::vector<int32_t> mDistances;
    int32_t mMaxDistance = 0;

    // Same keys as the heightfield: x * (D + 1) + z.
    int32_t ColumnKey(int32_t x, int32_t z) const
    {
        return x * (static_cast<int32_t>(mDepth) + 1) + z;
    }

    // Links every walkable span (free height above it at least walkableHeight) to the first span
    // of each neighbouring column within walkableClimb of its top that leaves that much room.
    void BuildLinks(float walkableHeight, float walkableClimb);

    // Breadth-first steps from the border spans (those missing a link); unreached spans keep -1.
    void BuildDistanceField();

    // Grows region from its first span over linked spans of distance level that have no region.
    void FloodRegion(NavRegion& region, int32_t level);

    // Merges every region of 1 to 3 spans into the first other region one of its links reaches,
    // renumbering the regions after it, until no such region is left.
    void MergeSmallRegions(std::vector<NavRegion>& regions);

    // The first span of region with exactly two adjacent directions inside the region, and the
    // direction the walk starts from; false when the region has none.
    bool FindContourStart(const NavRegion& region, int32_t& span, int32_t& direction) const;

    // Walks the region's outline from corner to corner (10,000 steps at most), simplifying the
    // stretches along the open border and keeping only the ends of stretches shared with another
    // region; true when the outline kept more than two points.
    bool TraceContour(const NavRegion& region, NavContour& contour) const;

    // The corner of a span's cell for walking direction d, at the span's top.
    float3 Corner(int32_t span, int32_t direction) const;

private:
    int32_t RegionAcross(int32_t span, int32_t direction) const;
};

// The walkable surfaces of a heightfield, one per solid span, linked to their neighbours.
std::unique_ptr<NavCompactHeightfield> BuildCompactHeightfield(const NavHeightfield& heightfield,
                                                               float walkableHeight,
                                                               float walkableClimb);

// Partitions the surfaces into regions by distance level, from the inside out, merges the small
// ones, and traces each region's contour. The regions are handed over through regions.
std::unique_ptr<NavContourSet> BuildRegionsAndContours(NavCompactHeightfield& field,
                                                       std::vector<NavRegion>& regions);

} // namespace TolvekEngine
