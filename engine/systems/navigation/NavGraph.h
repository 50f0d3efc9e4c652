#pragma once

#include "engine/core/math/MathTypes.h"

#include <memory>
#include <vector>

namespace TolvekEngine
{

struct AStarNode;

// One link of the path graph; the node may have gone with a rebuilt volume.
struct AStarNeighbour
{
    std::weak_ptr<AStarNode> mNode;
    float mCost = 0.0f;
};

// A vertex of the path graph with the working fields of a search (idle: costs 0, neither open
// nor closed, no parent).
struct AStarNode
{
    std::vector<AStarNeighbour> mNeighbours;
    float mF = 0.0f;
    float mG = 0.0f;
    float mH = 0.0f;
    bool mOpen = false;
    bool mClosed = false;
    float3 mPosition;
    AStarNode* mParent = nullptr;

    // Links to other at the squared horizontal distance; nothing when a link to it exists or it
    // stands at the same x and z.
    void AddNeighbour(const std::shared_ptr<AStarNode>& other);
};

// A triangle corner shared by every polygon and volume that reaches its exact position. prev,
// next and the flags are the working state of the triangulation running at the moment.
struct NM_Vertex
{
    float3 mPosition;
    NM_Vertex* mPrev = nullptr;
    NM_Vertex* mNext = nullptr;
    bool mReflex = false;
    bool mConvex = false;
    std::shared_ptr<AStarNode> mNode;
};

// One walkable triangle; the vertex pool and the volume keep its corners alive.
struct NavTriangle
{
    NM_Vertex* mCorners[3] = {nullptr, nullptr, nullptr};
    float4 mColour;
};

// A new vertex at position with a new idle node there.
std::shared_ptr<NM_Vertex> MakeNavVertex(const float3& position);

// A triangle of those corners, in that order, with a random debug colour.
NavTriangle MakeNavTriangle(NM_Vertex* a, NM_Vertex* b, NM_Vertex* c);

} // namespace TolvekEngine
