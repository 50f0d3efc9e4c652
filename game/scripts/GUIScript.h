#pragma once

#include "engine/core/ecs/ScriptTypeInfo.h"
#include "engine/core/math/MathTypes.h"
#include "engine/meta/ReflectedTypes.h"

#include <array>
#include <string>

namespace TolvekEngine
{
class EntityRegistry;
} // namespace TolvekEngine

// The HUD: three cell counters (an image and a text each) and further HUD elements. The player
// controller feeds it the counts, the selected cell type and the cells thrown; the selected
// counter is drawn larger, and a counter whose number changes bounces its text once.
class GUIScript
{
public:
    // Cell-type numbers of mSelected and mRequestedSelection.
    static constexpr int kRedCells = 0;
    static constexpr int kPlatelets = 1;
    static constexpr int kWhiteCells = 2;
    // Indices of mTextBounce.
    static constexpr int kRedCounter = 0;
    static constexpr int kWhiteCounter = 1;
    static constexpr int kPlateletCounter = 2;

    // One counter text's bounce: up from mBaseScale to mPeakScale and back.
    struct TextBounce
    {
        int mEntity = -1;
        bool mAnimating = false;
        float3 mPeakScale{1.0f, 2.0f, 1.0f};
        float3 mBaseScale{1.0f, 1.0f, 1.0f};
        float mProgress = 0.0f;
        bool mReturning = false;
    };

    explicit GUIScript(int owner) : mOwner(owner) {}

    // Loads the three counter materials and takes each counter text's scale at rest; warns
    // once for each HUD id that names an entity without the component it is used for.
    void Init(TolvekEngine::EntityRegistry* registry);
    // Selection, thrown cells, count changes, bounces, then the three texts.
    void Update(TolvekEngine::EntityRegistry* registry);
    void Exit(TolvekEngine::EntityRegistry*) {}

    // Advances every running bounce by the frame delta and sets its text's scale.
    void AnimateText(TolvekEngine::EntityRegistry* registry);
    // Shows or hides every counter and misc element; miscImg4 and miscImg5 are always hidden.
    void SetVisible(TolvekEngine::EntityRegistry* registry, bool visible);

    // The counter text of a count: two digits at least ("07", "12", "00").
    static std::string CounterText(int count);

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
    int mSelected = 0;
    // Following cells of each type, as the player counted them this frame.
    int mRBCCount = 0;
    int mRBCShown = 0;
    int mWBCCount = 0;
    int mWBCShown = 0;
    int mPlateletCount = 0;
    int mPlateletShown = 0;
    std::array<TextBounce, 3> mTextBounce;
    float mTextAnimationSpeed = 1.0f;
    // Cells thrown since the HUD last took them off the selected count.
    int mPendingThrows = 0;
    float3 mTextAnimationTarget{1.0f, 1.0f, 1.0f};
    // The cell type the player has selected: 0 red cells, 1 platelets, 2 white cells.
    int mRequestedSelection = 0;

private:
    // The counter a cell-type number names: its bounce index, or -1 for none.
    static int CounterOf(int cellType);
    int ImageOf(int counter) const;
    int TextOf(int counter) const;
    int* CountOf(int counter);
    int* ShownOf(int counter);
    // The selection's size factor: mScaleRatio, or 1 when it is 0 or not finite.
    float ScaleRatio() const;
    // Scales the counter's image, text and text bounce by factor and moves its text by
    // mTextOffset times shift (x and y).
    void Resize(TolvekEngine::EntityRegistry* registry, int counter, float factor, float shift);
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
