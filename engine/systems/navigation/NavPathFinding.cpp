#include "engine/systems/navigation/NavPathFinding.h"

#include "engine/systems/PhysicsSystem.h"

#include <algorithm>
#include <cmath>

namespace TolvekEngine
{

namespace
{

// The heap keeps the lowest f on top.
bool HigherF(const AStarSearch::OpenEntry& a, const AStarSearch::OpenEntry& b)
{
    return a.mF > b.mF;
}

constexpr float kEndTolerance = 0.01f;

void MakeIdle(AStarNode& node)
{
    node.mF = node.mG = node.mH = 0.0f;
    node.mOpen = false;
    node.mClosed = false;
    node.mParent = nullptr;
}

} // namespace

void AStarSearch::PushOpen(AStarNode& node)
{
    mOpen.push_back({node.mF, &node});
    std::push_heap(mOpen.begin(), mOpen.end(), HigherF);
    node.mOpen = true;
}

bool AStarSearch::Search(AStarNode& start, AStarNode& goal, std::vector<AStarNode*>& chain)
{
    PushOpen(start);
    AStarNode* reached = nullptr;
    while (reached == nullptr)
    {
        // The lowest f that is still open; ties go either way.
        AStarNode* n = nullptr;
        while (!mOpen.empty() && n == nullptr)
        {
            std::pop_heap(mOpen.begin(), mOpen.end(), HigherF);
            const OpenEntry top = mOpen.back();
            mOpen.pop_back();
            if (top.mNode->mOpen && top.mNode->mF == top.mF)
            {
                n = top.mNode;
            }
            else
            {
                mClosed.push_back(top.mNode); // still reset at the end
            }
        }
        if (n == nullptr)
        {
            return false;
        }
        n->mOpen = false;
        mClosed.push_back(n);
        n->mClosed = true;
        if (n == &goal)
        {
            reached = n;
            break;
        }
        for (const AStarNeighbour& entry : n->mNeighbours)
        {
            const std::shared_ptr<AStarNode> target = entry.mNode.lock();
            if (!target)
            {
                continue;
            }
            AStarNode& t = *target;
            const float d = entry.mCost + n->mG;
            // A closed node is reopened only for a cheaper way: reopening it for an equally
            // cheap one changes nothing but the tie, and on the grid-like meshes of box levels
            // equal ways multiply, each reopening the nodes behind it again.
            const bool better = t.mClosed ? d < t.mG : (!t.mOpen || d <= t.mG);
            if (!better)
            {
                continue;
            }
            const bool wasOpen = t.mOpen;
            t.mParent = n;
            t.mG = d;
            const float dx = goal.mPosition.x - t.mPosition.x;
            const float dz = goal.mPosition.z - t.mPosition.z;
            t.mH = dx * dx + dz * dz;
            t.mF = t.mH + d;
            t.mClosed = false;
            if (wasOpen)
            {
                // Its f changed: a fresh entry, the old one is passed over.
                mOpen.push_back({t.mF, &t});
                std::push_heap(mOpen.begin(), mOpen.end(), HigherF);
            }
            else
            {
                PushOpen(t);
            }
        }
    }
    chain.clear();
    // The parent links run back to the start; a node list longer than the graph would be a
    // cycle, which the cheaper-way rule rules out, but the walk is bounded all the same.
    const size_t limit = mClosed.size() + mOpen.size() + 1;
    for (AStarNode* node = reached; node != nullptr && chain.size() <= limit; node = node->mParent)
    {
        chain.push_back(node);
    }
    return true;
}

void AStarSearch::Reset()
{
    for (const OpenEntry& entry : mOpen)
    {
        MakeIdle(*entry.mNode);
    }
    for (AStarNode* node : mClosed)
    {
        MakeIdle(*node);
    }
    mOpen.clear();
    mClosed.clear();
}

bool NavSightClear(const float3& from, const float3& to)
{
    float3 hit;
    if (PhysicsSystem::GetInstance().RayCast(from, to, hit) == -1)
    {
        return true;
    }
    const auto near = [&hit](const float3& end)
    {
        const float dx = hit.x - end.x, dy = hit.y - end.y, dz = hit.z - end.z;
        return dx * dx + dy * dy + dz * dz <= kEndTolerance * kEndTolerance;
    };
    return near(to) || near(from);
}

bool FindPath(AStarNode& start, AStarNode& goal, std::deque<AStarNode*>& chain)
{
    AStarSearch& search = AStarSearch::GetInstance();
    std::vector<AStarNode*> found;
    const bool ok = search.Search(start, goal, found);
    search.Reset();
    if (!ok)
    {
        return false;
    }
    for (AStarNode* node : found)
    {
        chain.push_front(node);
    }
    return true;
}

std::vector<float3> SmoothPath(const float3& start, const float3& goal,
                               const std::deque<AStarNode*>& chain, int* rayCasts)
{
    std::vector<float3> points;
    points.reserve(chain.size() + 2);
    for (const AStarNode* node : chain)
    {
        points.push_back(node->mPosition);
    }
    const float firstY = chain.empty() ? start.y : chain.front()->mPosition.y;
    const float lastY = chain.empty() ? goal.y : chain.back()->mPosition.y;
    points.insert(points.begin(), float3{start.x, firstY, start.z});
    points.push_back({goal.x, lastY, goal.z});

    size_t j = 0;
    while (points.size() >= 3 && j < points.size() - 2)
    {
        const bool clear = NavSightClear(points[j], points[j + 2]);
        if (rayCasts != nullptr)
        {
            ++*rayCasts;
        }
        if (clear && std::fabs(static_cast<double>(points[j].y) - points[j + 2].y) <=
                         1.0 + 2.220446049250313e-16)
        {
            points.erase(points.begin() + static_cast<std::ptrdiff_t>(j + 1));
        }
        else
        {
            ++j;
        }
    }
    return points;
}

} // namespace TolvekEngine
