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

// Where a cell square lies against a triangle on the XZ plane, decided only with a clear margin.
enum class SquarePlace
{
    Unsure,
    Inside,
    Outside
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

    SquarePlace Place(double x, double z, double size) const
    {
        if (!mValid)
        {
            return SquarePlace::Unsure;
        }
        bool inside = true;
        for (const Edge& e : mEdges)
        {
            // The edge function is linear: its extremes over the square lie at two corners.
            const double base = e.mEx * (z - e.mAz) - e.mEz * (x - e.mAx);
            const double alongX = -e.mEz * size;
            const double alongZ = e.mEx * size;
            const double low = base + std::min(0.0, alongX) + std::min(0.0, alongZ);
            const double high = base + std::max(0.0, alongX) + std::max(0.0, alongZ);
            if (high < -e.mMargin)
            {
                return SquarePlace::Outside;
            }
            inside = inside && low > e.mMargin;
        }
        return inside ? SquarePlace::Inside : SquarePlace::Unsure;
    }

private:
    struct Edge
    {
        double mAx, mAz, mEx, mEz, mMargin;
    };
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
    SparseSet<std::vector<float>> voxels;
    SparseSet<NavCell> cells;
    double voxelCount = 0.0;
    const double boundsScale =
        std::max({std::fabs(bmin.x), std::fabs(bmin.z), std::fabs(bmax.x), std::fabs(bmax.z)}) + cs;

    std::vector<NavPoint2> triangle(3);
    std::vector<NavPoint2> square(4);
    std::vector<NavPoint2> clipped;
    std::vector<float> heights;

    for (const NavInputMesh& mesh : mObstacleMeshes)
    {
        extents.Clear();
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
            const float3& n = plane.mNormal;
            const bool givesHeights = std::fabs(n.y) >= 0.00001f;
            const bool horizontal = n.x == 0.0f && n.z == 0.0f;
            const TriangleFootprint footprint(triangle, boundsScale);

            for (int32_t x = x0; x <= x1; ++x)
            {
                for (int32_t z = z0; z <= z1; ++z)
                {
                    const float cellX = static_cast<float>(x) * cs + bmin.x;
                    const float cellZ = static_cast<float>(z) * cs + bmin.z;
                    if (!givesHeights)
                    {
                        continue;
                    }
                    const SquarePlace place = footprint.Place(cellX, cellZ, cs);
                    if (place == SquarePlace::Outside)
                    {
                        continue;
                    }
                    if (horizontal && place == SquarePlace::Inside)
                    {
                        clipped.assign(1, NavPoint2{cellX, cellZ});
                    }
                    else
                    {
                        square[0] = {cellX, cellZ + cs};
                        square[1] = {cellX, cellZ};
                        square[2] = {cellX + cs, cellZ};
                        square[3] = {cellX + cs, cellZ + cs};
                        clipped = ClipPolygon(triangle, BuildClipEdges(square));
                    }
                    heights.clear();
                    for (const NavPoint2& p : clipped)
                    {
                        const float h =
                            (n.x * (centre.x - p.x) + n.y * centre.y + n.z * (centre.z - p.y)) /
                            n.y;
                        if (std::isfinite(h))
                        {
                            heights.push_back(h);
                        }
                    }
                    if (heights.empty())
                    {
                        continue;
                    }
                    const auto [lowest, highest] =
                        std::minmax_element(heights.begin(), heights.end());
                    const float top = std::ceil(2.0f * *highest) * 0.5f;
                    const float bottom = std::floor(2.0f * *lowest) * 0.5f;
                    const int32_t key = heightfield.ColumnKey(x, z);
                    if (NavExtent* reach = extents.Find(key))
                    {
                        reach->mTop = std::max(reach->mTop, top);
                        reach->mBottom = std::min(reach->mBottom, bottom);
                    }
                    else
                    {
                        extents.Value(extents.Insert(key)) = {top, bottom, x, z};
                    }
                }
            }
        }

        // Each column is solid from the mesh's lowest to its highest extent there.
        for (int32_t slot = 0; slot < extents.Count(); ++slot)
        {
            const NavExtent& reach = extents.Value(slot);
            const float lo = reach.mBottom;
            const float hi = reach.mTop;
            const double layers = std::floor((static_cast<double>(hi) - lo) / 0.5) + 1.0;
            if (!std::isfinite(layers) || voxelCount + layers > kMaxVoxels)
            {
                mResult->mHeightfield->mColumns = {};
                return false;
            }
            voxelCount += layers;
            const int32_t key = extents.Key(slot);
            std::vector<float>* column = voxels.Find(key);
            if (!column)
            {
                const int32_t inserted = voxels.Insert(key);
                column = &voxels.Value(inserted);
                cells.Value(cells.Insert(key)) = {reach.mX, reach.mZ};
            }
            const int32_t count = static_cast<int32_t>(layers);
            column->reserve(column->size() + static_cast<size_t>(count));
            for (int32_t k = 0; k < count; ++k)
            {
                column->push_back(lo + 0.5f * static_cast<float>(k));
            }
        }
    }

    BuildHeightfieldSpans(voxels, cells, heightfield);
    return true;
}

} // namespace TolvekEngine
