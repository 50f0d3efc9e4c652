#pragma once

#include "engine/core/ecs/ComponentTraits.h"
#include "engine/core/strings/EnumString.h"
#include "engine/core/strings/FixedString.h"

// An entity's tag. The entity is found by the tag name it is filed under (mName, with its id
// mTagId) through the registry's TagManager; mTag is an option list saved with the component
// that no tag operation reads.
struct Tags
{
    EnumString mTag = EnumString::Shared(
        [] {
            return EnumString{"None", "Camera", "RBC",   "Platelet",
                              "WBC",  "Floor",  "Slope", "Player"};
        });
    FixedString32 mName;
    int mTagId = -1;
};

template <> struct TolvekEngine::ComponentTraits<Tags> : TolvekEngine::DefaultComponentTraits
{
    static constexpr std::string_view kTypeName = "struct Tags";
    // Files the entity under the tag its mName names (making the tag when needed), unless the
    // entity is filed already (EntityRegistry.cpp).
    static void AfterEntityRead(TolvekEngine::EntityRegistry& registry, Tags& tags, int entity);
};
