/*
 * Describes a sprite as plain data: its material, its anchor, and position and scale values, each
 * paired with a percentage flag.
 */
#pragma once

#include "engine/core/ecs/ComponentTraits.h"
#include "engine/core/math/MathTypes.h"
#include "engine/core/strings/EnumString.h"
#include "engine/core/strings/FixedString.h"

// A 2D sprite drawn with a material, placed on the window by its anchor.
struct Render2DComponent
{
    FixedString128 mMaterialName;
    float mAlpha = 1.0f;
    // -1 stands for no index yet; 0 could be a real entry.
    int mMaterialIndex = -1;
    bool mIsActive = true;
    EnumString mCenterEnum = EnumString::Shared(
        []
        {
            // TextComponent repeats these nine names in the same order as a separate list, so a
            // change here does not reach text anchors.
            return EnumString{"BOT_LEFT", "TOP_LEFT", "CENTER",   "BOT_RIGHT", "TOP_RIGHT",
                              "BOT_MID",  "TOP_MID",  "MID_LEFT", "MID_RIGHT"};
        });
    bool mUsePosPercentage = false;
    float3 mPosOverride{0.0f, 0.0f, -1.0f};
    bool mUseScalePercentage = false;
    float3 mScaleOverride{1.0f, 1.0f, 1.0f};
    bool mMaxImgAndMaintainAspectRatio = false;
};

template <>
struct TolvekEngine::ComponentTraits<Render2DComponent> : TolvekEngine::DefaultComponentTraits
{
    static constexpr std::string_view kTypeName = "struct Render2DComponent";
    static constexpr bool kResetByAssignment = true;
};
