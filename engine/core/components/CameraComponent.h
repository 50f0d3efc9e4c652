#pragma once

#include "engine/core/ecs/ComponentTraits.h"
#include "engine/core/math/MathTypes.h"
#include "engine/core/strings/EnumString.h"

#include <cstdint>

// A game camera on an entity whose Transform gives the eye position. The camera manager gives it
// an off-screen framebuffer; a copy refers to the same GL objects.
struct CameraComponent
{
    bool mInitialized = false;
    float4x4 mViewMatrix;
    float4x4 mOrthographicMatrix;
    float4x4 mPerspectiveMatrix;
    float3 mFront{1.0f, 0.0f, 0.0f};
    float3 mUp{1.0f, 0.0f, 0.0f};
    float3 mRight{1.0f, 0.0f, 0.0f};
    std::uint32_t mFramebuffer = 0;
    std::uint32_t mRenderbuffer = 0;
    std::uint32_t mColorTexture = 0;
    // While set, mFront follows the camera Transform's Euler angles every frame.
    bool mFrontFromTransform = true;
    EnumString mWorldUp = EnumString::Shared([] { return EnumString{"Y", "Z"}; });
    float mFollowDist = 1.0f;
    bool mIsActive = true;
    float mSensitivity = 1.0f;
    int mMinX = 0;
    int mMinY = 0;
    int mMaxX = 1920;
    int mMaxY = 1080;
    float mFov = 45.0f;
    float mNear = 0.1f;
    float mFar = 1000.0f;
    float mFogDensity = 0.01f;
    float4 mFogColor{0.0f, 1.0f, 1.0f, 1.0f};
    bool mFogIsActive = false;
    bool mFogIsCalcPerVertex = false;
    bool mUseMainScreen = true;
    float mPitch = 15.0f;
    float mMinPitch = -90.0f;
    float mMaxPitch = 90.0f;
    float mAngleAroundPlayer = 0.0f;
    float mMinAngle = -180.0f;
    float mMaxAngle = 180.0f;
};

template <>
struct TolvekEngine::ComponentTraits<CameraComponent> : TolvekEngine::DefaultComponentTraits
{
    static constexpr std::string_view kTypeName = "struct CameraComponent";
    static constexpr bool kResetByAssignment = true;
};
