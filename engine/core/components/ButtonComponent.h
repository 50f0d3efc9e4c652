#pragma once

#include "engine/core/ecs/ComponentTraits.h"

// A 2D button; an inactive button is never hovered, so never clicked, held or released.
struct ButtonComponent
{
    bool mActive = true;
};

template <>
struct TolvekEngine::ComponentTraits<ButtonComponent> : TolvekEngine::DefaultComponentTraits
{
    static constexpr std::string_view kTypeName = "struct ButtonComponent";
};
