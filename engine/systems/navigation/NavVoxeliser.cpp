// The voxel stage of the navigation builder: obstacle triangles to solid spans.
#include "engine/systems/navigation/NavClipping.h"
#include "engine/systems/navigation/NavMeshBuilder.h"

#include <algorithm>
#include <cmath>

namespace TolvekEngine
{

namespace
{

// What one obstacle mesh's triangles reach over one cell: the greatest top and least bottom of
// their extents, and the cell of the first one. The fill needs nothing else of the list.
struct NavExtent
{
    float mTop = 0.0f;
    float mBottom = 0.0f;
    int32_t mX = 0;
    int32_t mZ = 0;
};

bool IsFinite(const float3& p)
{
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

// The first and last cell index a triangle's clamped range covers on one axis: floor on the
// near side, nearest (halves away from zero) on the far side, each truncated toward zero.
// False when the range is empty.
bool CellRange(float lowest, float highest, float boundsMin, float boundsMax, float cellSize,
               int32_t& first, int32_t& last)
{
    const float from = std::trunc((std::floor(std::max(boundsMin, lowest)) - boundsMin) / cellSize);
    const float to =
        std::trunc((std::round(std::min(boundsMax, highest)) - cellSize - boundsMin) / cellSize);
    if (!(to >= from))
    {
        return false;
    }
    // Both lie within 0 and the cell count here, so the conversions are exact.
    first = static_cast<int32_t>(from);
    last = static_cast<int32_t>(to);
    return true;
}

// The cells of one row of the grid that a triangle's footprint may reach: first to last are those
// whose square is not clearly outside it, insideFirst to insideLast those clearly inside it (empty
// when insideFirst > insideLast). The rest of the row clips to nothing.
struct RowReach
{
    int32_t mFirst = 0;
    int32_t mLast = -1;
    int32_t mInsideFirst = 0;
    int32_t mInsideLast = -1;
};

// The projected triangle's edges, set up once per triangle for placing its cell squares. The
// margin is 1e-4 of the largest coordinate in play (at least 0.001), far more than the rounding
// of the clipper. A square clearly outside one edge clips to nothing. A square clearly inside
// all three clips to points, and on a horizontal face every clipped point has the same height,
// so there the clip itself can be skipped without changing the extent.
class TriangleFootprint
{
public:
    TriangleFootprint(const std::vector<NavPoint2>& triangle, double scale)
    {
        const double ax = triangle[0].x, az = triangle[0].y;
        const double area = (triangle[1].x - ax) * (triangle[2].y - az) -
                            (triangle[1].y - az) * (triangle[2].x - ax);
        mValid = area != 0.0;
        const double orientation = area > 0.0 ? 1.0 : -1.0;
        for (const NavPoint2& p : triangle)
        {
            scale = std::max(
                {scale, std::fabs(static_cast<double>(p.x)), std::fabs(static_cast<double>(p.y))});
        }
        const double tolerance = std::max(0.001, 1e-4 * scale);
        for (int i = 0; i < 3; ++i)
        {
            const NavPoint2& a = triangle[i];
            const NavPoint2& b = triangle[(i + 1) % 3];
            Edge& e = mEdges[i];
            e.mAx = a.x;
            e.mAz = a.y;
            e.mEx = orientation * (static_cast<double>(b.x) - a.x);
            e.mEz = orientation * (static_cast<double>(b.y) - a.y);
            e.mMargin = tolerance * std::sqrt(e.mEx * e.mEx + e.mEz * e.mEz);
        }
    }

    // Places the squares of side size at (x, cellZ(z)) for z from z0 to z1, cellZ rising with z.
    // Each edge's test is a monotone function of z (every step of its arithmetic is), so the
    // squares it rules out, and those it keeps clearly inside, form a prefix or a suffix of the
    // row; the reach is found by bisection instead of placing every square.
    template <typename CellZ>
    RowReach Row(double x, int32_t z0, int32_t z1, double size, const CellZ& cellZ) const
    {
        RowReach reach{z0, z1, z0, z1};
        if (!mValid)
        {
            reach.mInsideFirst = z0;
            reach.mInsideLast = z0 - 1;
            return reach;
        }
        for (const Edge& e : mEdges)
        {
            const auto kept = [&](int32_t z) { return !(High(e, x, cellZ(z), size) < -e.mMargin); };
            Narrow(reach.mFirst, reach.mLast, kept);
            if (reach.mFirst > reach.mLast)
            {
                return reach;
            }
        }
        reach.mInsideFirst = reach.mFirst;
        reach.mInsideLast = reach.mLast;
        for (const Edge& e : mEdges)
        {
            const auto inside = [&](int32_t z) { return Low(e, x, cellZ(z), size) > e.mMargin; };
            Narrow(reach.mInsideFirst, reach.mInsideLast, inside);
            if (reach.mInsideFirst > reach.mInsideLast)
            {
                break;
            }
        }
        return reach;
    }

private:
    struct Edge
    {
        double mAx, mAz, mEx, mEz, mMargin;
    };

    // The edge function is linear: its extremes over the square lie at two corners.
    static double Base(const Edge& e, double x, double z)
    {
        return e.mEx * (z - e.mAz) - e.mEz * (x - e.mAx);
    }
    static double Low(const Edge& e, double x, double z, double size)
    {
        return Base(e, x, z) + std::min(0.0, -e.mEz * size) + std::min(0.0, e.mEx * size);
    }
    static double High(const Edge& e, double x, double z, double size)
    {
        return Base(e, x, z) + std::max(0.0, -e.mEz * size) + std::max(0.0, e.mEx * size);
    }

    // Shrinks first..last to the part where the monotone test holds (empty: first > last).
    template <typename Test> static void Narrow(int32_t& first, int32_t& last, const Test& holds)
    {
        const bool atFirst = holds(first);
        const bool atLast = holds(last);
        if (atFirst && atLast)
        {
            return;
        }
        if (!atFirst && !atLast)
        {
            last = first - 1;
            return;
        }
        // Exactly one end holds: bisect for the boundary between the two ends.
        int32_t lo = first;
        int32_t hi = last;
        while (hi - lo > 1)
        {
            const int32_t mid = lo + (hi - lo) / 2;
            if (holds(mid) == atFirst)
            {
                lo = mid;
            }
            else
            {
                hi = mid;
            }
        }
        if (atFirst)
        {
            last = lo;
        }
        else
        {
            first = hi;
        }
    }

    Edge mEdges[3];
    bool mValid = false;
};

} // namespace

bool NavMeshBuilder::Voxelise()
{
    NavHeightfield& heightfield = *mResult->mHeightfield;
    const float cs = heightfield.mCellSize;
    const float3& bmin = heightfield.mBoundsMin;
    const float3& bmax = heightfield.mBoundsMax;

    SparseSet<NavExtent> extents;
    NavVoxelColumns voxels;
    double voxelCount = 0.0;
    const double boundsScale =
        std::max({std::fabs(bmin.x), std::fabs(bmin.z), std::fabs(bmax.x), std::fabs(bmax.z)}) + cs;

    std::vector<NavPoint2> triangle(3);
    NavPoint2 square[4];
    NavSmallPolygon clipped;

    for (const NavInputMesh& mesh : mObstacleMeshes)
    {
        extents.Clear();
        const auto reach =
            [&extents, &heightfield](int32_t x, int32_t z, float lowest, float highest)
        {
            const float top = std::ceil(2.0f * highest) * 0.5f;
            const float bottom = std::floor(2.0f * lowest) * 0.5f;
            const int32_t key = heightfield.ColumnKey(x, z);
            if (NavExtent* extent = extents.Find(key))
            {
                extent->mTop = std::max(extent->mTop, top);
                extent->mBottom = std::min(extent->mBottom, bottom);
            }
            else
            {
                extents.Value(extents.Insert(key)) = {top, bottom, x, z};
            }
        };

        const size_t triangleCount = mesh.mIndices.size() / 3;
        for (size_t i = 0; i < triangleCount; ++i)
        {
            const int32_t i1 = mesh.mIndices[3 * i];
            const int32_t i2 = mesh.mIndices[3 * i + 1];
            const int32_t i3 = mesh.mIndices[3 * i + 2];
            const auto valid = [&mesh](int32_t index)
            { return index >= 0 && static_cast<size_t>(index) < mesh.mVertices.size(); };
            if (!valid(i1) || !valid(i2) || !valid(i3))
            {
                continue;
            }
            const float3& t1 = mesh.mVertices[i1];
            const float3& t2 = mesh.mVertices[i2];
            const float3& t3 = mesh.mVertices[i3];
            if (!IsFinite(t1) || !IsFinite(t2) || !IsFinite(t3))
            {
                continue;
            }
            NavPlane plane;
            if (PlaneFromPoints(t1, t2, t3, plane) == 0.0f)
            {
                continue; // collinear corners: no area, no heights
            }
            const float3& n = plane.mNormal;
            if (!(std::fabs(n.y) >= 0.00001f))
            {
                continue; // a wall: no height over any cell
            }

            triangle[0] = {t1.x, t1.z};
            triangle[1] = {t2.x, t2.z};
            triangle[2] = {t3.x, t3.z};
            SortAroundCentroid(triangle);

            int32_t x0, x1, z0, z1;
            if (!CellRange(std::min({t1.x, t2.x, t3.x}), std::max({t1.x, t2.x, t3.x}), bmin.x,
                           bmax.x, cs, x0, x1) ||
                !CellRange(std::min({t1.z, t2.z, t3.z}), std::max({t1.z, t2.z, t3.z}), bmin.z,
                           bmax.z, cs, z0, z1))
            {
                continue;
            }
            const float3 centre{(t1.x + t2.x + t3.x) / 3.0f, (t1.y + t2.y + t3.y) / 3.0f,
                                (t1.z + t2.z + t3.z) / 3.0f};
            const auto heightAt = [&n, &centre](const NavPoint2& p)
            { return (n.x * (centre.x - p.x) + n.y * centre.y + n.z * (centre.z - p.y)) / n.y; };
            const bool horizontal = n.x == 0.0f && n.z == 0.0f;
            const TriangleFootprint footprint(triangle, boundsScale);
            const auto cellZ = [cs, &bmin](int32_t z)
            { return static_cast<float>(z) * cs + bmin.z; };

            for (int32_t x = x0; x <= x1; ++x)
            {
                const float cellX = static_cast<float>(x) * cs + bmin.x;
                const RowReach row = footprint.Row(cellX, z0, z1, cs, cellZ);
                for (int32_t z = row.mFirst; z <= row.mLast; ++z)
                {
                    const float cz = cellZ(z);
                    if (horizontal && z >= row.mInsideFirst && z <= row.mInsideLast)
                    {
                        const float h = heightAt({cellX, cz});
                        if (std::isfinite(h))
                        {
                            reach(x, z, h, h);
                        }
                        continue;
                    }
                    square[0] = {cellX, cz + cs};
                    square[1] = {cellX, cz};
                    square[2] = {cellX + cs, cz};
                    square[3] = {cellX + cs, cz + cs};
                    ClipTriangleBySquare(triangle, square, clipped);
                    bool any = false;
                    float lowest = 0.0f;
                    float highest = 0.0f;
                    for (int32_t k = 0; k < clipped.mCount; ++k)
                    {
                        const float h = heightAt(clipped.mPoints[k]);
                        if (!std::isfinite(h))
                        {
                            continue;
                        }
                        // The first of equal heights counts, as a minmax over them would take it.
                        if (!any || h < lowest)
                        {
                            lowest = h;
                        }
                        if (!any || !(h < highest))
                        {
                            highest = h;
                        }
                        any = true;
                    }
                    if (any)
                    {
                        reach(x, z, lowest, highest);
                    }
                }
            }
        }

        // Each column is solid from the mesh's lowest to its highest extent there.
        for (int32_t slot = 0; slot < extents.Count(); ++slot)
        {
            const NavExtent& extent = extents.Value(slot);
            const float lo = extent.mBottom;
            const float hi = extent.mTop;
            const double layers = std::floor((static_cast<double>(hi) - lo) / 0.5) + 1.0;
            if (!std::isfinite(layers) || voxelCount + layers > kMaxVoxels)
            {
                mResult->mHeightfield->mColumns = {};
                return false;
            }
            voxelCount += layers;
            voxels.Add(extents.Key(slot), {extent.mX, extent.mZ}, lo, static_cast<int32_t>(layers));
        }
    }

    BuildHeightfieldSpans(voxels, heightfield);
    return true;
}

} // namespace TolvekEngine
