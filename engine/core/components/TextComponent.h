/*
 * Describes a piece of window text as plain data: the string, its font and colour, the character
 * range to draw, and an anchor with position and scale values.
 */
#pragma once

#include "engine/core/ecs/ComponentTraits.h"
#include "engine/core/math/MathTypes.h"
#include "engine/core/strings/EnumString.h"
#include "engine/core/strings/FixedString.h"

// A text drawn from character mStart up to, not including, mEnd (-1: to the end), placed on the
// window by its anchor.
struct TextComponent
{
    bool isActive = true;
    FixedString1024 text{"default text"};
    FixedString128 mFontName{"default font"};
    float3 color{0.0f, 1.0f, 0.0f};
    float alpha = 1.0f;
    float mSpacing = 1.5f;
    int mStart = 0;
    // With mStart 2 and mEnd 5, characters 2, 3 and 4 are drawn; the defaults 0 and -1 cover the
    // whole text.
    int mEnd = -1;
    EnumString mCenterEnum = EnumString::Shared(
        []
        {
            // Not in grid order: counted from zero, CENTER is 2 rather than 4.
            return EnumString{"BOT_LEFT", "TOP_LEFT", "CENTER",   "BOT_RIGHT", "TOP_RIGHT",
                              "BOT_MID",  "TOP_MID",  "MID_LEFT", "MID_RIGHT"};
        });
    bool mUsePosPercentage = false;
    float3 mPosOverride{0.0f, 0.0f, -1.0f};
    bool mUseScalePercentage = false;
    float3 mScaleOverride{1.0f, 1.0f, 1.0f};
};

template <>
struct TolvekEngine::ComponentTraits<TextComponent> : TolvekEngine::DefaultComponentTraits
{
    static constexpr std::string_view kTypeName = "struct TextComponent";
    static constexpr bool kResetByAssignment = true;
};
