#pragma once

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

    void Init(TolvekEngine::EntityRegistry*) {}
    void Update(TolvekEngine::EntityRegistry*) {}
    void Exit(TolvekEngine::EntityRegistry*) {}

    int mOwner;
    int mStart = -1;
    int mEnd = -1;
    int mCurrent = -1;
    EnumString mVolumeBarType = EnumString::Shared([] { return EnumString{"BGM", "SFX", "AMB"}; });
};

// The saved members, in the order of their keys in scene and prefab files.
TOLVEK_MEMBER_LIST(UI_VolumeBar, TOLVEK_MEMBER(UI_VolumeBar, mVolumeBarType),
                   TOLVEK_MEMBER(UI_VolumeBar, mStart), TOLVEK_MEMBER(UI_VolumeBar, mEnd),
                   TOLVEK_MEMBER(UI_VolumeBar, mCurrent))
