/*
 * Carries placements between entity components and a Bullet world, steps that world, answers ray
 * queries and draws debug shapes. The sync works as a round: SyncToPhysics writes Transforms into
 * bodies, ghosts and picking boxes, StepSimulation moves the world on, and SyncFromPhysics reads
 * the bodies' motion states back into the Transforms. Two tables indexed by entity id remember
 * what was last written, so that unmoved objects are passed over; code that changes such an object
 * by another route has to blank its record. Init builds the Bullet parts, and ClearBodies and
 * Shutdown take everything down in the reverse order of dependence.
 */
#include "engine/systems/PhysicsSystem.h"

#include "engine/core/Logger.h"
#include "engine/core/components/GhostObject.h"
#include "engine/core/components/PickingComponent.h"
#include "engine/core/components/RigidBody.h"
#include "engine/core/components/Transform.h"
#include "engine/core/ecs/ECSWorld.h"
#include "engine/core/ecs/Entity.h"
#include "engine/graphics/DebugDraw.h"
#include "engine/graphics/RenderEngine.h"
#include "engine/systems/PhysicsBroadphase.h"
#include "engine/systems/PhysicsConversions.h"

#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <btBulletDynamicsCommon.h>

#include <array>

namespace TolvekEngine
{

using namespace PhysicsConversions;

namespace
{

// The physics step of the frame and of a kinematic body's advance.
constexpr float kFixedStep = 0.016666668f;

const float4 kGhostBoxColour{0.0f, 0.0f, 1.0f, 1.0f};
const float4 kSphereColour{1.0f, 0.5f, 1.0f, 1.0f};
const float4 kPassableColour{1.0f, 1.0f, 1.0f, 1.0f};
const float4 kInvisibleWallColour{1.0f, 0.0f, 1.0f, 1.0f};
const float4 kStaticColour{1.0f, 0.8f, 0.0f, 1.0f};
const float4 kMovingColour{0.0f, 1.0f, 0.0f, 1.0f};
const float4 kRestingColour{1.0f, 0.0f, 0.0f, 1.0f};

// Scale counts as well as position and rotation, because one NaN in it would spoil the bounding
// box of a shape scaled by it.
bool IsFinite(const Transform& transform)
{
    return PhysicsConversions::IsFinite(transform.mPosition) &&
           PhysicsConversions::IsFinite(transform.mQuat) &&
           PhysicsConversions::IsFinite(transform.mScale);
}

// The 16 floats DebugDrawBox reads: the rotation by rows in a[0..2], a[4..6], a[8..10] and the
// origin in a[12..14], so a turned body's box turns with it.
std::array<float, 16> BoxPlacement(const btTransform& transform)
{
    const btMatrix3x3& basis = transform.getBasis();
    const btVector3& origin = transform.getOrigin();
    std::array<float, 16> a{};
    for (int row = 0; row < 3; ++row)
    {
        // Each row takes four floats, so row 1, column 2 lands in a[6]; a[3], a[7] and a[11] keep
        // the zero of the initialiser.
        for (int column = 0; column < 3; ++column)
            a[static_cast<size_t>(row * 4 + column)] = basis[row][column];
    }
    a[12] = origin.x();
    a[13] = origin.y();
    a[14] = origin.z();
    a[15] = 1.0f;
    return a;
}

// The shape's implicit box grown by its margin, under the object's world transform.
void DrawShapeBox(DebugLineRenderer& lines, const btCollisionObject& object, const float4& colour)
{
    // The cast is unchecked: the object's shape has to derive from btConvexInternalShape, as
    // Bullet's boxes and spheres do.
    const auto* shape = static_cast<const btConvexInternalShape*>(object.getCollisionShape());
    const btVector3 d = shape->getImplicitShapeDimensions();
    // A Bullet box stores its scaled half extents less the margin. A half extent of 1 with a
    // margin of 0.04 is kept as 0.96, and adding the margin gives back the full 1.
    const btScalar m = shape->getMargin();
    const float3 half{d.x() + m, d.y() + m, d.z() + m};
    const std::array<float, 16> placement = BoxPlacement(object.getWorldTransform());
    DebugDrawBox(lines, float3{-half.x, -half.y, -half.z}, half, placement.data(), colour);
}

void DrawShapeSphere(DebugLineRenderer& lines, const btCollisionObject& object)
{
    const auto* shape = static_cast<const btConvexInternalShape*>(object.getCollisionShape());
    // Unlike a box, a Bullet sphere keeps its radius unscaled and takes its scale from x alone:
    // radius 0.5 under a scale of (2, 3, 3) is drawn with radius 1.
    const float radius = shape->getImplicitShapeDimensions().x() * shape->getLocalScaling().x();
    DebugDrawSphere(lines, DebugSphere{FromBullet(object.getWorldTransform().getOrigin()), radius},
                    kSphereColour);
}

bool IsSphere(const EnumString& shapeType)
{
    // The range tests come first so that the string is fetched only for an index within the list;
    // a negative index or one at or past the count simply means no sphere.
    return shapeType.GetSelectedIndex() >= 0 &&
           static_cast<std::uint32_t>(shapeType.GetSelectedIndex()) < shapeType.GetCount() &&
           shapeType.GetSelectedString() == "Sphere";
}

bool SameValues(const float3& a, const float3& b)
{
    // The comparison is exact on purpose of the tables that use it: the smallest move counts as a
    // change, and a NaN never equals itself, so it can't pass for an unmoved value.
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

bool SameValues(const Quaternion& a, const Quaternion& b)
{
    // q and -q describe the same rotation but differ here, which costs one needless update and no
    // wrong result.
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}

// The entity's value in the list, or null when the list is missing or the entity has none.
template <typename T> T* ValueOf(ComponentList<T>* list, int entity)
{
    // mSparse maps an entity id to its slot in mData, with a negative slot for none. A negative id
    // turns into a huge size_t and fails the size test too. mActive is not consulted.
    if (list == nullptr || static_cast<size_t>(entity) >= list->mSparse.size())
        return nullptr;
    const int slot = list->mSparse[static_cast<size_t>(entity)];
    return slot >= 0 ? &list->mData[static_cast<size_t>(slot)] : nullptr;
}

// Rotation of a motion state's transform.
btTransform MotionTransform(const btRigidBody& body)
{
    btTransform state;
    // Bullet's transform constructor leaves its values unset, so identity is what a body without a
    // motion state yields.
    state.setIdentity();
    if (body.getMotionState() != nullptr)
        body.getMotionState()->getWorldTransform(state);
    return state;
}

} // namespace

PhysicsSystem::~PhysicsSystem()
{
    // After an earlier Shutdown the pointers are null and this second one has nothing left to
    // free.
    Shutdown();
}

void PhysicsSystem::Init()
{
    // A second call keeps the running world, with its bodies and settings.
    if (mWorld != nullptr)
        return;
    btDefaultCollisionConstructionInfo info;
    // The two pools are allocated up front. Bullet falls back to the heap when one runs out, so
    // 4096 is a size for speed and not a limit on contacts.
    info.m_defaultMaxPersistentManifoldPoolSize = 4096;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 4096;
    // Bullet sizes the pool elements by the largest of its own algorithms and this value, so 0
    // adds no room for custom ones.
    info.m_customCollisionAlgorithmMaxElementSize = 0;
    info.m_useEpaPenetrationAlgorithm = true;
    mCollisionConfiguration = new btDefaultCollisionConfiguration(info);
    mDispatcher = new btCollisionDispatcher(mCollisionConfiguration);
    mBroadphase = new PhysicsBroadphase();
    // Ghost objects keep their overlap lists through this callback.
    mGhostPairCallback = new btGhostPairCallback();
    mBroadphase->getOverlappingPairCache()->setInternalGhostPairCallback(mGhostPairCallback);
    mSolver = new btSequentialImpulseConstraintSolver();
    // The world keeps plain pointers to these parts and does not free them. Shutdown does that,
    // after it has deleted the world.
    mWorld =
        new btDiscreteDynamicsWorld(mDispatcher, mBroadphase, mSolver, mCollisionConfiguration);
    mWorld->setGravity(btVector3(0.0f, -9.8f, 0.0f));
}

void PhysicsSystem::SyncToPhysics()
{
    if (mWorld == nullptr)
        return;
    EntityRegistry& registry = ECSWorld::GetInstance().mRegistry;
    const auto transforms = registry.GetComponentList<Transform>();
    if (transforms == nullptr)
        return;

    // Pass 1: every enabled Transform into its entity's body, ghost and picking box. The lists
    // are looked up once: this walk visits every entity of the scene each frame.
    ComponentList<RigidBody>* bodies = registry.GetComponentList<RigidBody>().get();
    ComponentList<GhostObject>* ghosts = registry.GetComponentList<GhostObject>().get();
    ComponentList<PickingComponent>* pickings = registry.GetComponentList<PickingComponent>().get();
    for (int slot = 0; slot < transforms->mCount; ++slot)
    {
        // A disabled Transform moves nothing: its entity's body, ghost and picking box stay where
        // they were last put.
        if (transforms->mActive[static_cast<size_t>(slot)] == 0)
            continue;
        const int entity = transforms->mDense[static_cast<size_t>(slot)];
        const Transform& transform = transforms->mData[static_cast<size_t>(slot)];
        if (!IsFinite(transform))
        {
            if (WarnOnce(entity))
                TV_ENGINE_LOG()->warn("PhysicsSystem::SyncToPhysics (NON-FINITE TRANSFORM): "
                                      "entity {0}, skipped",
                                      entity);
            // Skipping the whole entity keeps its objects at their last finite placement; a NaN
            // handed to Bullet would spread into bounding boxes and contacts.
            continue;
        }
        if (RigidBody* body = ValueOf(bodies, entity))
            FollowTransform(*body, entity, transform);
        if (const GhostObject* ghost = ValueOf(ghosts, entity))
        {
            if (btGhostObject* object = ghost->OwnGhost())
            {
                // The offset is added along the world axes and is not turned with the entity:
                // position (5, 0, 0) and offset (0, 1, 0) give (5, 1, 0) at any rotation.
                object->getWorldTransform().setOrigin(ToBullet(transform.mPosition) +
                                                      ToBullet(ghost->OffSet));
                object->activate();
                object->getWorldTransform().setRotation(ToBullet(transform.mQuat));
            }
        }
        // Picking boxes follow their Transforms too, so that the culling sees entities that
        // scripts or parents moved.
        if (const PickingComponent* picking = ValueOf(pickings, entity))
            FollowTransform(*picking, entity, transform);
    }

    // Pass 2: children follow their simulated parents; kinematic bodies advance.
    if (bodies == nullptr)
        return;
    // This needs the first pass to be complete, since it adds to placements of children that the
    // first pass has just written, whatever their order in the lists.
    for (int slot = 0; slot < bodies->mCount; ++slot)
    {
        if (bodies->mActive[static_cast<size_t>(slot)] == 0)
            continue;
        const int entity = bodies->mDense[static_cast<size_t>(slot)];
        RigidBody& body = bodies->mData[static_cast<size_t>(slot)];
        if (!body.mIsKinematic)
        {
            const EntityRecord& record = registry.GetEntityRecord(entity);
            if (record.mChildren.empty())
                continue;
            // Without a body there is no motion to hand on (moving the children by the
            // parent's whole position every frame would fling them away).
            btRigidBody* object = body.OwnBody();
            if (object == nullptr)
                continue;
            const Transform& transform = registry.GetComponent<Transform>(entity);
            const btVector3 origin = object->getWorldTransform().getOrigin();
            // How far the body stands from where its Transform would put it. With origin (3, 1,
            // 0), offset (0, 1, 0) and position (2, 0, 0), the children move by (1, 0, 0).
            const btVector3 delta = origin - ToBullet(body.mOffset) - ToBullet(transform.mPosition);
            const btQuaternion qBody = object->getWorldTransform().getRotation();
            const btQuaternion qMotion = MotionTransform(*object).getRotation();
            // The turn that leads from the body's rotation to its motion state's, since dq * qBody
            // = qMotion. A body at 30 degrees about y with a motion state at 40 gives 10 degrees
            // about y.
            const btQuaternion dq = qMotion * qBody.inverse();
            for (const int child : record.mChildren)
            {
                if (registry.HasComponent<RigidBody>(child))
                {
                    btRigidBody* childBody = registry.GetComponent<RigidBody>(child).OwnBody();
                    if (childBody == nullptr)
                        continue;
                    // Static and kinematic children are not shifted by delta; they get only the
                    // turn of their motion state below.
                    if (!childBody->isStaticOrKinematicObject())
                        childBody->getWorldTransform().setOrigin(
                            childBody->getWorldTransform().getOrigin() + delta);
                    if (btMotionState* motion = childBody->getMotionState())
                    {
                        btTransform state;
                        // The state is read first and written back whole, so the turn leaves its
                        // origin as it was.
                        motion->getWorldTransform(state);
                        state.setRotation(dq * state.getRotation());
                        motion->setWorldTransform(state);
                        // The motion state now differs from the child's Transform. With the old
                        // record kept, StandsStill would still say yes, and SyncFromPhysics would
                        // never read the turn back.
                        ForgetBodyPlacement(child);
                    }
                }
                else if (registry.HasComponent<Transform>(child))
                {
                    Transform& childTransform = registry.GetComponent<Transform>(child);
                    // A child without a body has nothing but its Transform to move. The shift is
                    // the parent's own: the child is not swung round the parent's origin when the
                    // parent turns.
                    childTransform.mPosition.x += delta.x();
                    childTransform.mPosition.y += delta.y();
                    childTransform.mPosition.z += delta.z();
                    childTransform.mDirty = true;
                    const btQuaternion turned = ToBullet(childTransform.mQuat) * dq;
                    childTransform.mQuat = FromBullet(turned);
                    // Pass 1 placed the child's picking box before this move; without this
                    // the box would trail its model by a frame, and the culling would hide a
                    // fast child at the edge of the view.
                    const PickingComponent* picking = ValueOf(pickings, child);
                    // The move itself can make the values non-finite, so the test of the first
                    // pass does not cover them.
                    if (picking != nullptr && IsFinite(childTransform))
                        FollowTransform(*picking, child, childTransform);
                }
            }
        }
        else if (body.IsMoving())
        {
            btRigidBody* object = body.OwnBody();
            // A sleeping body is woken first, as its new placement has to take part in the step.
            object->activate();
            btTransform state = MotionTransform(*object);
            // The advance is one fixed step per call, whatever time the frame took: a velocity of
            // 6 along x moves the body by 0.1 each time.
            state.setOrigin(state.getOrigin() + ToBullet(body.mKinematicVelocity) * kFixedStep);
            // Bullet reads a kinematic body's placement from its motion state when it steps, so
            // the new state goes there and not into the world transform.
            object->getMotionState()->setWorldTransform(state);
        }
    }
}

void PhysicsSystem::FollowTransform(const PickingComponent& picking, int entity,
                                    const Transform& transform)
{
    if (picking.mObject == nullptr)
        return;
    // The table is made on first use and again after ClearBodies has emptied it. It has a slot for
    // each possible id, so an entity indexes it directly.
    if (mPickingPlacements.empty())
        mPickingPlacements.resize(static_cast<size_t>(kMaxEntities));
    PickingPlacement& last = mPickingPlacements[static_cast<size_t>(entity)];
    // The object pointer is part of the key, so a picking object that was replaced is placed even
    // if the Transform is unchanged.
    if (last.mObject == picking.mObject && SameValues(last.mPosition, transform.mPosition) &&
        SameValues(last.mRotation, transform.mQuat) && SameValues(last.mScale, transform.mScale))
        return;
    btCollisionObject* object = picking.OwnObject();
    // The record stays as it was on this path, so the next call tries again.
    if (object == nullptr)
        return;
    btTransform& placement = object->getWorldTransform();
    placement.setOrigin(ToBullet(transform.mPosition));
    placement.setRotation(ToBullet(transform.mQuat));
    btCollisionShape* shape = object->getCollisionShape();
    // A mirrored entity has a negative scale, but its box needs positive extents: (-2, 1, 1)
    // becomes (2, 1, 1).
    const btVector3 scale = ToBullet(transform.mScale).absolute();
    if (shape->getLocalScaling() != scale)
        shape->setLocalScaling(scale);
    // Recorded only once the object has taken all three values, with the signed scale, since that
    // is what the next Transform is compared with.
    last = PickingPlacement{object, transform.mPosition, transform.mQuat, transform.mScale};
}

void PhysicsSystem::FollowTransform(RigidBody& body, int entity, const Transform& transform)
{
    if (body.mBody == nullptr)
        return;
    if (mBodyPlacements.empty())
        mBodyPlacements.resize(static_cast<size_t>(kMaxEntities));
    if (StandsStill(body, entity, transform))
        return;
    // Only rotation and position are handed on here. The scale of a body's shape is set by
    // SyncEntityToPhysics.
    body.SetRotation(transform.mQuat);
    body.SetPosition(transform.mPosition);
    // Only a static body stays where it was put: the step moves the others, and the second
    // pass moves kinematic ones. It is recorded once what SyncFromPhysics reads back from it is
    // the Transform itself (the offset and the rotation's round trip through a matrix may
    // round), so that both passes may skip it while neither changes.
    const btRigidBody* object = body.OwnBody();
    if (object == nullptr || !object->isStaticObject() || body.mIsKinematic ||
        object->getMotionState() == nullptr)
        return;
    btTransform state;
    object->getMotionState()->getWorldTransform(state);
    const btVector3& origin = state.getOrigin();
    // This has to stay the same subtraction as in SyncFromPhysics. In float, 0.1 + 1000 - 1000
    // gives about 0.09998, so a body with such an offset is not recorded and takes the full path
    // each frame.
    const float3 shown{origin.x() - body.mOffset.x, origin.y() - body.mOffset.y,
                       origin.z() - body.mOffset.z};
    if (SameValues(shown, transform.mPosition) &&
        SameValues(FromBullet(state.getRotation()), transform.mQuat))
        mBodyPlacements[static_cast<size_t>(entity)] =
            BodyPlacement{object, transform.mPosition, body.mOffset, transform.mQuat};
}

bool PhysicsSystem::StandsStill(const RigidBody& body, int entity, const Transform& transform) const
{
    // An empty table means that nothing has been recorded since the start or the last ClearBodies.
    if (body.mBody == nullptr || mBodyPlacements.empty())
        return false;
    const BodyPlacement& last = mBodyPlacements[static_cast<size_t>(entity)];
    // The offset is compared too, because editing it moves the body though the Transform stays the
    // same. Scale is left out, as it plays no part in what SyncFromPhysics reads.
    return last.mBody == body.mBody && SameValues(last.mPosition, transform.mPosition) &&
           SameValues(last.mRotation, transform.mQuat) && SameValues(last.mOffset, body.mOffset);
}

void PhysicsSystem::ForgetBodyPlacement(int entity)
{
    // With no table there is no record to blank. The id is checked because it is used as an index.
    if (IsValidEntityId(entity) && !mBodyPlacements.empty())
        mBodyPlacements[static_cast<size_t>(entity)] = BodyPlacement{};
}

void PhysicsSystem::ForgetPickingPlacement(int entity)
{
    // A new object can be given the address of a freed one, which the pointer comparison can't
    // tell apart; a blank record makes the next pass place it.
    if (IsValidEntityId(entity) && !mPickingPlacements.empty())
        mPickingPlacements[static_cast<size_t>(entity)] = PickingPlacement{};
}

void PhysicsSystem::StepSimulation(float timeStep, int maxSubSteps, float fixedTimeStep)
{
    // Bullet cuts timeStep into fixed steps and carries the rest over: from a fresh start, 0.04 s
    // at 1/60 s runs two steps and keeps about 0.007 s. Time beyond maxSubSteps steps is dropped.
    if (mWorld != nullptr)
        mWorld->stepSimulation(timeStep, maxSubSteps, fixedTimeStep);
}

void PhysicsSystem::SyncFromPhysics()
{
    EntityRegistry& registry = ECSWorld::GetInstance().mRegistry;
    // The view needs both lists, and either can be missing while no entity has that component.
    if (registry.GetComponentList<RigidBody>() == nullptr ||
        registry.GetComponentList<Transform>() == nullptr)
        return;
    auto view = registry.GetView<RigidBody, Transform>();
    for (auto it = view.begin(); it != view.end(); ++it)
    {
        const RigidBody& body = it.Get<RigidBody>();
        Transform& transform = it.Get<Transform>();
        // A static body recorded by the first pass would give back the Transform's own values.
        if (StandsStill(body, it.GetEntity(), transform))
        {
            // Marked dirty even though nothing changed, so that whoever reads the flag sees the
            // same as after a full read.
            transform.mDirty = true;
            continue;
        }
        const btRigidBody* object = body.OwnBody();
        // A component without its body keeps its Transform where it is.
        if (object == nullptr || object->getMotionState() == nullptr)
            continue;
        // One read of the motion state gives both: GetPosition's origin minus the offset and
        // the rotation.
        btTransform state;
        // For moving bodies Bullet leaves the interpolated placement here, which runs smoother
        // than the world transform when a frame is not a whole number of steps.
        object->getMotionState()->getWorldTransform(state);
        transform.mDirty = true;
        const btVector3& origin = state.getOrigin();
        transform.mPosition = float3{origin.x() - body.mOffset.x, origin.y() - body.mOffset.y,
                                     origin.z() - body.mOffset.z};
        transform.mQuat = FromBullet(state.getRotation());
    }
}

// Places a single entity at once, for use without a running step: besides position and rotation it
// applies the scale, and it refreshes the bounding boxes and pairs that a step would otherwise
// bring up to date.
void PhysicsSystem::SyncEntityToPhysics(int entity)
{
    if (mWorld == nullptr)
        return;
    EntityRegistry& registry = ECSWorld::GetInstance().mRegistry;
    if (!registry.HasComponent<Transform>(entity))
        return;
    const Transform& transform = registry.GetComponent<Transform>(entity);
    if (!IsFinite(transform))
    {
        if (WarnOnce(entity))
            TV_ENGINE_LOG()->warn("PhysicsSystem::SyncEntityToPhysics (NON-FINITE TRANSFORM): "
                                  "entity {0}, skipped",
                                  entity);
        return;
    }
    if (registry.HasComponent<RigidBody>(entity))
    {
        RigidBody& body = registry.GetComponent<RigidBody>(entity);
        if (btRigidBody* object = body.OwnBody())
        {
            // The world transform is written directly, since the bounding box below is computed
            // from it and no step comes in between.
            object->getWorldTransform().setOrigin(ToBullet(transform.mPosition) +
                                                  ToBullet(body.mOffset));
            body.SetPosition(transform.mPosition);
            if (object->getCollisionShape() != nullptr)
                object->getCollisionShape()->setLocalScaling(ToBullet(transform.mScale));
            body.SetRotation(transform.mQuat);
            // A move in the editor is a jump, not a sweep: Bullet's box of a dynamic body spans
            // its interpolation transform too.
            object->setInterpolationWorldTransform(object->getWorldTransform());
            // This comes last, because the box depends on the origin, rotation, scale and
            // interpolation transform set above.
            RefreshBroadphase(object);
        }
    }
    if (registry.HasComponent<GhostObject>(entity))
    {
        const GhostObject& ghost = registry.GetComponent<GhostObject>(entity);
        if (btGhostObject* object = ghost.OwnGhost())
        {
            object->getWorldTransform().setOrigin(ToBullet(transform.mPosition) +
                                                  ToBullet(ghost.OffSet));
            object->activate();
            object->getWorldTransform().setRotation(ToBullet(transform.mQuat));
            RefreshBroadphase(object);
        }
    }
    if (registry.HasComponent<PickingComponent>(entity))
    {
        if (btCollisionObject* object = registry.GetComponent<PickingComponent>(entity).OwnObject())
        {
            // Only origin and scale are written below. With the record blanked, the next
            // SyncToPhysics places the box in full, rotation included.
            ForgetPickingPlacement(entity);
            object->getWorldTransform().setOrigin(ToBullet(transform.mPosition));
            if (object->getCollisionShape() != nullptr)
                object->getCollisionShape()->setLocalScaling(ToBullet(transform.mScale));
            RefreshBroadphase(object);
        }
    }
    // New pairs for the moved boxes, so ghost lists and culling are current while play is off.
    mWorld->computeOverlappingPairs();
}

void PhysicsSystem::RefreshBroadphase(btCollisionObject* object)
{
    // The proxy's box has to be current before the overlap tests below, which read it.
    mWorld->updateSingleAabb(object);
    btBroadphaseProxy* proxy = object->getBroadphaseHandle();
    if (proxy == nullptr)
        return;
    // Bullet's tree broadphase clears parted pairs a share at a time over many updates. Dropping
    // this object's own at once keeps a ghost from listing something it has already left.
    btOverlappingPairCache* pairs = mBroadphase->getOverlappingPairCache();
    // Collected first: removing a pair reorders the array.
    btAlignedObjectArray<btBroadphaseProxy*> stale;
    const btBroadphasePairArray& array = pairs->getOverlappingPairArray();
    for (int i = 0; i < array.size(); ++i)
    {
        const btBroadphasePair& pair = array[i];
        // Picks the partner of this object's proxy, or null for a pair that does not involve it.
        btBroadphaseProxy* other = pair.m_pProxy0 == proxy   ? pair.m_pProxy1
                                   : pair.m_pProxy1 == proxy ? pair.m_pProxy0
                                                             : nullptr;
        // Boxes that just touch still overlap: with this box at 0 to 1 along x, one at 1 to 2
        // stays paired and one at 1.5 to 2 is dropped.
        if (other != nullptr && !TestAabbAgainstAabb2(proxy->m_aabbMin, proxy->m_aabbMax,
                                                      other->m_aabbMin, other->m_aabbMax))
            stale.push_back(other);
    }
    // Removal through the cache also runs the ghost callback, so ghost objects drop the partner
    // from their own lists.
    for (int i = 0; i < stale.size(); ++i)
        pairs->removeOverlappingPair(proxy, stale[i], mDispatcher);
}

void PhysicsSystem::DebugDraw()
{
    if (!mDebugDraw || mWorld == nullptr)
        return;
    EntityRegistry& registry = ECSWorld::GetInstance().mRegistry;
    DebugLineRenderer& lines = RenderEngine::GetInstance().mDebugLines;

    if (const auto ghosts = registry.GetComponentList<GhostObject>())
    {
        // Unlike the sync passes, this walk does not look at mActive, so disabled components that
        // still have an object are drawn as well.
        for (int slot = 0; slot < ghosts->mCount; ++slot)
        {
            const GhostObject& ghost = ghosts->mData[static_cast<size_t>(slot)];
            const btGhostObject* object = ghost.OwnGhost();
            if (object == nullptr)
                continue;
            if (IsSphere(ghost.ShapeType))
                DrawShapeSphere(lines, *object);
            else
                DrawShapeBox(lines, *object, kGhostBoxColour);
        }
    }

    if (const auto bodies = registry.GetComponentList<RigidBody>())
    {
        for (int slot = 0; slot < bodies->mCount; ++slot)
        {
            const RigidBody& body = bodies->mData[static_cast<size_t>(slot)];
            const btRigidBody* object = body.OwnBody();
            if (object == nullptr)
                continue;
            // The first test that holds decides the colour. An invisible wall of mass 0 gets the
            // wall colour and not the static one, and a body without contact response is drawn as
            // passable whatever else it is.
            if ((object->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) != 0)
                DrawShapeBox(lines, *object, kPassableColour);
            else if (body.mInvisWall)
                DrawShapeBox(lines, *object, kInvisibleWallColour);
            else if (body.mMass == 0.0f)
                DrawShapeBox(lines, *object, kStaticColour);
            else if (body.IsMoving())
            {
                DrawShapeBox(lines, *object, kMovingColour);
                const float3 position = body.GetPosition();
                // GetPosition gives the entity's position without the offset, so it is added back
                // to start the ray at the body itself.
                const float3 origin{position.x + body.mOffset.x, position.y + body.mOffset.y,
                                    position.z + body.mOffset.z};
                // A kinematic body is moved by SyncToPhysics from the component's velocity, so
                // that is the one shown; for others Bullet's own value holds.
                const float3 velocity = body.mIsKinematic ? body.mKinematicVelocity
                                                          : FromBullet(object->getLinearVelocity());
                DebugDrawRay(lines, DebugRay{origin, velocity}, 1.0f, kMovingColour);
            }
            else
                DrawShapeBox(lines, *object, kRestingColour);
            // A sphere is drawn on top of the box, whose colour still tells the state of the body.
            if (IsSphere(body.mShapeType))
                DrawShapeSphere(lines, *object);
        }
    }
}

int PhysicsSystem::RayCast(const float3& from, const float3& to, float3& hit)
{
    // Cleared before the early returns, so a miss leaves (0, 0, 0). That is also a possible hit
    // point: the return value tells them apart.
    hit = float3{};
    if (mWorld == nullptr || !PhysicsConversions::IsFinite(from) ||
        !PhysicsConversions::IsFinite(to))
        return -1;
    const btVector3 start = ToBullet(from);
    const btVector3 end = ToBullet(to);
    btCollisionWorld::ClosestRayResultCallback callback(start, end);
    // Fractions run from 0 at the start to 1 at the end of the segment, so nothing beyond the end
    // point counts.
    callback.m_closestHitFraction = 1.0f;
    callback.m_flags = 0;
    // The filter works both ways: the object's group has to be in the ray's mask and the ray's
    // group in the object's mask.
    callback.m_collisionFilterGroup = PhysicsGroups::kDynamic;
    callback.m_collisionFilterMask = PhysicsGroups::kRayCastMask;
    mWorld->rayTest(start, end, callback);
    if (!callback.hasHit() || callback.m_collisionObject == nullptr)
        return -1;
    hit = FromBullet(callback.m_hitPointWorld);
    // Bullet's user index is -1 until it is set, so an object without one returns the same as a
    // miss, though hit holds the point.
    return callback.m_collisionObject->getUserIndex();
}

int PhysicsSystem::RayTest(const float3& from, const float3& to, int group, int mask) const
{
    if (mWorld == nullptr || !PhysicsConversions::IsFinite(from) ||
        !PhysicsConversions::IsFinite(to))
        return -1;
    const btVector3 start = ToBullet(from);
    const btVector3 end = ToBullet(to);
    btCollisionWorld::ClosestRayResultCallback callback(start, end);
    // Works like RayCast, but the caller chooses the filter, and the hit point is not handed out.
    callback.m_collisionFilterGroup = group;
    callback.m_collisionFilterMask = mask;
    mWorld->rayTest(start, end, callback);
    if (!callback.hasHit() || callback.m_collisionObject == nullptr)
        return -1;
    return callback.m_collisionObject->getUserIndex();
}

void PhysicsSystem::ClearBodies()
{
    if (mWorld != nullptr)
    {
        // Backwards, because Bullet fills the gap of a removed object with the last one; counting
        // up would step over the object that was moved.
        for (int i = mWorld->getNumCollisionObjects() - 1; i >= 0; --i)
        {
            btCollisionObject* object = mWorld->getCollisionObjectArray()[i];
            // The upcast gives null for ghosts and plain collision objects, which have no motion
            // state to free.
            if (btRigidBody* body = btRigidBody::upcast(object))
                delete body->getMotionState();
            // The object leaves the world before it is deleted, so that the broadphase and the
            // pair cache drop their pointers to it.
            mWorld->removeCollisionObject(object);
            delete object;
        }
    }
    // Shapes go after the objects, which point to them until they are deleted.
    for (int i = 0; i < mShapes.size(); ++i)
        delete mShapes[i];
    // Frees the storage too, so a long run of scene loads holds no stale capacity.
    mShapes.clear();
    mWarned.clear();
    // The records hold pointers to the objects just deleted, and their ids may stand for other
    // entities in the next scene.
    mPickingPlacements.clear();
    mBodyPlacements.clear();
}

void PhysicsSystem::Shutdown()
{
    // The objects have to go while the world, its broadphase and its dispatcher still exist, since
    // removal uses all three.
    ClearBodies();
    // Next comes the world, whose destructor may still reach for the parts. Each pointer is set to
    // null, so that a later Init starts afresh and a repeated Shutdown deletes nothing twice.
    delete mWorld;
    mWorld = nullptr;
    delete mSolver;
    mSolver = nullptr;
    delete mGhostPairCallback;
    mGhostPairCallback = nullptr;
    delete mBroadphase;
    mBroadphase = nullptr;
    delete mDispatcher;
    mDispatcher = nullptr;
    delete mCollisionConfiguration;
    mCollisionConfiguration = nullptr;
}

void PhysicsSystem::AddShape(btCollisionShape* shape)
{
    // The shape carries its own slot, which spares RemoveShape a search. From here on ClearBodies
    // will delete the shape unless it is removed first.
    shape->setUserIndex2(mShapes.size());
    mShapes.push_back(shape);
}

void PhysicsSystem::RemoveShape(btCollisionShape* shape)
{
    int slot = shape->getUserIndex2();
    // The last test matters most: a number in range may belong to another list or purpose, so the
    // slot counts only if this very shape lies in it.
    if (slot < 0 || slot >= mShapes.size() || mShapes[slot] != shape)
    {
        // A shape filed into mShapes by hand carries no slot.
        slot = mShapes.findLinearSearch(shape);
        // The search returns the size of the array when it finds nothing; an unknown shape is left
        // untouched.
        if (slot == mShapes.size())
            return;
    }
    const int last = mShapes.size() - 1;
    // The last shape fills the gap, so the order is not kept: taking B out of A, B, C, D leaves A,
    // D, C, and D now carries slot 1.
    mShapes[slot] = mShapes[last];
    mShapes[slot]->setUserIndex2(slot);
    mShapes.pop_back();
    // This has to follow the renumbering: when the shape is itself the last one, the line above
    // has just given it its old slot again. The shape is not deleted here and belongs to the
    // caller afterwards.
    shape->setUserIndex2(-1);
}

bool PhysicsSystem::WarnOnce(int entity)
{
    // An id outside the table can't be remembered, so it is reported each time.
    if (!IsValidEntityId(entity))
        return true;
    if (mWarned.empty())
        mWarned.resize(static_cast<size_t>(kMaxEntities), false);
    if (mWarned[static_cast<size_t>(entity)])
        return false;
    // Marked on the first report, so an entity that stays broken logs one line and not one per
    // frame. ClearBodies empties the table, and the next scene warns anew.
    mWarned[static_cast<size_t>(entity)] = true;
    return true;
}

} // namespace TolvekEngine
