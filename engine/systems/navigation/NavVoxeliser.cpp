// The voxel stage of the navigation builder: obstacle triangles to solid spans.
#include "engine/systems/navigation/NavClipping.h"
#include "engine/systems/navigation/NavMeshBuilder.h"

#include <algorithm>
#include <cmath>

namespace TolvekEngine
{

namespace
{

// One triangle's vertical extent over one cell.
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

} // namespace

bool NavMeshBuilder::Voxelise()
{
    NavHeightfield& heightfield = *mResult->mHeightfield;
    const float cs = heightfield.mCellSize;
    const float3& bmin = heightfield.mBoundsMin;
    const float3& bmax = heightfield.mBoundsMax;

    SparseSet<std::vector<NavExtent>> extents;
    SparseSet<std::vector<float>> voxels;
    SparseSet<NavCell> cells;
    double voxelCount = 0.0;

    std::vector<NavPoint2> triangle(3);
    std::vector<NavPoint2> square(4);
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

            for (int32_t x = x0; x <= x1; ++x)
            {
                for (int32_t z = z0; z <= z1; ++z)
                {
                    const float cellX = static_cast<float>(x) * cs + bmin.x;
                    const float cellZ = static_cast<float>(z) * cs + bmin.z;
                    square[0] = {cellX, cellZ + cs};
                    square[1] = {cellX, cellZ};
                    square[2] = {cellX + cs, cellZ};
                    square[3] = {cellX + cs, cellZ + cs};
                    const std::vector<NavPoint2> clipped =
                        ClipPolygon(triangle, BuildClipEdges(square));
                    if (clipped.empty() || !givesHeights)
                    {
                        continue;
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
                    const NavExtent extent{std::ceil(2.0f * *highest) * 0.5f,
                                           std::floor(2.0f * *lowest) * 0.5f, x, z};
                    const int32_t key = heightfield.ColumnKey(x, z);
                    std::vector<NavExtent>* list = extents.Find(key);
                    if (!list)
                    {
                        list = &extents.Value(extents.Insert(key));
                    }
                    list->push_back(extent);
                }
            }
        }

        // Each column is solid from the mesh's lowest to its highest extent there.
        for (int32_t slot = 0; slot < extents.Count(); ++slot)
        {
            const std::vector<NavExtent>& list = extents.Value(slot);
            float lo = list.front().mBottom;
            float hi = list.front().mTop;
            for (const NavExtent& e : list)
            {
                lo = std::min(lo, e.mBottom);
                hi = std::max(hi, e.mTop);
            }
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
                cells.Value(cells.Insert(key)) = {list.front().mX, list.front().mZ};
            }
            const int32_t count = static_cast<int32_t>(layers);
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
