/*
 * Hands out one shared graph vertex per position. A lookup goes through a hash of the exact
 * coordinates where the tolerance can only mean equality, and through a scan of the pool where a
 * coordinate is close to zero. The hash stores slot numbers in mVertices, so whatever moves the
 * slots has to rebuild it, as pruning does.
 */
#include "engine/systems/navigation/NavVertexPool.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace TolvekEngine
{

namespace
{

constexpr double kEpsilon = 2.220446049250313e-16; // 2^-52

// Below this size two different floats can lie closer than 2^-52; above it the float spacing
// is at least 2^-50, so the tolerance matches equal values only.
constexpr float kTiny = 1.0f / 67108864.0f; // 2^-26

bool Matches(const float3& a, const float3& b)
{
    return std::fabs(a.x - b.x) < kEpsilon && std::fabs(a.y - b.y) < kEpsilon &&
           std::fabs(a.z - b.z) < kEpsilon;
}

bool IsFinite(const float3& p)
{
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

bool HasTinyCoordinate(const float3& p)
{
    return std::fabs(p.x) < kTiny || std::fabs(p.y) < kTiny || std::fabs(p.z) < kTiny;
}

} // namespace

// Hashes the raw bits, so 0 and -0 would hash apart although PositionEqual calls them equal; keys
// are therefore stored with -0 turned into 0.
size_t NavVertexPool::PositionHash::operator()(const float3& p) const
{
    uint32_t bits[3];
    std::memcpy(&bits[0], &p.x, 4);
    std::memcpy(&bits[1], &p.y, 4);
    std::memcpy(&bits[2], &p.z, 4);
    size_t hash = 1469598103934665603ull;
    for (const uint32_t b : bits)
    {
        hash = (hash ^ b) * 1099511628211ull;
    }
    return hash;
}

// The returned reference points into mVertices and may dangle after the next append; copy the
// pointer to keep it. A non-finite position gets a new vertex on every call and is never indexed.
const std::shared_ptr<NM_Vertex>& NavVertexPool::GetOrCreateVertex(const float3& position)
{
    // A non-finite coordinate never lies within the tolerance of anything.
    const bool finite = IsFinite(position);
    if (finite)
    {
        if (HasTinyCoordinate(position))
        {
            for (const std::shared_ptr<NM_Vertex>& vertex : mVertices)
            {
                if (Matches(vertex->mPosition, position))
                {
                    return vertex;
                }
            }
        }
        else if (const auto found = mIndex.find(position); found != mIndex.end())
        {
            // No zero reaches this lookup, as zeros count as tiny, so position needs no sign
            // clean-up.
            return mVertices[found->second];
        }
    }
    mVertices.push_back(MakeNavVertex(position));
    if (finite)
    {
        // -0 and 0 are one position.
        const float3 key{position.x + 0.0f, position.y + 0.0f, position.z + 0.0f};
        mIndex.emplace(key, mVertices.size() - 1);
    }
    return mVertices.back();
}

void NavVertexPool::PruneVertices()
{
    // A count of 1 is the pool's own reference. Vertices go first, so that links to their nodes
    // have expired by the time the neighbour lists are swept.
    std::erase_if(mVertices,
                  [](const std::shared_ptr<NM_Vertex>& vertex) { return vertex.use_count() == 1; });
    for (const std::shared_ptr<NM_Vertex>& vertex : mVertices)
    {
        std::erase_if(vertex->mNode->mNeighbours,
                      [](const AStarNeighbour& entry) { return entry.mNode.expired(); });
    }
    Reindex();
}

void NavVertexPool::Clear()
{
    mVertices.clear();
    mIndex.clear();
}

void NavVertexPool::Reindex()
{
    mIndex.clear();
    for (size_t i = 0; i < mVertices.size(); ++i)
    {
        const float3& p = mVertices[i]->mPosition;
        if (IsFinite(p))
        {
            // emplace keeps an existing entry, so the lowest slot wins for equal positions.
            mIndex.emplace(float3{p.x + 0.0f, p.y + 0.0f, p.z + 0.0f}, i);
        }
    }
}

} // namespace TolvekEngine
