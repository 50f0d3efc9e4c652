/*
 * Carries one volume from its bounds to walkable triangles, each stage reading what the one before
 * left in the NavVolume. Build refuses unusable or oversized bounds before it gathers obstacles or
 * voxelises, and a refused volume still receives an object for each later stage. When a
 * NavMeshData is given, AddUnitBox has to run before Build, since the obstacle boxes are made from
 * that mesh.
 */
#include "engine/systems/navigation/NavMeshBuilder.h"

#include "engine/core/Logger.h"

#include <cmath>

namespace TolvekEngine
{

namespace
{

constexpr float kCellSize = 1.0f;
constexpr float kCellHeight = 0.5f;
constexpr float kWalkableHeight = 2.0f;
constexpr float kWalkableClimb = 0.5f;

bool IsFinite(const float3& p)
{
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

// The stages after voxelising for a volume that holds no spans.
void MakeEmptyStages(NavVolume& volume)
{
    // Relies on the heightfield having no columns, which makes this cheap however large the
    // refused bounds are.
    volume.mCompactHeightfield =
        BuildCompactHeightfield(*volume.mHeightfield, kWalkableHeight, kWalkableClimb);
    volume.mCompactHeightfield->BuildDistanceField();
    volume.mContours = std::make_unique<NavContourSet>();
    volume.mContours->mBoundsMin = volume.mHeightfield->mBoundsMin;
    volume.mContours->mBoundsMax = volume.mHeightfield->mBoundsMax;
    volume.mPolyMesh = std::make_unique<NavPolyMesh>();
    volume.mTriangles = std::make_unique<std::vector<NavTriangle>>();
}

} // namespace

// The record is held by reference and has to outlive the builder.
NavMeshBuilder::NavMeshBuilder(const NavVolumeRecord& record, NavVertexPool& vertexPool,
                               NavMeshData* data)
    : mRecord(record), mData(data), mVertexPool(vertexPool)
{
}

void NavMeshBuilder::AddUnitBox()
{
    mInputMeshes.push_back(MakeUnitBoxMesh());
}

void NavMeshBuilder::Build()
{
    mResult = std::make_unique<NavVolume>();
    NavVolume& volume = *mResult;
    const float3& bmin = mRecord.mBoundsMin;
    const float3& bmax = mRecord.mBoundsMax;

    volume.mHeightfield = std::make_unique<NavHeightfield>();
    NavHeightfield& heightfield = *volume.mHeightfield;
    heightfield.mBoundsMin = bmin;
    heightfield.mBoundsMax = bmax;
    heightfield.mCellSize = kCellSize;
    heightfield.mCellHeight = kCellHeight;

    // Checked before the extents are derived: ColumnKey casts the depth to an integer, which is
    // undefined for NaN or infinity.
    if (!IsFinite(bmin) || !IsFinite(bmax))
    {
        TV_ENGINE_LOG()->error("NavMeshBuilder::Build (BOUNDS NOT FINITE): volume {0} left empty",
                               mRecord.mEntity);
        MakeEmptyStages(volume);
        return;
    }
    // Extents are cut to whole units, so a side of 10.7 counts as 10 and its cells run from 0 to
    // 10.
    heightfield.mWidth = std::floor(bmax.x - bmin.x);
    heightfield.mHeight = std::floor(bmax.y - bmin.y);
    heightfield.mDepth = std::floor(bmax.z - bmin.z);

    volume.mCorners = {{bmin.x, bmin.y, bmin.z}, {bmin.x, bmin.y, bmax.z}, {bmax.x, bmin.y, bmax.z},
                       {bmax.x, bmin.y, bmin.z}, {bmin.x, bmax.y, bmin.z}, {bmin.x, bmax.y, bmax.z},
                       {bmax.x, bmax.y, bmax.z}, {bmax.x, bmax.y, bmin.z}};

    // Cells reach index W on x and D on z at the far edges; each half-unit layer is a voxel.
    const double columns = (std::max(0.0, static_cast<double>(heightfield.mWidth)) + 1.0) *
                           (std::max(0.0, static_cast<double>(heightfield.mDepth)) + 1.0);
    // A volume of 10 x 4 x 10 has 11 * 11 = 121 columns of 4 / 0.5 + 1 = 9 layers, 1089 voxels in
    // all.
    const double voxels =
        columns * (std::max(0.0, static_cast<double>(heightfield.mHeight)) / kCellHeight + 1.0);
    // The negated comparisons refuse a NaN as well as a count above the limit.
    if (!(columns <= kMaxColumns) || !(voxels <= kMaxVoxels))
    {
        TV_ENGINE_LOG()->error("NavMeshBuilder::Build (VOLUME TOO LARGE): volume {0} of {1} x {2} "
                               "x {3} cells left empty",
                               mRecord.mEntity, heightfield.mWidth, heightfield.mHeight,
                               heightfield.mDepth);
        MakeEmptyStages(volume);
        return;
    }

    // Without a NavMeshData the obstacle meshes are used as the caller left them in
    // mObstacleMeshes.
    if (mData != nullptr)
    {
        CollectObstacleMeshes();
    }
    // The estimate above counts each voxel position once, but every mesh adds its own stack to a
    // column, so overlapping obstacles can still exceed the limit here.
    if (!Voxelise())
    {
        TV_ENGINE_LOG()->error("NavMeshBuilder::Build (TOO MANY VOXELS): volume {0} left empty",
                               mRecord.mEntity);
        MakeEmptyStages(volume);
        return;
    }

    volume.mCompactHeightfield =
        BuildCompactHeightfield(heightfield, kWalkableHeight, kWalkableClimb);
    volume.mCompactHeightfield->BuildDistanceField();
    volume.mContours = BuildRegionsAndContours(*volume.mCompactHeightfield, volume.mRegions);
    volume.mPolyMesh = BuildPolyMesh(*volume.mContours, volume.mVertices, mVertexPool);
    volume.mTriangles = std::make_unique<std::vector<NavTriangle>>();
    // Polygons are triangulated one at a time because they can share vertices, whose prev, next
    // and flags belong to the triangulation in progress.
    for (const std::vector<int32_t>& polygon : volume.mPolyMesh->mPolygons)
    {
        TriangulatePolygon(*volume.mTriangles, *volume.mPolyMesh, polygon, mVertexPool);
    }
}

} // namespace TolvekEngine
