#pragma once

#include "engine/core/ecs/ComponentTraits.h"

// The editor's selection marker: its list only records which entities carry it.
struct SelectedEntityComponent
{
};

template <>
struct TolvekEngine::ComponentTraits<SelectedEntityComponent> : TolvekEngine::DefaultComponentTraits
{
    static constexpr std::string_view kTypeName = "struct SelectedEntityComponent";
};
