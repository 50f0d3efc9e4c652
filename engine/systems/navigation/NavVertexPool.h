#pragma once

#include "engine/core/math/MathTypes.h"
#include "engine/systems/navigation/NavGraph.h"

#include <memory>
#include <unordered_map>
#include <vector>

namespace TolvekEngine
{

// The graph vertices of every build, one per position, so that the same corner reached from
// two polygons or two volumes is one vertex and the graph joins across their borders.
class NavVertexPool
{
public:
    // The pooled vertex whose coordinates each differ from position by less than 2^-52 (the
    // first in pool order), created and appended when there is none.
    const std::shared_ptr<NM_Vertex>& GetOrCreateVertex(const float3& position);

    // Drops the vertices only the pool still holds, keeping the others' order, and then the
    // links that lead to dropped nodes.
    void PruneVertices();

    // Drops every vertex.
    void Clear();

    const std::vector<std::shared_ptr<NM_Vertex>>& Vertices() const { return mVertices; }

private:
    struct PositionHash
    {
        size_t operator()(const float3& p) const;
    };
    struct PositionEqual
    {
        bool operator()(const float3& a, const float3& b) const
        {
            return a.x == b.x && a.y == b.y && a.z == b.z;
        }
    };

    void Reindex();

    std::vector<std::shared_ptr<NM_Vertex>> mVertices;
    // First pool index of each exact position, for positions the tolerance can only match
    // exactly (see GetOrCreateVertex).
    std::unordered_map<float3, size_t, PositionHash, PositionEqual> mIndex;
};

} // namespace TolvekEngine
