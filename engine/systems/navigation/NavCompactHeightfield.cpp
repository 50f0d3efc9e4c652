#include "engine/systems/navigation/NavCompactHeightfield.h"

#include "engine/core/Logger.h"
#include "engine/core/Random.h"

#include <algorithm>
#include <cmath>

namespace TolvekEngine
{

namespace
{

float4 RandomColour()
{
    const float r = static_cast<float>(Rand()) / static_cast<float>(kRandMax);
    const float g = static_cast<float>(Rand()) / static_cast<float>(kRandMax);
    const float b = static_cast<float>(Rand()) / static_cast<float>(kRandMax);
    return {r, g, b, 1.0f};
}

} // namespace

std::unique_ptr<NavCompactHeightfield> BuildCompactHeightfield(const NavHeightfield& heightfield,
                                                               float walkableHeight,
                                                               float walkableClimb)
{
    auto field = std::make_unique<NavCompactHeightfield>();
    field->mWidth = heightfield.mWidth;
    field->mHeight = heightfield.mHeight;
    field->mDepth = heightfield.mDepth;
    field->mBoundsMin = heightfield.mBoundsMin;
    field->mBoundsMax = heightfield.mBoundsMax;
    field->mCellSize = heightfield.mCellSize;
    field->mCellHeight = heightfield.mCellHeight;

    for (int32_t slot = 0; slot < heightfield.mColumns.Count(); ++slot)
    {
        const NavHeightSpan* lowest = heightfield.mColumns.Value(slot).get();
        if (!lowest)
        {
            continue;
        }
        NavColumn column{static_cast<int32_t>(field->mSpans.size()), lowest->mX, lowest->mZ, 0};
        for (const NavHeightSpan* span = lowest; span; span = span->mNext.get())
        {
            NavCompactSpan surface;
            surface.mTop = span->mTop;
            surface.mHeight = span->mTop - span->mBottom;
            surface.mX = span->mX;
            surface.mZ = span->mZ;
            field->mSpans.push_back(surface);
            ++column.mCount;
        }
        const int32_t inserted = field->mColumns.Insert(field->ColumnKey(column.mX, column.mZ));
        if (inserted < 0)
        {
            // Two heightfield columns with the same cell: the second one's spans stay in the
            // list but no column leads to them.
            TV_ENGINE_LOG()->debug("Found duplicate column");
            continue;
        }
        field->mColumns.Value(inserted) = column;
    }
    field->BuildLinks(walkableHeight, walkableClimb);
    return field;
}

void NavCompactHeightfield::BuildLinks(float walkableHeight, float walkableClimb)
{
    const int32_t width = static_cast<int32_t>((mBoundsMax.x - mBoundsMin.x) / mCellSize);
    const int32_t depth = static_cast<int32_t>((mBoundsMax.z - mBoundsMin.z) / mCellSize);
    // Neighbour order and the link each one fills: -x, +x, -z, +z.
    static constexpr int32_t kOffsetX[4] = {-1, 1, 0, 0};
    static constexpr int32_t kOffsetZ[4] = {0, 0, -1, 1};
    static constexpr int32_t kLink[4] = {3, 1, 2, 0};

    for (int32_t slot = 0; slot < mColumns.Count(); ++slot)
    {
        const NavColumn& column = mColumns.Value(slot);
        for (int32_t i = 0; i < column.mCount; ++i)
        {
            NavCompactSpan& span = mSpans[column.mFirst + i];
            const bool highest = i + 1 == column.mCount;
            if (!highest &&
                std::fabs(mSpans[column.mFirst + i + 1].Bottom() - span.mTop) < walkableHeight)
            {
                continue;
            }
            for (int32_t n = 0; n < 4; ++n)
            {
                const int32_t nx = span.mX + kOffsetX[n];
                const int32_t nz = span.mZ + kOffsetZ[n];
                if (nx < 0 || nx > width || nz < 0 || nz > depth)
                {
                    continue;
                }
                const NavColumn* neighbour = mColumns.Find(ColumnKey(nx, nz));
                if (!neighbour || neighbour->mCount == 0)
                {
                    continue;
                }
                for (int32_t k = 0; k < neighbour->mCount; ++k)
                {
                    const NavCompactSpan& target = mSpans[neighbour->mFirst + k];
                    if (std::fabs(span.mTop - target.mTop) > walkableClimb)
                    {
                        continue;
                    }
                    const bool targetHighest = k + 1 == neighbour->mCount;
                    if (targetHighest || std::fabs(mSpans[neighbour->mFirst + k + 1].Bottom() -
                                                   span.mTop) >= walkableHeight)
                    {
                        span.mLinks[kLink[n]] = neighbour->mFirst + k;
                        break;
                    }
                }
            }
        }
    }
}

void NavCompactHeightfield::BuildDistanceField()
{
    mDistances.assign(mSpans.size(), -1);
    mMaxDistance = 0;
    std::vector<int32_t> queue;
    queue.reserve(mSpans.size());
    for (size_t i = 0; i < mSpans.size(); ++i)
    {
        const int32_t* links = mSpans[i].mLinks;
        if (links[0] < 0 || links[1] < 0 || links[2] < 0 || links[3] < 0)
        {
            mDistances[i] = 0;
            queue.push_back(static_cast<int32_t>(i));
        }
    }
    for (size_t head = 0; head < queue.size(); ++head)
    {
        const int32_t front = queue[head];
        mMaxDistance = std::max(mMaxDistance, mDistances[front]);
        for (int32_t d = 0; d < 4; ++d)
        {
            const int32_t target = mSpans[front].mLinks[d];
            if (target >= 0 && mDistances[target] < 0)
            {
                mDistances[target] = mDistances[front] + 1;
                queue.push_back(target);
            }
        }
    }
}

void NavCompactHeightfield::FloodRegion(NavRegion& region, int32_t level)
{
    if (region.mSpans.empty())
    {
        return;
    }
    std::vector<int32_t> frontier{region.mSpans.front()};
    std::vector<int32_t> current;
    while (!frontier.empty())
    {
        current.swap(frontier);
        frontier.clear();
        for (const int32_t span : current)
        {
            for (int32_t d = 0; d < 4; ++d)
            {
                const int32_t target = mSpans[span].mLinks[d];
                if (target >= 0 && mDistances[target] == level && mSpans[target].mRegion < 0)
                {
                    mSpans[target].mRegion = region.mId;
                    region.mSpans.push_back(target);
                    frontier.push_back(target);
                }
            }
        }
    }
}

void NavCompactHeightfield::MergeSmallRegions(std::vector<NavRegion>& regions)
{
    bool merged = true;
    while (merged)
    {
        merged = false;
        for (size_t r = 0; r < regions.size() && !merged; ++r)
        {
            NavRegion& small = regions[r];
            if (small.mSpans.empty() || small.mSpans.size() > 3)
            {
                continue;
            }
            int32_t into = -1;
            for (size_t i = 0; i < small.mSpans.size() && into < 0; ++i)
            {
                for (int32_t d = 0; d < 4; ++d)
                {
                    const int32_t target = mSpans[small.mSpans[i]].mLinks[d];
                    if (target >= 0 && mSpans[target].mRegion >= 0 &&
                        mSpans[target].mRegion != small.mId)
                    {
                        into = mSpans[target].mRegion;
                        break;
                    }
                }
            }
            if (into < 0 || into >= static_cast<int32_t>(regions.size()))
            {
                continue;
            }
            NavRegion& target = regions[into];
            for (const int32_t span : small.mSpans)
            {
                mSpans[span].mRegion = target.mId;
                target.mSpans.push_back(span);
            }
            regions.erase(regions.begin() + static_cast<std::ptrdiff_t>(r));
            for (size_t k = 0; k < regions.size(); ++k)
            {
                const int32_t position = static_cast<int32_t>(k);
                if (regions[k].mId != position)
                {
                    regions[k].mId = position;
                    for (const int32_t span : regions[k].mSpans)
                    {
                        mSpans[span].mRegion = position;
                    }
                }
            }
            merged = true;
        }
    }
}

namespace
{

// Grows the regions over the spans of one distance level. Each pass lets every region, in list
// order, claim the unclaimed level spans linked to the spans it held when its turn began. A span
// that has had its turn at this level cannot claim anything later in the level (claims are never
// undone), so only spans not yet examined are visited; and a span whose links all lead above the
// level can claim nothing at this or any lower level, so it leaves the working list for good.
// A region's spans can only be claimed by that region, so a pass need only visit the regions
// that claimed something in the pass before: the others have nothing new. The claims are exactly
// those of re-examining every span of every region in every pass.
struct ActiveSpan
{
    int32_t mSpan = 0;
    int32_t mLowestLinked = 0; // the least distance its links reach: when it leaves
};

struct RegionGrowth
{
    std::vector<ActiveSpan> mActive;
    size_t mExamined = 0;
};

// The distance and region of a span side by side, as the growth reads both for every link.
struct GrowthState
{
    int32_t mDistance = -1;
    int32_t mRegion = -1;
};

class RegionGrower
{
public:
    RegionGrower(NavCompactHeightfield& field, std::vector<NavRegion>& regions)
        : mField(field), mRegions(regions), mState(field.mSpans.size())
    {
        for (size_t i = 0; i < mState.size(); ++i)
        {
            mState[i] = {i < field.mDistances.size() ? field.mDistances[i] : -1,
                         field.mSpans[i].mRegion};
        }
    }

    // Lets the regions claim the spans of level until none can claim more.
    void Grow(int32_t level)
    {
        mClaiming.clear();
        for (size_t r = 0; r < mGrowth.size(); ++r)
        {
            RegionGrowth& g = mGrowth[r];
            std::erase_if(g.mActive,
                          [level](const ActiveSpan& span) { return span.mLowestLinked > level; });
            g.mExamined = 0;
            if (!g.mActive.empty())
            {
                mClaiming.push_back(r);
            }
        }
        while (!mClaiming.empty())
        {
            mClaimedAgain.clear();
            for (const size_t r : mClaiming)
            {
                const size_t end = mGrowth[r].mActive.size();
                bool any = false;
                for (size_t i = mGrowth[r].mExamined; i < end; ++i)
                {
                    any |= Claim(r, i, level);
                }
                mGrowth[r].mExamined = end;
                if (any)
                {
                    mClaimedAgain.push_back(r);
                }
            }
            mClaiming.swap(mClaimedAgain);
        }
    }

    // Starts a new region from seed, flooded over its level; it grows from the next level on.
    void Seed(int32_t seed, int32_t level)
    {
        NavRegion region;
        region.mId = static_cast<int32_t>(mRegions.size());
        region.mColour = RandomColour();
        region.mSpans.push_back(seed);
        mField.mSpans[seed].mRegion = region.mId;
        mField.FloodRegion(region, level);
        RegionGrowth growth;
        growth.mActive.reserve(region.mSpans.size());
        for (const int32_t span : region.mSpans)
        {
            mState[span].mRegion = region.mId;
            growth.mActive.push_back({span, LowestLinked(span)});
        }
        mGrowth.push_back(std::move(growth));
        mRegions.push_back(std::move(region));
    }

    // Whether span already belongs to a region.
    bool Claimed(int32_t span) const { return mState[span].mRegion >= 0; }

private:
    // Lets active span i of region r claim its linked spans of level, and notes the least
    // distance its links reach on the way (a span claimed here is always examined before the
    // next level asks for that).
    bool Claim(size_t r, size_t i, int32_t level)
    {
        const int32_t span = mGrowth[r].mActive[i].mSpan;
        bool any = false;
        int32_t lowest = -1;
        for (int32_t d = 0; d < 4; ++d)
        {
            const int32_t target = mField.mSpans[span].mLinks[d];
            if (target < 0)
            {
                continue;
            }
            GrowthState& state = mState[target];
            if (lowest < 0 || state.mDistance < lowest)
            {
                lowest = state.mDistance;
            }
            if (state.mDistance == level && state.mRegion < 0)
            {
                const int32_t id = mRegions[r].mId;
                state.mRegion = id;
                mField.mSpans[target].mRegion = id;
                mRegions[r].mSpans.push_back(target);
                mGrowth[r].mActive.push_back({target, 0});
                any = true;
            }
        }
        mGrowth[r].mActive[i].mLowestLinked = lowest;
        return any;
    }

    // The least distance of span's linked spans, where an unreached one (-1) counts only until a
    // reached one follows it.
    int32_t LowestLinked(int32_t span) const
    {
        int32_t lowest = -1;
        for (int32_t d = 0; d < 4; ++d)
        {
            const int32_t target = mField.mSpans[span].mLinks[d];
            if (target >= 0 && (lowest < 0 || mState[target].mDistance < lowest))
            {
                lowest = mState[target].mDistance;
            }
        }
        return lowest;
    }

    NavCompactHeightfield& mField;
    std::vector<NavRegion>& mRegions;
    std::vector<GrowthState> mState;
    std::vector<RegionGrowth> mGrowth;
    std::vector<size_t> mClaiming;
    std::vector<size_t> mClaimedAgain;
};

} // namespace

std::unique_ptr<NavContourSet> BuildRegionsAndContours(NavCompactHeightfield& field,
                                                       std::vector<NavRegion>& regions)
{
    regions.clear();

    // The spans of each distance level in index order, for seeding.
    std::vector<std::vector<int32_t>> byLevel(static_cast<size_t>(std::max(field.mMaxDistance, 0)) +
                                              1);
    for (size_t i = 0; i < field.mSpans.size() && i < field.mDistances.size(); ++i)
    {
        const int32_t distance = field.mDistances[i];
        if (distance >= 1 && distance <= field.mMaxDistance)
        {
            byLevel[distance].push_back(static_cast<int32_t>(i));
        }
    }

    RegionGrower grower(field, regions);
    for (int32_t level = field.mMaxDistance; level >= 1; --level)
    {
        grower.Grow(level);
        for (const int32_t seed : byLevel[level])
        {
            if (!grower.Claimed(seed))
            {
                grower.Seed(seed, level);
            }
        }
    }

    field.MergeSmallRegions(regions);

    auto contours = std::make_unique<NavContourSet>();
    contours->mBoundsMin = field.mBoundsMin;
    contours->mBoundsMax = field.mBoundsMax;
    for (const NavRegion& region : regions)
    {
        NavContour contour;
        if (field.TraceContour(region, contour))
        {
            contours->mContours.push_back(std::move(contour));
        }
    }
    return contours;
}

} // namespace TolvekEngine
