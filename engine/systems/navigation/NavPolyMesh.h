#pragma once

#include "engine/core/math/MathTypes.h"
#include "engine/systems/navigation/NavContourSet.h"
#include "engine/systems/navigation/NavGraph.h"
#include "engine/systems/navigation/NavVertexPool.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace TolvekEngine
{

// The welded contour points of one volume and one polygon of vertex indices per contour.
struct NavPolyMesh
{
    std::vector<float3> mVertices;
    std::vector<std::vector<int32_t>> mPolygons;
};

// Welds contour points at the same x and z within 0.5 in height into one vertex (the first one's
// height), turns each contour into a polygon without repeated neighbours (fewer than 3 indices:
// dropped), and appends each mesh vertex's pooled graph vertex to volumeVertices.
std::unique_ptr<NavPolyMesh> BuildPolyMesh(const NavContourSet& contours,
                                           std::vector<std::shared_ptr<NM_Vertex>>& volumeVertices,
                                           NavVertexPool& pool);

// Ear clipping on the XZ plane (100,000 ears at most): appends the triangles of one polygon. A
// polygon that runs out of ears leaves its rest untriangulated.
void TriangulatePolygon(std::vector<NavTriangle>& triangles, const NavPolyMesh& mesh,
                        const std::vector<int32_t>& polygon, NavVertexPool& pool);

// Marks vertex reflex (a right turn from prev over vertex to next, on x and z) or convex (a
// left turn or straight on).
void ClassifyPolygonVertex(NM_Vertex& vertex);

// Appends vertex to ears when it is convex and no reflex vertex of remaining lies strictly
// inside the triangle (prev, vertex, next).
void TestEar(NM_Vertex* vertex, const std::vector<NM_Vertex*>& remaining,
             std::vector<NM_Vertex*>& ears);

} // namespace TolvekEngine
