/*
 * Gathers voxel stacks per column and merges them into solid vertical runs. Add chains the stacks
 * of one column by index through mStacks; BuildHeightfieldSpans follows each chain, sorts the
 * heights and stores the runs as a list owned from the lowest span up.
 */
#include "engine/systems/navigation/NavHeightfield.h"

#include <algorithm>

namespace TolvekEngine
{

NavHeightSpan::~NavHeightSpan()
{
    std::unique_ptr<NavHeightSpan> above = std::move(mNext);
    while (above)
    {
        // The move empties the current run's mNext before that run is deleted, so its own
        // destructor finds nothing to recurse into.
        above = std::move(above->mNext);
    }
}

void NavVoxelColumns::Add(int32_t key, const NavCell& cell, float lowest, int32_t count)
{
    const int32_t stack = static_cast<int32_t>(mStacks.size());
    // Stacks refer to each other by index because growing the vector may move them.
    mStacks.push_back({lowest, count, -1});
    if (Column* column = mColumns.Find(key))
    {
        mStacks[column->mLast].mNext = stack;
        column->mLast = stack;
        return;
    }
    // A negative slot means the key was not stored; the stack just added then belongs to no
    // column.
    const int32_t slot = mColumns.Insert(key);
    if (slot >= 0)
    {
        mColumns.Value(slot) = {cell, stack, stack};
    }
}

void BuildHeightfieldSpans(const NavVoxelColumns& voxels, NavHeightfield& heightfield)
{
    std::vector<float> heights;
    for (int32_t slot = 0; slot < voxels.mColumns.Count(); ++slot)
    {
        const NavVoxelColumns::Column& gathered = voxels.mColumns.Value(slot);
        heights.clear();
        for (int32_t s = gathered.mFirst; s >= 0; s = voxels.mStacks[s].mNext)
        {
            const NavVoxelColumns::Stack& stack = voxels.mStacks[s];
            for (int32_t k = 0; k < stack.mCount; ++k)
            {
                heights.push_back(stack.mLowest + 0.5f * static_cast<float>(k));
            }
        }
        if (heights.empty())
        {
            continue;
        }
        // Stacks of different meshes may overlap or interleave, so the chain order says nothing
        // about height.
        std::sort(heights.begin(), heights.end());
        const int32_t key = voxels.mColumns.Key(slot);
        const NavCell cell = gathered.mCell;

        std::unique_ptr<NavHeightSpan> lowest;
        NavHeightSpan* below = nullptr;
        size_t runStart = 0;
        for (size_t i = 1; i <= heights.size(); ++i)
        {
            // Equal heights fall into one run, and i equal to the size closes the last one: 0,
            // 0.5, 0.5, 2 gives the runs 0 to 0.5 and 2 to 2.
            if (i < heights.size() && heights[i] - heights[i - 1] <= 0.5f)
            {
                continue;
            }
            auto span = std::make_unique<NavHeightSpan>(heights[i - 1], heights[runStart], cell.mX,
                                                        cell.mZ);
            NavHeightSpan* added = span.get();
            if (below)
            {
                below->mNext = std::move(span);
            }
            else
            {
                lowest = std::move(span);
            }
            below = added;
            runStart = i;
        }
        const int32_t column = heightfield.mColumns.Insert(key);
        if (column >= 0)
        {
            heightfield.mColumns.Value(column) = std::move(lowest);
        }
    }
}

} // namespace TolvekEngine
