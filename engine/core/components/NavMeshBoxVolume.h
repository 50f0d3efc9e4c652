#pragma once

#include "engine/core/ecs/ComponentTraits.h"

// Marks an entity with a GhostObject as a navigation volume.
class NavMeshBoxVolume
{
public:
    int mNumberOfWalkableAreas = 0;
};

template <>
struct TolvekEngine::ComponentTraits<NavMeshBoxVolume> : TolvekEngine::DefaultComponentTraits
{
    static constexpr std::string_view kTypeName = "class NavMeshBoxVolume";
};
