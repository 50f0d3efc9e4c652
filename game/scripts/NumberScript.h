#pragma once

#include "engine/core/math/MathTypes.h"
#include "engine/core/strings/FixedString.h"
#include "engine/meta/ReflectedTypes.h"

#include <array>

namespace TolvekEngine
{
class EntityRegistry;
} // namespace TolvekEngine

// A spinning 3D digit shown above its owner: a root entity of its own, made at Init, that shows
// one of ten digit models.
class NumberScript
{
public:
    // A digit's model: the name the render engine knows it by and its file below
    // "Assets\\GameAssets\\Models\\" without ".model".
    struct DigitModel
    {
        FixedString128 mName;
        FixedString128 mFile;
    };

    // "zero" for 0, "Vox_Num1" to "Vox_Num9" for the others, each in "Numbers/".
    static std::array<DigitModel, 10> DefaultDigits();

    explicit NumberScript(int owner) : mOwner(owner) {}

    // Loads the digit models (once per run) and the material, then makes the digit entity at
    // the owner's position plus mOffset showing mNumber modulo 10. With no entity free the
    // digit is skipped (warned).
    void Init(TolvekEngine::EntityRegistry* registry);
    // Spins the digit about the vertical axis by mSpeed degrees per second.
    void Update(TolvekEngine::EntityRegistry* registry);
    void Exit(TolvekEngine::EntityRegistry*) {}

    // Shows n modulo 10 (nothing when n is the number shown) and places the digit at the offset
    // scaled by the owner's scale relative to its scale at Init.
    void SetNumber(TolvekEngine::EntityRegistry* registry, unsigned n);

    int mOwner;
    std::array<DigitModel, 10> mDigits = DefaultDigits();
    float3 mOffset;
    float3 mScale{1.0f, 1.0f, 1.0f};
    unsigned mNumber = 0;
    float mSpeed = 2.0f;
    FixedString128 mMaterial;
    int mDigitEntity = -1;
    float3 mScaleReference{0.0001f, 0.0001f, 0.0001f};
};

// The saved members, in the order of their keys in scene and prefab files.
TOLVEK_MEMBER_LIST(NumberScript, TOLVEK_MEMBER(NumberScript, mNumber),
                   TOLVEK_MEMBER(NumberScript, mSpeed), TOLVEK_MEMBER(NumberScript, mOffset),
                   TOLVEK_MEMBER(NumberScript, mScale), TOLVEK_MEMBER(NumberScript, mMaterial))
