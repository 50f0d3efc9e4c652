#pragma once

#include "engine/core/ecs/ComponentTraits.h"
#include "engine/core/math/MathTypes.h"
#include "engine/core/strings/EnumString.h"

// A cell's AI state; the selected index of both lists is the state value.
struct AIStateComponent
{
    EnumString mAIState = EnumString::Shared(
        []
        {
            return EnumString{"Idle",         "Follow",        "Thrown",      "Recall",
                              "Deployed",     "To_The_Pipes",  "Freefalling", "Out_Of_Pipe",
                              "Finding_Path", "Stuck_On_Lift", "Orphan"};
        });
    EnumString mAIPrevState = mAIState;
    // The switch a deployed cell is bound to; -1 for none.
    int mDeployedSwitchID = -1;
    float3 mSavedPosition;
};

template <>
struct TolvekEngine::ComponentTraits<AIStateComponent> : TolvekEngine::DefaultComponentTraits
{
    static constexpr std::string_view kTypeName = "struct AIStateComponent";
};
