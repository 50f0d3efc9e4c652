/*
 * Makes the vertices, nodes and triangles of the path graph and the links between nodes. A vertex
 * and its node start at the same position, and AddNeighbour writes to its own node only, so a
 * two-way link takes a call from each side.
 */
#include "engine/systems/navigation/NavGraph.h"

#include "engine/core/Random.h"

#include <cmath>

namespace TolvekEngine
{

void AStarNode::AddNeighbour(const std::shared_ptr<AStarNode>& other)
{
    for (const AStarNeighbour& entry : mNeighbours)
    {
        // An expired entry locks to null and so never matches a live node.
        if (entry.mNode.lock() == other)
        {
            return;
        }
    }
    const float dx = other->mPosition.x - mPosition.x;
    const float dz = other->mPosition.z - mPosition.z;
    // Squared, as the search's heuristic is: no square root on the hot path.
    const float cost = dx * dx + dz * dz;
    // Height plays no part in the cost: a step of 3 in x and 4 in z costs 25, while a node
    // straight above costs 0 and gets no link.
    if (std::fabs(cost) < 2.220446049250313e-16)
    {
        return;
    }
    mNeighbours.push_back({other, cost});
}

std::shared_ptr<NM_Vertex> MakeNavVertex(const float3& position)
{
    auto vertex = std::make_shared<NM_Vertex>();
    vertex->mPosition = position;
    vertex->mNode = std::make_shared<AStarNode>();
    vertex->mNode->mPosition = position;
    return vertex;
}

NavTriangle MakeNavTriangle(NM_Vertex* a, NM_Vertex* b, NM_Vertex* c)
{
    NavTriangle triangle;
    triangle.mCorners[0] = a;
    triangle.mCorners[1] = b;
    triangle.mCorners[2] = c;
    triangle.mColour.x = static_cast<float>(Rand()) / static_cast<float>(kRandMax);
    triangle.mColour.y = static_cast<float>(Rand()) / static_cast<float>(kRandMax);
    triangle.mColour.z = static_cast<float>(Rand()) / static_cast<float>(kRandMax);
    triangle.mColour.w = 1.0f;
    return triangle;
}

} // namespace TolvekEngine
