#pragma once

#include <cstdint>

struct btDbvtBroadphase;

namespace TolvekEngine
{

// While one is alive, objects added to the physics world go into the broadphase tree without
// the overlap query each insert would otherwise run, and (with the world's PhysicsBroadphase)
// without the walk down the tree: it is rebuilt balanced once when the batch ends. Then one
// walk of the tree against itself files the pairs that involve an added object: the same
// pairs as the single inserts make, though in another order. Nothing may ask for overlaps
// while a batch is open (a scene read does not), and the world must outlive the batch.
// Without a physics world, and inside another batch, it does nothing.
class PhysicsLoadBatch
{
public:
    PhysicsLoadBatch();
    ~PhysicsLoadBatch();

    PhysicsLoadBatch(const PhysicsLoadBatch&) = delete;
    PhysicsLoadBatch& operator=(const PhysicsLoadBatch&) = delete;

private:
    btDbvtBroadphase* mBroadphase = nullptr;
    // Broadphase ids above this one were handed out during the batch.
    std::int32_t mFirstId = 0;
};

} // namespace TolvekEngine
