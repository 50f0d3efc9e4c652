#pragma once

// Transform is the engine core's own component; it lives with the math types.
#include "engine/core/ecs/ComponentTraits.h"
#include "engine/core/math/Transform.h"

template <> struct TolvekEngine::ComponentTraits<Transform> : TolvekEngine::DefaultComponentTraits
{
    static constexpr std::string_view kTypeName = "class Transform";
    // Re-applying a prefab keeps where the entity stands.
    static constexpr bool kKeepOnApplyArchetype = true;
};
