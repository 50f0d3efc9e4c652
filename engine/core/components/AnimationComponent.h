#pragma once

#include "engine/core/ecs/ComponentTraits.h"
#include "engine/core/strings/FixedString.h"

// A frame animation: mAnimator names a frame-animation template. The indices are bound by the
// animation system at run time (-1 while unbound).
struct AnimationComponent
{
    FixedString128 mAnimator;
    FixedString128 mMaterial;
    int mInstanceIndex = -1;
    int mMaterialIndex = -1;
    bool mIsVisible = true;
};

template <>
struct TolvekEngine::ComponentTraits<AnimationComponent> : TolvekEngine::DefaultComponentTraits
{
    static constexpr std::string_view kTypeName = "struct AnimationComponent";
    static constexpr bool kResetByAssignment = true;
    // A copy for another entity binds its own slot: two entities sharing one would advance
    // one animator twice a frame.
    static constexpr bool kUnbindCopies = true;
    static void Unbind(AnimationComponent& value)
    {
        value.mInstanceIndex = -1;
        value.mMaterialIndex = -1;
    }
};
