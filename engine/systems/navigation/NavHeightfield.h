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

// The solid voxels gathered for each column before they become spans: each obstacle mesh that
// reaches the column adds one stack of voxels, mCount of them from mLowest up in half-unit steps.
// Columns keep the order in which they were first reached.
class NavVoxelColumns
{
public:
    // Appends a stack of count voxels from lowest to the column of key at cell.
    void Add(int32_t key, const NavCell& cell, float lowest, int32_t count);

    struct Stack
    {
        float mLowest = 0.0f;
        int32_t mCount = 0;
        int32_t mNext = -1;
    };
    struct Column
    {
        NavCell mCell;
        int32_t mFirst = -1;
        int32_t mLast = -1;
    };

    SparseSet<Column> mColumns;
    std::vector<Stack> mStacks;
};

// Turns each column's voxel heights into runs: heights are sorted and cut wherever two
// neighbours differ by more than half a unit; the lowest run is stored under the column's key,
// each further run above the previous one. Columns follow the voxel map's slot order.
void BuildHeightfieldSpans(const NavVoxelColumns& voxels, NavHeightfield& heightfield);

} // namespace TolvekEngine
