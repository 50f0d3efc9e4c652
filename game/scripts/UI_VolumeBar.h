#pragma once

#include "engine/core/math/MathTypes.h"
#include "engine/core/strings/EnumString.h"
#include "engine/meta/ReflectedTypes.h"

namespace TolvekEngine
{
class EntityRegistry;
} // namespace TolvekEngine

// A volume slider between the mStart and mEnd entities, with mCurrent as its handle.
struct UI_VolumeBar
{
    explicit UI_VolumeBar(int owner) : mOwner(owner) {}

    // The handle's scale and alpha and the two ends' places as the scene left them.
    void Init(TolvekEngine::EntityRegistry* registry);
    // The handle placed at the group's volume every frame; while the page is open, hover,
    // press and drag, a drag setting the group's volume from the handle's place between the
    // ends (read again every frame, so that a resize moving the ends is followed).
    void Update(TolvekEngine::EntityRegistry* registry);
    void Exit(TolvekEngine::EntityRegistry*) {}

    int mOwner;
    // Set by the pause menu while the options page is open.
    bool mActive = false;
    // The ends' positions (volume 0 and 1) as last read.
    float3 mStartPosition;
    float3 mEndPosition;
    bool mDragging = false;
    bool mHovered = false;
    bool mWasHovered = false;
    float mNormalAlpha = 1.0f;
    float3 mSavedScale{1.0f, 1.0f, 1.0f};
    int mStart = -1;
    int mEnd = -1;
    int mCurrent = -1;
    EnumString mVolumeBarType = EnumString::Shared([] { return EnumString{"BGM", "SFX", "AMB"}; });
};

// The saved members, in the order of their keys in scene and prefab files.
TOLVEK_MEMBER_LIST(UI_VolumeBar, TOLVEK_MEMBER(UI_VolumeBar, mVolumeBarType),
                   TOLVEK_MEMBER(UI_VolumeBar, mStart), TOLVEK_MEMBER(UI_VolumeBar, mEnd),
                   TOLVEK_MEMBER(UI_VolumeBar, mCurrent))
