#pragma once

// The visibility test of the render passes. It keeps no volumes of its own: the physics
// broadphase already holds a box for every collision object of the world in two trees (objects
// at rest, objects that move), and the walk asks those trees which boxes reach into the view.
// This is the one file of graphics that sees Bullet.

#include "engine/core/math/MathTypes.h"

// The tree walk's box test picks two corners by a switch over the eight sign cases, which GCC
// cannot tell are all there is, and it warns about the corners inside Bullet's headers.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <BulletCollision/BroadphaseCollision/btDbvt.h>
#include <LinearMath/btAlignedObjectArray.h>
#include <LinearMath/btVector3.h>
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

#include <array>
#include <cstdint>

class btCollisionObject;
struct btDbvtBroadphase;

namespace TolvekEngine
{

// One side of a view volume: a point p lies inside when dot(mNormal, p) + mOffset >= 0.
struct CullingPlane
{
    btVector3 mNormal{0.0f, 0.0f, 0.0f};
    btScalar mOffset = 0.0f;
};

// The four side planes of a camera, right, left, top and bottom, from projection x view. They
// meet at the eye, so whatever lies behind it is outside; with no near and no far plane,
// anything between the four sides counts as inside at any depth.
using FrustumSides = std::array<CullingPlane, 4>;
FrustumSides FrustumSidePlanes(const float4x4& view, const float4x4& projection);

// The walk's policy: appends the collision object of every leaf it is handed, except one whose
// proxy's group shares no bit with mMask and the excluded object.
struct CullingCollector : btDbvt::ICollide
{
    // Takes the leaf's proxy and collects its client object unless the filter refuses it.
    void Process(const btDbvtNode* leaf) override;

    // Grows by doubling (Bullet's array does).
    btAlignedObjectArray<btCollisionObject*> mObjects;
    std::int16_t mMask = -1;
    const btCollisionObject* mExcluded = nullptr;
};

// Hands the collector every leaf of the broadphase's static tree, then of its dynamic tree,
// whose box is not wholly outside one of the planes: subtrees wholly inside all of them go in
// whole, subtrees outside one are skipped whole.
void CollectInsidePlanes(const btDbvtBroadphase& broadphase, const FrustumSides& planes,
                         CullingCollector& collector);

} // namespace TolvekEngine
