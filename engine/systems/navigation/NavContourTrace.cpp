// The contour stage of the compact heightfield: finding a region's start corner and walking its
// outline.
#include "engine/systems/navigation/NavCompactHeightfield.h"

#include <cmath>

namespace TolvekEngine
{

namespace
{

constexpr double kEpsilon = 2.220446049250313e-16; // 2^-52
constexpr int kMaxTraceSteps = 10000;

int32_t TurnLeft(int32_t direction)
{
    return (direction + 3) & 3;
}

int32_t TurnRight(int32_t direction)
{
    return (direction + 1) & 3;
}

bool SamePoint(const float3& a, const float3& b)
{
    return std::fabs(a.x - b.x) < kEpsilon && std::fabs(a.y - b.y) < kEpsilon &&
           std::fabs(a.z - b.z) < kEpsilon;
}

void Append(std::vector<float3>& to, const std::vector<float3>& points)
{
    to.insert(to.end(), points.begin(), points.end());
}

// Hands a finished stretch to the outline: along the open border (no region across) it is
// simplified; along another region only its ends are kept, so both regions share them. A stretch
// of one point waits for the next one.
void EmitStretch(std::vector<float3>& stretch, int32_t across, std::vector<float3>& out)
{
    if (across == -1)
    {
        Append(out, SimplifyPolyline(stretch));
        stretch.clear();
    }
    else if (stretch.size() > 1)
    {
        out.push_back(stretch.front());
        out.push_back(stretch.back());
        stretch.clear();
    }
}

} // namespace

float3 NavCompactHeightfield::Corner(int32_t span, int32_t direction) const
{
    const NavCompactSpan& s = mSpans[span];
    const float x = static_cast<float>(s.mX) * mCellSize + mBoundsMin.x;
    const float z = static_cast<float>(s.mZ) * mCellSize + mBoundsMin.z;
    switch (direction & 3)
    {
    case 0:
        return {x, s.mTop, z};
    case 1:
        return {x, s.mTop, z + mCellSize};
    case 2:
        return {x + mCellSize, s.mTop, z + mCellSize};
    default:
        return {x + mCellSize, s.mTop, z};
    }
}

int32_t NavCompactHeightfield::RegionAcross(int32_t span, int32_t direction) const
{
    const int32_t target = mSpans[span].mLinks[direction & 3];
    return target >= 0 ? mSpans[target].mRegion : -1;
}

bool NavCompactHeightfield::FindContourStart(const NavRegion& region, int32_t& span,
                                             int32_t& direction) const
{
    for (const int32_t s : region.mSpans)
    {
        int32_t mask = 0;
        int32_t count = 0;
        for (int32_t d = 0; d < 4; ++d)
        {
            if (RegionAcross(s, d) == region.mId && mSpans[s].mLinks[d] >= 0)
            {
                mask |= 1 << d;
                ++count;
            }
        }
        if (count != 2)
        {
            continue;
        }
        for (int32_t k = 0; k < 4; ++k)
        {
            if (mask == ((1 << k) | (1 << TurnRight(k))))
            {
                span = s;
                direction = TurnLeft(k);
                return true;
            }
        }
    }
    return false;
}

bool NavCompactHeightfield::TraceContour(const NavRegion& region, NavContour& contour) const
{
    int32_t start = -1;
    int32_t startDirection = 0;
    if (!FindContourStart(region, start, startDirection))
    {
        return false;
    }
    const auto inRegion = [&](int32_t span)
    { return span >= 0 && mSpans[span].mRegion == region.mId; };

    const float3 first0 = Corner(start, startDirection);
    int32_t dir = TurnRight(startDirection);
    int32_t cur = start;
    // The walk's first edge, from P0 to the next corner, runs along the start span's side
    // d - 1; the stretch after it runs along side d. When the two sides face different
    // regions the second corner is where the neighbour changes, so the first stretch ends
    // there: otherwise a shared stretch that starts the walk would keep P0 as its end and
    // lose the region's corner, and the neighbouring contours would not meet.
    const float3 second = Corner(start, dir);
    int32_t prev = RegionAcross(start, startDirection);
    const int32_t startAcross = RegionAcross(start, TurnLeft(startDirection));
    std::vector<float3> stretch{first0, second};
    std::vector<float3> firstStretch;
    if (startAcross != prev)
    {
        firstStretch.swap(stretch);
        stretch = {second};
    }
    std::vector<float3> out;

    for (int step = 0; step < kMaxTraceSteps; ++step)
    {
        const int32_t next = mSpans[cur].mLinks[dir];
        const int32_t inner = inRegion(next) ? mSpans[next].mLinks[TurnLeft(dir)] : -1;
        if (inRegion(next) && inRegion(inner))
        {
            dir = TurnLeft(dir);
            cur = inner;
        }
        else if (!inRegion(next))
        {
            dir = TurnRight(dir);
        }
        else
        {
            cur = next;
        }

        const float3 point = Corner(cur, dir);
        const int32_t across = RegionAcross(cur, TurnLeft(dir));
        if (across != prev)
        {
            stretch.push_back(point);
            if (firstStretch.empty())
            {
                firstStretch.swap(stretch);
                stretch.clear();
            }
            else
            {
                EmitStretch(stretch, prev, out);
            }
            prev = across;
        }
        if (SamePoint(point, first0))
        {
            // With no change of neighbour the whole outline is one stretch. After a change the
            // first stretch is never dropped, even when nothing has been emitted yet.
            if (out.empty() && firstStretch.empty())
            {
                out = SimplifyPolyline(stretch);
            }
            else if (prev == startAcross)
            {
                Append(stretch, firstStretch);
                EmitStretch(stretch, prev, out);
            }
            else
            {
                stretch.push_back(first0);
                EmitStretch(stretch, prev, out);
                Append(stretch, firstStretch);
                if (!out.empty())
                {
                    stretch.push_back(out.front());
                }
                EmitStretch(stretch, startAcross, out);
            }
            break;
        }
        stretch.push_back(point);
    }

    if (out.size() <= 2)
    {
        return false;
    }
    contour.mPoints = std::move(out);
    return true;
}

} // namespace TolvekEngine
