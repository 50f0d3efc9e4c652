#pragma once

#include "engine/core/ecs/ComponentTraits.h"

class btCollisionObject;
class Transform;
struct float3;

// The invisible box through which the editor picks an entity with the mouse. Its object belongs
// to the physics world; only Remove (or the physics system's clear) deletes it.
class PickingComponent
{
public:
    PickingComponent() = default;
    explicit PickingComponent(int owner) : mOwnerID(owner) {}
    PickingComponent(const PickingComponent&) = default;
    PickingComponent& operator=(const PickingComponent&) = default;
    // Forgets the object without deleting it.
    ~PickingComponent() { mObject = nullptr; }

    // Takes the object out of the physics world and deletes it with its shape.
    void Remove();
    // Builds the picking box (1.05 times halfExtents, scaled by the transform) and adds it to
    // the physics world, replacing this owner's previous box. Bad sizes or a bad transform
    // build nothing (logged).
    void Create(const Transform& transform, const float3& halfExtents);
    // The Bullet object when it belongs to this owner, else null.
    btCollisionObject* OwnObject() const;

    btCollisionObject* mObject = nullptr;
    int mOwnerID = -1;
    float mExtra[3] = {};
};

template <>
struct TolvekEngine::ComponentTraits<PickingComponent> : TolvekEngine::DefaultComponentTraits
{
    static constexpr std::string_view kTypeName = "class PickingComponent";
    static constexpr bool kHasOwner = true;
    static PickingComponent MakeOwned(int owner) { return PickingComponent(owner); }
    static void SetOwner(PickingComponent& value, int owner) { value.mOwnerID = owner; }
    static btCollisionObject*& Object(PickingComponent& value) { return value.mObject; }
    static void Release(PickingComponent& value) { value.Remove(); }
};
