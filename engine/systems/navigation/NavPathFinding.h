#pragma once

#include "engine/core/Singleton.h"
#include "engine/core/math/MathTypes.h"
#include "engine/systems/navigation/NavGraph.h"

#include <deque>
#include <vector>

namespace TolvekEngine
{

// The working state of the A* search over the vertex graph: one search at a time, empty
// between searches. Costs and the heuristic are squared horizontal distances.
class AStarSearch : public Singleton<AStarSearch>
{
public:
    // Searches from start to goal; on success chain holds the goal, its parent, and so on back
    // to the start. Leaves every touched node in the lists for the caller to reset.
    bool Search(AStarNode& start, AStarNode& goal, std::vector<AStarNode*>& chain);
    // Adds node to the open list and marks it open.
    void PushOpen(AStarNode& node);
    // Puts every node of both lists back to idle and empties them.
    void Reset();

    // The open list as a heap of (f at the push, node): entries whose node has been taken out
    // or whose f has changed since are passed over when they come up.
    struct OpenEntry
    {
        float mF;
        AStarNode* mNode;
    };
    std::vector<OpenEntry> mOpen;
    std::vector<AStarNode*> mClosed;

private:
    friend class Singleton<AStarSearch>;
    AStarSearch() = default;
    ~AStarSearch() override = default;
};

// Whether the straight line from one point to another is free of static bodies: the physics
// ray cast hits nothing, or hits only within 0.01 of either end. The vertices stand on the floor
// they were built from, and a ray that ends on a surface reports a hit there or not as rounding
// goes; that surface is where the line ends, not something in its way.
bool NavSightClear(const float3& from, const float3& to);

// A* from start to goal with every touched node reset afterwards; on success the chain from
// start to goal is inserted at the front of chain.
bool FindPath(AStarNode& start, AStarNode& goal, std::deque<AStarNode*>& chain);

// The waypoints of a node chain from start to goal: the start and goal at the height of their
// nearest chain vertex, and every middle waypoint dropped whose neighbours see each other (a
// ray cast that hits nothing) and differ in height by at most 1. Adds the rays cast to
// rayCasts when given.
std::vector<float3> SmoothPath(const float3& start, const float3& goal,
                               const std::deque<AStarNode*>& chain, int* rayCasts = nullptr);

} // namespace TolvekEngine
