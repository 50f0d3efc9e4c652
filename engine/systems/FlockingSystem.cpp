/*
 * Steers the flock by setting velocities, never positions. Update takes the player's heading,
 * packs the positions of the flock entities into one array, and then for each steered member fills
 * its neighbour lists and turns them into a velocity. GatherNeighbours has to run before Steer,
 * which reads the lists and counts it leaves in the Flock. Distance alone decides who is listed;
 * the field of view is tested later, when each term is summed.
 */
#include "engine/systems/FlockingSystem.h"

#include "engine/core/components/Flock.h"
#include "engine/core/components/RigidBody.h"
#include "engine/core/components/Transform.h"
#include "engine/core/ecs/ECSWorld.h"

// The body's present vertical velocity is read from Bullet.
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

namespace TolvekEngine
{

namespace
{

// 135 degrees in radians.
constexpr float kFieldOfView = 2.3561926f;

float3 Sub(const float3& a, const float3& b)
{
    return float3{a.x - b.x, a.y - b.y, a.z - b.z};
}

float3 Add(const float3& a, const float3& b)
{
    return float3{a.x + b.x, a.y + b.y, a.z + b.z};
}

float3 Scale(const float3& v, float s)
{
    return float3{v.x * s, v.y * s, v.z * s};
}

float Dot(const float3& a, const float3& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

float Length(const float3& v)
{
    return std::sqrt(Dot(v, v));
}

// A zero (or too short to divide by) vector normalises to zero, so no term becomes NaN.
float3 Normalise(const float3& v)
{
    const float length = Length(v);
    return length > 0.0f && std::isfinite(1.0f / length) ? Scale(v, 1.0f / length) : float3{};
}

// Appends to a list of Flock::kListSize entries; the count stops at the capacity.
template <typename List> void Append(List& list, int& count, int entity)
{
    // Entities beyond the capacity are dropped, so with a crowd the earliest candidates win, not
    // the nearest.
    if (count < static_cast<int>(list.size()))
        list[static_cast<size_t>(count++)] = entity;
}

} // namespace

bool InFieldOfView(const Transform& self, const Transform& other, const float3& heading)
{
    const float3 d = Sub(other.mPosition, self.mPosition);
    const float lengths = Length(d) * Length(heading);
    // Written as a negated comparison so that a NaN length is turned away along with zero.
    if (!(lengths > 0.0f) || !std::isfinite(lengths))
        return false;
    // Rounding can push the ratio slightly past 1, for which acos would return NaN.
    const float cosine = std::clamp(Dot(d, heading) / lengths, -1.0f, 1.0f);
    return std::acos(cosine) <= kFieldOfView;
}

void FlockingSystem::Update(EntityRegistry& registry)
{
    const int player = registry.mTagManager.FirstEntityWithTag("Player");
    Transform& playerTransform = registry.GetComponent<Transform>(player);
    // The heading is read from the model matrix below, so a stale matrix has to be rebuilt first.
    if (playerTransform.mDirty)
    {
        ComputeModelMatrix(playerTransform.mPosition, playerTransform.mQuat, playerTransform.mScale,
                           playerTransform.mModel);
        playerTransform.mDirty = false;
    }
    // The player's local Z axis in world space, scaled by its Z scale.
    const float4& zAxis = playerTransform.mModel[2];
    const float3 heading{zAxis.x, zAxis.y, zAxis.z};

    if (registry.GetComponentList<Flock>() == nullptr ||
        registry.GetComponentList<Transform>() == nullptr ||
        registry.GetComponentList<RigidBody>() == nullptr)
        return;

    // Positions do not change during the update (only velocities do), so the neighbour search
    // reads them from one packed array.
    mCandidates.clear();
    // This view does not ask for a RigidBody, and states are not checked, so members that are not
    // steered themselves still count as neighbours of the others.
    const auto flockView = registry.GetView<Flock, Transform>();
    for (auto it = flockView.begin(); it != flockView.end(); ++it)
        mCandidates.push_back(Candidate{it.GetEntity(), it.Get<Transform>().mPosition});

    const auto members = registry.GetView<RigidBody, Flock, Transform>();
    for (auto it = members.begin(); it != members.end(); ++it)
    {
        Flock& flock = it.Get<Flock>();
        // TransformOf looks the target up by its id, so members with a negative one are passed
        // over before any steering.
        if (flock.mFlockState == 2 || flock.mTarget < 0)
            continue;
        const Transform& transform = it.Get<Transform>();
        GatherNeighbours(it.GetEntity(), flock, transform, mCandidates);
        Steer(registry, flock, transform, it.Get<RigidBody>(), heading);
    }
}

void FlockingSystem::GatherNeighbours(int entity, Flock& flock, const Transform& transform,
                                      const std::vector<Candidate>& candidates) const
{
    // Only the first entry and the count are reset; entries past the count are leftovers of
    // earlier frames and must not be read.
    flock.mCohesionList[0] = -1;
    flock.mAvoidList[0] = -1;
    flock.mAlignList[0] = -1;
    flock.mCohesionCount = 0;
    flock.mAvoidCount = 0;
    flock.mAlignCount = 0;
    const float3& p = transform.mPosition;
    for (const Candidate& candidate : candidates)
    {
        // The member's own distance is zero, which would pass all three tests and take up a slot.
        if (candidate.mEntity == entity)
            continue;
        const float3 d = Sub(candidate.mPosition, p);
        // The distance is compared squared, which saves a root: the default limit of 9 means
        // neighbours closer than 3 units.
        const float d2 = Dot(d, d);
        if (d2 < mCohesionDist)
            Append(flock.mCohesionList, flock.mCohesionCount, candidate.mEntity);
        if (d2 < mAlignDist)
            Append(flock.mAlignList, flock.mAlignCount, candidate.mEntity);
        if (d2 < mAvoidDist)
            Append(flock.mAvoidList, flock.mAvoidCount, candidate.mEntity);
    }
}

const Transform& FlockingSystem::TransformOf(EntityRegistry& registry, int entity) const
{
    return registry.GetComponent<Transform>(entity);
}

float3 FlockingSystem::ComputeAlign(EntityRegistry& registry, const Flock& flock,
                                    const Transform& transform, const float3& dir)
{
    const float3& t = TransformOf(registry, flock.mTarget).mPosition;
    float3 align = dir;
    int visible = 0;
    for (int i = 0; i < flock.mAlignCount; ++i)
    {
        const Transform& neighbour =
            TransformOf(registry, flock.mAlignList[static_cast<size_t>(i)]);
        if (!InFieldOfView(transform, neighbour, dir))
            continue;
        // With dir (0, 0, 1) and one visible neighbour whose offset to the target is (3, 0, 3),
        // the sum is (3, 0, 4), of length 5, and the result (0.6, 0, 0.8).
        align = Add(align, Sub(t, neighbour.mPosition));
        ++visible;
    }
    if (visible == 0)
        return dir;
    return Normalise(Scale(align, 1.0f / static_cast<float>(visible)));
}

void FlockingSystem::Steer(EntityRegistry& registry, Flock& flock, const Transform& transform,
                           RigidBody& body, const float3& heading)
{
    // Any other state returns before SetVelocity, so the body keeps the velocity it had.
    if (flock.mFlockState != 0 && flock.mFlockState != 1)
        return;
    const float3& p = transform.mPosition;
    const float3 t = TransformOf(registry, flock.mTarget).mPosition;
    // On the target's position there is no direction: no neighbour is visible then either.
    const float3 dir = Normalise(Sub(t, p));

    float3 cohesion;
    {
        float3 sum;
        int visible = 0;
        for (int i = 0; i < flock.mCohesionCount; ++i)
        {
            const Transform& n = TransformOf(registry, flock.mCohesionList[static_cast<size_t>(i)]);
            if (!InFieldOfView(transform, n, dir))
                continue;
            sum = Add(sum, n.mPosition);
            ++visible;
        }
        // Cohesion points from the member to the average position of its visible neighbours; with
        // none visible it stays zero and drops out of the sum.
        if (visible > 0)
            cohesion = Normalise(Sub(Scale(sum, 1.0f / static_cast<float>(visible)), p));
    }

    const float3 align = ComputeAlign(registry, flock, transform, dir);

    float3 avoid;
    {
        float3 sum;
        int visible = 0;
        for (int i = 0; i < flock.mAvoidCount; ++i)
        {
            const Transform& n = TransformOf(registry, flock.mAvoidList[static_cast<size_t>(i)]);
            if (!InFieldOfView(transform, n, dir))
                continue;
            // Each offset points away from the neighbour, so the average pushes the member out of
            // the crowd.
            sum = Add(sum, Sub(p, n.mPosition));
            ++visible;
        }
        if (visible > 0)
            avoid = Normalise(Scale(sum, 1.0f / static_cast<float>(visible)));
    }

    // The weighted sum is not normalised again: with the default weights and all terms pointing
    // the same way its length reaches 1 + 0.5 + 1.5 + 1 = 4.
    float vx =
        dir.x + mCohesionWeight * cohesion.x + mAvoidWeight * avoid.x + mAlignWeight * align.x;
    float vz =
        dir.z + mCohesionWeight * cohesion.z + mAvoidWeight * avoid.z + mAlignWeight * align.z;
    // The speed factor grows with the mass: 2 * 6 = 12 for a body of mass 2.
    float speed = body.mMass * mMoveSpeed;
    if (flock.mFlockState == 1)
    {
        // The follow point behind the target; with no heading it is the target itself.
        const float3 q = Sub(t, Scale(Normalise(heading), mBoundDist));
        float3 w = Sub(q, p);
        // The pull stops once the member is near enough to the follow point. With the default
        // distance of 25 the limit is 0.7 * 625 = 437.5 squared, or about 20.9 units.
        w = Dot(w, w) < 0.7f * mBoundDist * mBoundDist ? float3{} : Normalise(w);
        vx += mBoundWeight * w.x;
        vz += mBoundWeight * w.z;
        speed = body.mMass * mAlignSpeed;
    }

    // The vertical speed is handed back as it was, so steering does not cancel a fall. A body that
    // is neither kinematic nor present in Bullet gets zero.
    float vy = 0.0f;
    if (body.mIsKinematic)
        vy = body.mKinematicVelocity.y;
    else if (const btRigidBody* object = body.OwnBody())
        vy = object->getLinearVelocity().y();
    body.SetVelocity(float3{vx * speed, vy, vz * speed});
}

} // namespace TolvekEngine
