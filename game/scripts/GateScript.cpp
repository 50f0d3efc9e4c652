#include "game/scripts/GateScript.h"

#include "engine/core/Logger.h"
#include "engine/core/components/Audio.h"
#include "engine/core/components/RigidBody.h"
#include "engine/core/components/Transform.h"
#include "engine/core/ecs/EntityRegistry.h"
#include "engine/systems/AudioSystem.h"
#include "engine/systems/NavMeshSystem.h"

#include <algorithm>

using TolvekEngine::EntityRegistry;

namespace
{

// The coordinate of v on the axis of a direction index (0 x, 1 y, 2 z); null for another.
float* Axis(float3& v, int direction)
{
    switch (direction)
    {
    case 0:
        return &v.x;
    case 1:
        return &v.y;
    case 2:
        return &v.z;
    default:
        return nullptr;
    }
}

void Move(EntityRegistry* registry, int panel, const float3& delta, float sign)
{
    Transform& transform = registry->GetComponent<Transform>(panel);
    transform.mPosition.x += delta.x * sign;
    transform.mPosition.y += delta.y * sign;
    transform.mPosition.z += delta.z * sign;
    transform.mDirty = true;
    if (registry->HasComponent<RigidBody>(panel))
    {
        // A static panel's collision stays where its body stands, and the physics pass moves
        // only a static body's motion state after its Transform: the body itself is moved.
        RigidBody& body = registry->GetComponent<RigidBody>(panel);
        body.SetWorldOrigin(float3{transform.mPosition.x + body.mOffset.x,
                                   transform.mPosition.y + body.mOffset.y,
                                   transform.mPosition.z + body.mOffset.z});
        body.SetVelocity(float3{});
    }
}

} // namespace

void GateScript::Init(EntityRegistry* registry)
{
    if (registry == nullptr)
        return;
    mClosedPosition = registry->GetComponent<Transform>(mOwner).mPosition;
    // A fixed frame rather than the frame delta: Init's frame may last 0 s (the gate would never
    // arrive) or the seconds a load took.
    mStep = mSpeed * kFrame;
    const int direction = mDirection.GetSelectedIndex();
    float3 delta;
    float3 open = mClosedPosition;
    if (float* step = Axis(delta, direction))
    {
        *step = mStep;
        *Axis(open, direction) += mDistance;
        mMoveDelta = delta;
        mOpenPosition = open;
    }
    if (Partner(registry) == -1)
        TV_CLIENT_LOG()->warn("GateScript (entity {0}): mDoorPartner {1} names no other panel "
                              "with a Transform; only this panel moves",
                              mOwner, mDoorPartner);
}

void GateScript::SetOpen(EntityRegistry* registry, bool open)
{
    if (registry == nullptr)
        return;
    mOpen = open;
    if (registry->HasComponent<Audio>(mOwner))
        TolvekEngine::AudioSystem::GetInstance().PlaySlot(registry->GetComponent<Audio>(mOwner), 0);
    float3 current = registry->GetComponent<Transform>(mOwner).mPosition;
    const int direction = mDirection.GetSelectedIndex();
    const float* now = Axis(current, direction);
    if (now == nullptr)
        return;
    if (open)
    {
        // Opening slides this panel to the closed place minus mDistance: the travel is what is
        // left of that way, which from rest is mDistance and during a close no more than the
        // way back (the partner mirrors this panel).
        const float closed = *Axis(mClosedPosition, direction);
        const float distance = *Axis(mOpenPosition, direction) - closed;
        mTravelLeft = *now - (closed - distance);
    }
    else
    {
        mTravelLeft = *Axis(mClosedPosition, direction) - *now;
    }
}

void GateScript::Update(EntityRegistry* registry)
{
    if (registry == nullptr)
        return;
    const int partner = Partner(registry);
    if (mTravelLeft < 0.0f)
    {
        if (registry->HasComponent<RigidBody>(mOwner))
            registry->GetComponent<RigidBody>(mOwner).Stop();
        if (partner != -1 && registry->HasComponent<RigidBody>(partner))
            registry->GetComponent<RigidBody>(partner).Stop();
        return;
    }
    std::vector<int32_t>& obstacles = TolvekEngine::NavMeshSystem::GetInstance().mDynamicObstacles;
    if (std::find(obstacles.begin(), obstacles.end(), mOwner) == obstacles.end())
        obstacles.push_back(mOwner);
    mTravelLeft -= mStep;
    const float sign = mOpen ? -1.0f : 1.0f;
    if (registry->HasComponent<Transform>(mOwner))
        Move(registry, mOwner, mMoveDelta, sign);
    if (partner != -1)
        Move(registry, partner, mMoveDelta, -sign);
}

int GateScript::Partner(EntityRegistry* registry) const
{
    const bool usable = mDoorPartner > 0 && mDoorPartner != mOwner &&
                        registry->IsAlive(mDoorPartner) &&
                        registry->HasComponent<Transform>(mDoorPartner);
    return usable ? mDoorPartner : -1;
}
