#pragma once

#include "engine/core/ecs/ComponentTraits.h"
#include "engine/core/strings/FixedString.h"

// A skeletal animation: mAnimator names a skeletal animator. The indices are bound by the
// animation system at run time (-1 while unbound).
struct SkeletalAnimationComponent
{
    FixedString128 mAnimator;
    FixedString128 mMaterial;
    int mInstanceIndex = -1;
    int mMaterialIndex = -1;
    bool mIsVisible = true;
};

template <>
struct TolvekEngine::ComponentTraits<SkeletalAnimationComponent>
    : TolvekEngine::DefaultComponentTraits
{
    static constexpr std::string_view kTypeName = "struct SkeletalAnimationComponent";
    static constexpr bool kResetByAssignment = true;
    // A copy for another entity binds its own slot: two entities sharing one would advance
    // one animator twice a frame.
    static constexpr bool kUnbindCopies = true;
    static void Unbind(SkeletalAnimationComponent& value)
    {
        value.mInstanceIndex = -1;
        value.mMaterialIndex = -1;
    }
};
