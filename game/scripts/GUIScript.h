#pragma once

#include "engine/core/ecs/ScriptTypeInfo.h"
#include "engine/core/math/MathTypes.h"
#include "engine/meta/ReflectedTypes.h"

namespace TolvekEngine
{
class EntityRegistry;
} // namespace TolvekEngine

// The HUD: cell counters (texts and images) and further HUD elements.
class GUIScript
{
public:
    explicit GUIScript(int owner) : mOwner(owner) {}

    void Init(TolvekEngine::EntityRegistry*) {}
    void Update(TolvekEngine::EntityRegistry*) {}
    void Exit(TolvekEngine::EntityRegistry*) {}

    int mOwner;
    int mRBCTextIndex = -1;
    int mWBCTextIndex = -1;
    int mPlateletTextIndex = -1;
    int mRBCImgIndex = -1;
    int mWBCImgIndex = -1;
    int mPlateletImgIndex = -1;
    int miscText1 = -1;
    int miscText2 = -1;
    int miscText3 = -1;
    int miscImg1 = -1;
    int miscImg2 = -1;
    int miscImg3 = -1;
    int miscImg4 = -1;
    int miscImg5 = -1;
    float mScaleRatio = 1.1f;
    float2 mTextOffset{1.5f, 1.0f};
    // Following cells of each type, as the player counted them this frame.
    int mRBCCount = 0;
    int mWBCCount = 0;
    int mPlateletCount = 0;
    float mTextAnimationSpeed = 1.0f;
    // Cells thrown since the HUD last took them off the selected count.
    int mPendingThrows = 0;
    float3 mTextAnimationTarget{1.0f, 1.0f, 1.0f};
    // The cell type the player has selected: 0 red cells, 1 platelets, 2 white cells.
    int mRequestedSelection = 0;
};

// A re-saved prefab's refresh leaves this type alone: it keeps run-time state (the HUD's own text
// and image entities) that a template copy would overwrite.
template <> struct TolvekEngine::ScriptTraits<GUIScript> : TolvekEngine::DefaultScriptTraits
{
    static constexpr bool kKeepOnApplyArchetype = true;
};

// The saved members, in the order of their keys in scene and prefab files.
TOLVEK_MEMBER_LIST(GUIScript, TOLVEK_MEMBER(GUIScript, mRBCTextIndex),
                   TOLVEK_MEMBER(GUIScript, mWBCTextIndex),
                   TOLVEK_MEMBER(GUIScript, mPlateletTextIndex),
                   TOLVEK_MEMBER(GUIScript, mTextAnimationTarget),
                   TOLVEK_MEMBER(GUIScript, mTextAnimationSpeed),
                   TOLVEK_MEMBER(GUIScript, mRBCImgIndex), TOLVEK_MEMBER(GUIScript, mWBCImgIndex),
                   TOLVEK_MEMBER(GUIScript, mPlateletImgIndex),
                   TOLVEK_MEMBER(GUIScript, mScaleRatio), TOLVEK_MEMBER(GUIScript, mTextOffset),
                   TOLVEK_MEMBER(GUIScript, miscImg1), TOLVEK_MEMBER(GUIScript, miscImg2),
                   TOLVEK_MEMBER(GUIScript, miscImg3), TOLVEK_MEMBER(GUIScript, miscImg4),
                   TOLVEK_MEMBER(GUIScript, miscImg5), TOLVEK_MEMBER(GUIScript, miscText1),
                   TOLVEK_MEMBER(GUIScript, miscText2), TOLVEK_MEMBER(GUIScript, miscText3))
