/*
 * Copies vectors and quaternions component by component between the two libraries, with no change
 * of axes, units or length, and tests engine values for NaN and infinity so that callers can turn
 * them away before Bullet sees them.
 */
#pragma once

// Conversions between the engine's math types and Bullet's, for the physics sources only.

#include "engine/core/math/MathTypes.h"

#include <LinearMath/btQuaternion.h>
#include <LinearMath/btVector3.h>

#include <cmath>

namespace TolvekEngine::PhysicsConversions
{

inline btVector3 ToBullet(const float3& v)
{
    return btVector3(v.x, v.y, v.z);
}

inline btQuaternion ToBullet(const Quaternion& q)
{
    // Nothing is normalised here: a quaternion of length 2 arrives with length 2.
    return btQuaternion(q.x, q.y, q.z, q.w);
}

inline float3 FromBullet(const btVector3& v)
{
    return float3{v.x(), v.y(), v.z()};
}

inline Quaternion FromBullet(const btQuaternion& q)
{
    return Quaternion(q.x(), q.y(), q.z(), q.w());
}

inline bool IsFinite(const float3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

inline bool IsFinite(const Quaternion& q)
{
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

} // namespace TolvekEngine::PhysicsConversions
