#pragma once

#include "engine/core/math/MathTypes.h"
#include "engine/systems/navigation/SparseSet.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace TolvekEngine
{

// One solid vertical run of voxels in a column, in world heights; next is the run above.
struct NavHeightSpan
{
    float mTop = 0.0f;
    float mBottom = 0.0f;
    int32_t mX = 0;
    int32_t mZ = 0;
    std::unique_ptr<NavHeightSpan> mNext;

    NavHeightSpan() = default;
    NavHeightSpan(float top, float bottom, int32_t x, int32_t z)
        : mTop(top), mBottom(bottom), mX(x), mZ(z)
    {
    }
    // Unlinks the runs above one by one, so that a tall stack cannot exhaust the stack.
    ~NavHeightSpan();
    NavHeightSpan(const NavHeightSpan&) = delete;
    NavHeightSpan& operator=(const NavHeightSpan&) = delete;
};

// The solid voxels of one volume: square cells of side mCellSize over the volume's XZ footprint,
// heights in steps of mCellHeight. Columns hold their lowest span, keyed by ColumnKey.
struct NavHeightfield
{
    float mWidth = 0.0f;
    float mHeight = 0.0f;
    float mDepth = 0.0f;
    float3 mBoundsMin;
    float3 mBoundsMax;
    float mCellSize = 1.0f;
    float mCellHeight = 0.5f;
    SparseSet<std::unique_ptr<NavHeightSpan>> mColumns;

    // The key of cell (x, z): x * (D + 1) + z with D the depth in whole cells. Cells reach z = D
    // at the far edge, so the stride is D + 1 and such a column stays its own.
    int32_t ColumnKey(int32_t x, int32_t z) const
    {
        return x * (static_cast<int32_t>(mDepth) + 1) + z;
    }
};

// A cell index pair.
struct NavCell
{
    int32_t mX = 0;
    int32_t mZ = 0;
};

// Turns each column's voxel heights into runs: heights are sorted and cut wherever two
// neighbours differ by more than half a unit; the lowest run is stored under the column's key,
// each further run above the previous one. Columns follow the voxel map's slot order.
void BuildHeightfieldSpans(SparseSet<std::vector<float>>& voxels, const SparseSet<NavCell>& cells,
                           NavHeightfield& heightfield);

} // namespace TolvekEngine
