/*
 * Turns the contours of a volume into indexed polygons and cuts those into triangles by ear
 * clipping on the XZ plane. Welding comes first, so that contours meeting at a corner share an
 * index; the positions are then resolved through the vertex pool, which makes polygons share graph
 * vertices too. Clipping keeps its ring in the mPrev, mNext, mReflex and mConvex fields of those
 * pooled vertices, so polygons have to be triangulated one at a time, and the fields mean nothing
 * once the next polygon has overwritten them.
 */
#include "engine/systems/navigation/NavPolyMesh.h"

#include <algorithm>
#include <cmath>

namespace TolvekEngine
{

namespace
{

constexpr double kEpsilon = 2.220446049250313e-16; // 2^-52
// Each pass cuts one vertex, so a polygon of n corners needs n - 3 cuts before its last triangle.
constexpr int kMaxEars = 100000;
// Contour points this close in height at one x and z are one vertex.
constexpr float kWeldHeight = 0.5f;

bool SamePosition(const float3& a, const float3& b)
{
    return std::fabs(a.x - b.x) < kEpsilon && std::fabs(a.y - b.y) < kEpsilon &&
           std::fabs(a.z - b.z) < kEpsilon;
}

void RemoveAll(std::vector<NM_Vertex*>& list, NM_Vertex* vertex)
{
    std::erase(list, vertex);
}

void RemoveFirst(std::vector<NM_Vertex*>& list, NM_Vertex* vertex)
{
    const auto found = std::find(list.begin(), list.end(), vertex);
    if (found != list.end())
    {
        list.erase(found);
    }
}

} // namespace

// The vertex list is shared by all contours, while the index list starts afresh for each.
std::unique_ptr<NavPolyMesh> BuildPolyMesh(const NavContourSet& contours,
                                           std::vector<std::shared_ptr<NM_Vertex>>& volumeVertices,
                                           NavVertexPool& pool)
{
    auto mesh = std::make_unique<NavPolyMesh>();
    for (const NavContour& contour : contours.mContours)
    {
        std::vector<int32_t> polygon;
        polygon.reserve(contour.mPoints.size());
        for (const float3& q : contour.mPoints)
        {
            int32_t index = -1;
            // The first match in list order wins, not the nearest, and its height stays. After a
            // vertex at height 1.0, a point at 1.5 joins it, but one at 2.0 is compared with 1.0
            // and becomes a new vertex.
            for (size_t v = 0; v < mesh->mVertices.size(); ++v)
            {
                const float3& p = mesh->mVertices[v];
                if (std::fabs(p.x - q.x) < kEpsilon && std::fabs(p.z - q.z) < kEpsilon &&
                    std::fabs(p.y - q.y) - kWeldHeight <= kEpsilon)
                {
                    index = static_cast<int32_t>(v);
                    break;
                }
            }
            if (index < 0)
            {
                index = static_cast<int32_t>(mesh->mVertices.size());
                mesh->mVertices.push_back(q);
            }
            polygon.push_back(index);
        }

        if (polygon.size() > 1 && polygon.back() == polygon.front())
        {
            polygon.pop_back();
        }
        // Welding can make neighbours equal, and the modulo also compares the last index with the
        // first. The indices 4, 4, 7, 9, 4 lose their closing 4 above and one of the leading pair
        // here, leaving 4, 7, 9. An erase at the wrap shortens the list under j, hence the
        // repeated range check.
        for (size_t j = 0; j < polygon.size(); ++j)
        {
            while (polygon.size() > 1 && j < polygon.size() &&
                   polygon[(j + 1) % polygon.size()] == polygon[j])
            {
                polygon.erase(polygon.begin() +
                              static_cast<std::ptrdiff_t>((j + 1) % polygon.size()));
            }
        }
        if (polygon.size() >= 3)
        {
            mesh->mPolygons.push_back(std::move(polygon));
        }
    }

    for (const float3& position : mesh->mVertices)
    {
        const bool held = std::any_of(volumeVertices.begin(), volumeVertices.end(),
                                      [&](const std::shared_ptr<NM_Vertex>& v)
                                      { return SamePosition(v->mPosition, position); });
        if (!held)
        {
            // The stored shared_ptr is what keeps the vertex through PruneVertices, which drops
            // those held by the pool alone.
            volumeVertices.push_back(pool.GetOrCreateVertex(position));
        }
    }
    return mesh;
}

// Needs both ring links set. With prev (0, 0) and vertex (4, 0), a next at (4, -4) gives s = -16,
// convex, and one at (4, 4) gives 16, reflex. A convex polygon wound the other way would have only
// reflex corners and so no ears.
void ClassifyPolygonVertex(NM_Vertex& vertex)
{
    const float3& v = vertex.mPosition;
    const float3& p = vertex.mPrev->mPosition;
    const float3& q = vertex.mNext->mPosition;
    const float s = (v.x - p.x) * (q.z - p.z) - (v.z - p.z) * (q.x - p.x);
    vertex.mReflex = s > 0.0f;
    vertex.mConvex = !vertex.mReflex;
}

void TestEar(NM_Vertex* vertex, const std::vector<NM_Vertex*>& remaining,
             std::vector<NM_Vertex*>& ears)
{
    if (vertex->mReflex)
    {
        return;
    }
    const float3& v = vertex->mPosition;
    const float3& p = vertex->mPrev->mPosition;
    const float3& q = vertex->mNext->mPosition;
    const float l = (p.z - q.z) * (q.x - v.x) + (p.x - q.x) * (v.z - q.z);
    // A zero l means the three corners are in line: no point can be strictly inside, and the
    // vertex is taken as an ear, which removes it from the ring.
    if (l != 0.0f)
    {
        for (const NM_Vertex* other : remaining)
        {
            if (!other->mReflex)
            {
                continue;
            }
            const float3& u = other->mPosition;
            // Barycentric weights: beta belongs to prev, gamma to vertex, alpha to next. For prev
            // (0, 0), vertex (4, 0) and next (4, -4), the point (3, -1) gets 0.25, 0.5 and 0.25
            // and blocks the ear. The strict limits let points on an edge or corner pass.
            const float beta = ((u.z - q.z) * (q.x - v.x) + (u.x - q.x) * (v.z - q.z)) / l;
            const float gamma = ((q.z - p.z) * (u.x - q.x) + (u.z - q.z) * (p.x - q.x)) / l;
            const float alpha = 1.0f - beta - gamma;
            if (beta > 0.0f && beta < 1.0f && gamma > 0.0f && gamma < 1.0f && alpha > 0.0f &&
                alpha < 1.0f)
            {
                return;
            }
        }
    }
    ears.push_back(vertex);
}

void TriangulatePolygon(std::vector<NavTriangle>& triangles, const NavPolyMesh& mesh,
                        const std::vector<int32_t>& polygon, NavVertexPool& pool)
{
    std::vector<NM_Vertex*> remaining;
    remaining.reserve(polygon.size());
    for (const int32_t index : polygon)
    {
        if (index < 0 || static_cast<size_t>(index) >= mesh.mVertices.size())
        {
            return;
        }
        // Raw pointers: the caller's volume vertices have to own these for as long as the
        // triangles are used.
        remaining.push_back(pool.GetOrCreateVertex(mesh.mVertices[index]).get());
    }
    if (remaining.size() < 3)
    {
        return;
    }
    if (remaining.size() == 3)
    {
        triangles.push_back(MakeNavTriangle(remaining[0], remaining[1], remaining[2]));
        return;
    }

    const size_t n = remaining.size();
    for (size_t i = 0; i < n; ++i)
    {
        remaining[i]->mPrev = remaining[(i + n - 1) % n];
        remaining[i]->mNext = remaining[(i + 1) % n];
    }
    // Separate passes, because classifying reads both links and the ear test reads the reflex
    // flags of all the other corners.
    for (NM_Vertex* vertex : remaining)
    {
        ClassifyPolygonVertex(*vertex);
    }
    std::vector<NM_Vertex*> ears;
    for (NM_Vertex* vertex : remaining)
    {
        TestEar(vertex, remaining, ears);
    }

    for (int i = 0; i < kMaxEars; ++i)
    {
        if (remaining.size() == 3)
        {
            NM_Vertex* v = remaining[0];
            triangles.push_back(MakeNavTriangle(v, v->mPrev, v->mNext));
            return;
        }
        if (ears.empty() || remaining.size() < 3)
        {
            return;
        }
        NM_Vertex* ear = ears.front();
        ears.erase(ears.begin());
        NM_Vertex* prev = ear->mPrev;
        NM_Vertex* next = ear->mNext;
        triangles.push_back(MakeNavTriangle(ear, prev, next));
        RemoveFirst(remaining, ear);
        // The ring is closed over the gap before prev and next are judged again, since both tests
        // read the new links. Their old ear entries go first, or a corner could be queued twice.
        prev->mNext = next;
        next->mPrev = prev;
        ClassifyPolygonVertex(*prev);
        ClassifyPolygonVertex(*next);
        RemoveAll(ears, prev);
        RemoveAll(ears, next);
        TestEar(prev, remaining, ears);
        TestEar(next, remaining, ears);
    }
}

} // namespace TolvekEngine
