/*
 * Holds which instanced model an entity uses and which of two render types applies, plus the
 * traits entry for the type.
 */
#pragma once

#include "engine/core/ecs/ComponentTraits.h"
#include "engine/core/strings/EnumString.h"
#include "engine/core/strings/FixedString.h"

// An instance of an instanced model, named by id.
struct InstanceMeshComponent
{
    FixedString128 mName;
    EnumString mRenderTypeEnum = EnumString::Shared(
        [] {
            return EnumString{"Dynamic_Instancing", "Static_Instancing"};
        });
    // Starts at -1, so an unset index stands apart from the valid index 0.
    int mInstanceModelIndex = -1;
    bool mIsEnabled = true;
};

template <>
struct TolvekEngine::ComponentTraits<InstanceMeshComponent> : TolvekEngine::DefaultComponentTraits
{
    static constexpr std::string_view kTypeName = "struct InstanceMeshComponent";
    static constexpr bool kResetByAssignment = true;
};
