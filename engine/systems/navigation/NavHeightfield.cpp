#include "engine/systems/navigation/NavHeightfield.h"

#include <algorithm>

namespace TolvekEngine
{

NavHeightSpan::~NavHeightSpan()
{
    std::unique_ptr<NavHeightSpan> above = std::move(mNext);
    while (above)
    {
        above = std::move(above->mNext);
    }
}

void BuildHeightfieldSpans(SparseSet<std::vector<float>>& voxels, const SparseSet<NavCell>& cells,
                           NavHeightfield& heightfield)
{
    for (int32_t slot = 0; slot < voxels.Count(); ++slot)
    {
        const int32_t key = voxels.Key(slot);
        std::vector<float>& heights = voxels.Value(slot);
        if (heights.empty())
        {
            continue;
        }
        std::sort(heights.begin(), heights.end());
        const NavCell cell = cells.Get(key);

        std::unique_ptr<NavHeightSpan> lowest;
        NavHeightSpan* below = nullptr;
        size_t runStart = 0;
        for (size_t i = 1; i <= heights.size(); ++i)
        {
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
