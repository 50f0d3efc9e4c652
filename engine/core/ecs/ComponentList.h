#pragma once

#include "engine/core/Logger.h"
#include "engine/core/ecs/ComponentTraits.h"
#include "engine/core/ecs/EntitySparseSet.h"
#include "engine/core/ecs/IComponentList.h"

#include <memory>
#include <vector>

namespace TolvekEngine
{

// What the sparse-set storage does differently for a component type, from its traits: the
// owner and physics object of the body types, the audio slot of Audio, the run-time bindings a
// copy drops, and the types a prefab re-apply leaves alone.
template <typename T> struct ComponentStoragePolicy
{
    using Traits = ComponentTraits<T>;

    static constexpr bool kFirstSlotUpFront = true;
    static constexpr bool kKeepOnApplyArchetype = Traits::kKeepOnApplyArchetype;

    static T MakeDefault() { return T(); }

    static void Append(std::vector<T>& values, int entity)
    {
        if constexpr (Traits::kHasOwner)
        {
            values.push_back(Traits::MakeOwned(entity));
        }
        else
        {
            (void)entity;
            values.emplace_back();
        }
    }

    static void OnReuse(T& value, int entity)
    {
        if constexpr (Traits::kHasOwner)
        {
            Traits::SetOwner(value, entity);
        }
        if constexpr (Traits::kHasAudioSlot)
        {
            Traits::OnSlotReuse(value);
        }
        (void)value;
        (void)entity;
    }

    static void OnAdded(T& value)
    {
        if constexpr (Traits::kHasAudioSlot)
        {
            Traits::AcquireSlot(value);
        }
        (void)value;
    }

    static void Adopt(T& value, int entity)
    {
        if constexpr (Traits::kHasOwner)
        {
            // The copy belongs to the new entity and gets its own object when its body is built;
            // it must never reach (and later free) the source's object.
            Traits::SetOwner(value, entity);
            Traits::Object(value) = nullptr;
        }
        if constexpr (Traits::kHasAudioSlot)
        {
            Traits::AcquireSlot(value);
        }
        if constexpr (Traits::kUnbindCopies)
        {
            Traits::Unbind(value);
        }
        (void)value;
        (void)entity;
    }

    // A physics value keeps its own object: taking the source's would let two values free one
    // object, and dropping its own would leave a body in the world that nothing refers to.
    static void Overwrite(T& destination, const T& source, int owner)
    {
        if constexpr (Traits::kHasOwner)
        {
            auto own = Traits::Object(destination);
            destination = source;
            Traits::Object(destination) = own;
            Traits::SetOwner(destination, owner);
        }
        else
        {
            (void)owner;
            destination = source;
        }
        if constexpr (Traits::kUnbindCopies)
        {
            Traits::Unbind(destination);
        }
    }

    static void Release(T& value)
    {
        if constexpr (Traits::kHasOwner)
        {
            Traits::Release(value);
        }
        if constexpr (Traits::kHasAudioSlot)
        {
            Traits::ReleaseSlot(value);
        }
        (void)value;
    }

    static void ReleaseAll(std::vector<T>& values)
    {
        if constexpr (Traits::kHasOwner)
        {
            for (T& value : values)
            {
                Traits::Release(value);
            }
        }
        if constexpr (Traits::kHasAudioSlot)
        {
            Traits::ResetSlots();
        }
        (void)values;
    }

    static void Reset(T& value)
    {
        if constexpr (Traits::kResetByAssignment)
        {
            static const T prototype;
            value = prototype;
        }
        else
        {
            // A freshly built default value in place: every member is reset, also those that a
            // type's copy assignment leaves alone. Default-initialised: the constructor and
            // member initialisers set every member, and value-initialisation would first clear
            // the whole object for nothing.
            std::destroy_at(&value);
            ::new (static_cast<void*>(&value)) T;
        }
    }

    static void StoreTemplate(T& stored)
    {
        if constexpr (Traits::kHasOwner)
        {
            // A template never holds a live entity's physics object.
            Traits::Object(stored) = nullptr;
        }
        (void)stored;
    }

    static void Refuse(int entity)
    {
        TV_ENGINE_LOG()->error("ComponentList::Add (ENTITY OUT OF RANGE) {0}", entity);
    }
};

// The storage of one component type. A new list has one free dense slot (slot 0, entity -1,
// default value, flag set), which the first Add takes over.
template <typename T>
class ComponentList final : public EntitySparseSet<T, ComponentStoragePolicy<T>, IComponentList>
{
};

} // namespace TolvekEngine
