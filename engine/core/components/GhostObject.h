#pragma once

#include "engine/core/ecs/ComponentTraits.h"
#include "engine/core/math/MathTypes.h"
#include "engine/core/strings/EnumString.h"

#include <utility>
#include <vector>

class btGhostObject;
class Transform;

// Bounds of a volume: minimum then maximum corner.
struct GhostAabb
{
    float3 mMin;
    float3 mMax;
};

// A trigger volume that reports which bodies overlap it. The ghost belongs to the physics world;
// only the value of its owner entity may release it (Remove).
class GhostObject
{
public:
    GhostObject() = default;
    explicit GhostObject(int owner) : mOwnerID(owner) {}

    // A copy starts from the defaults, so ScriptFlag is set, and then takes the other members.
    GhostObject(const GhostObject& other) { *this = other; }
    // Copies every member except ScriptFlag, which belongs to the scripts of the target.
    GhostObject& operator=(const GhostObject& other)
    {
        mGhost = other.mGhost;
        mOwnerID = other.mOwnerID;
        OffSet = other.OffSet;
        ShapeType = other.ShapeType;
        Radius = other.Radius;
        Height = other.Height;
        HalfExtent = other.HalfExtent;
        return *this;
    }
    // Moving a value to another slot of its list carries it whole, ScriptFlag included.
    GhostObject(GhostObject&& other) noexcept { *this = std::move(other); }
    GhostObject& operator=(GhostObject&& other) noexcept
    {
        *this = static_cast<const GhostObject&>(other);
        ScriptFlag = other.ScriptFlag;
        return *this;
    }

    // Builds the trigger volume (unscaled) at the transform plus OffSet and adds it to the
    // physics world, replacing this owner's previous ghost. Bad sizes or a bad transform build
    // nothing (logged).
    void Create(const Transform& transform);
    // Takes the ghost out of the physics world and deletes it with its shape.
    void Remove();
    // The entities of the solid bodies overlapping the ghost, as of the last broadphase update.
    std::vector<int> GetOverlappingEntities() const;
    // The same entities into the caller's list, replacing what it held: for a caller that
    // queries every frame and keeps the list's storage.
    void GetOverlappingEntities(std::vector<int>& entities) const;
    // The shape's own box at the ghost's world transform; zero bounds without a ghost.
    GhostAabb GetAabb() const;
    // The ghost's world origin; OffSet alone without a ghost.
    float3 GetOrigin() const;
    // The Bullet ghost when it belongs to this owner, else null.
    btGhostObject* OwnGhost() const;

    btGhostObject* mGhost = nullptr;
    int mOwnerID = -1;
    float3 OffSet;
    EnumString ShapeType = EnumString::Shared(
        [] {
            return EnumString{"Box", "Sphere", "Capsule", "Cone", "Cylinder"};
        });
    float Radius = 0.0f;
    float Height = 0.0f;
    float3 HalfExtent{0.5f, 0.5f, 0.5f};
    // Read and written by the game scripts only.
    bool ScriptFlag = true;
};

template <> struct TolvekEngine::ComponentTraits<GhostObject> : TolvekEngine::DefaultComponentTraits
{
    static constexpr std::string_view kTypeName = "class GhostObject";
    static constexpr bool kHasOwner = true;
    static GhostObject MakeOwned(int owner) { return GhostObject(owner); }
    static void SetOwner(GhostObject& value, int owner) { value.mOwnerID = owner; }
    static btGhostObject*& Object(GhostObject& value) { return value.mGhost; }
    static void Release(GhostObject& value) { value.Remove(); }
};
