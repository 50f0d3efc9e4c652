#pragma once

#include "engine/core/Singleton.h"
#include "engine/core/math/MathTypes.h"

#include <vector>

struct Flock;
class RigidBody;
class Transform;

namespace TolvekEngine
{

class EntityRegistry;

// Whether other stands within 135 degrees of heading as seen from self. A neighbour on self's
// position, or a zero heading, gives no angle: not visible.
bool InFieldOfView(const Transform& self, const Transform& other, const float3& heading);

// The cells' flocking: every playing, unpaused frame each steered member (a Flock with a target
// and state 0 or 1) lists its neighbours and gets a horizontal velocity from its direction to
// the target and the cohesion, align, avoid and (following) bound terms; the physics step then
// moves it. No term is ever NaN: a zero vector normalises to zero.
class FlockingSystem : public Singleton<FlockingSystem>
{
public:
    // One flock entity as the neighbour search sees it.
    struct Candidate
    {
        int mEntity = -1;
        float3 mPosition;
    };

    // Steers every member whose state is not 2 and whose target is set, towards the target and
    // along the heading of the entity tagged "Player" ((0, 0, 1) without one).
    void Update(EntityRegistry& registry);
    // Refills the member's three lists from the candidates other than the member itself, each
    // with the first 50 found within its squared radius.
    void GatherNeighbours(int entity, Flock& flock, const Transform& transform,
                          const std::vector<Candidate>& candidates) const;
    // Sets the member's velocity from its lists and state; heading is the player's.
    void Steer(EntityRegistry& registry, Flock& flock, const Transform& transform, RigidBody& body,
               const float3& heading);
    // The align term along dir: dir turned by the visible align neighbours' offsets from the
    // target, normalised; dir itself when none is visible.
    float3 ComputeAlign(EntityRegistry& registry, const Flock& flock, const Transform& transform,
                        const float3& dir);

    float mCohesionDist = 9.0f;
    float mAlignDist = 9.0f;
    float mAvoidDist = 9.0f;
    float mBoundDist = 25.0f;
    float mCohesionWeight = 0.5f;
    float mAlignWeight = 1.0f;
    float mAvoidWeight = 1.5f;
    float mBoundWeight = 1.0f;
    float mMoveSpeed = 6.0f;
    float mAlignSpeed = 3.0f;

private:
    friend class Singleton<FlockingSystem>;
    FlockingSystem() = default;
    ~FlockingSystem() override = default;

    // The Transform of a listed neighbour or of the target (the list's default when it has none).
    const Transform& TransformOf(EntityRegistry& registry, int entity) const;

    // This frame's flock entities, gathered once per update.
    std::vector<Candidate> mCandidates;
};

} // namespace TolvekEngine
