#pragma once

#include "engine/core/ecs/ComponentTraits.h"
#include "engine/core/strings/FixedString.h"

// The entity's display name.
struct EntityNameComponent
{
    FixedString64 mName{"default"};
};

template <>
struct TolvekEngine::ComponentTraits<EntityNameComponent> : TolvekEngine::DefaultComponentTraits
{
    static constexpr std::string_view kTypeName = "struct EntityNameComponent";
    // Re-applying a prefab keeps the entity's own name.
    static constexpr bool kKeepOnApplyArchetype = true;
};
