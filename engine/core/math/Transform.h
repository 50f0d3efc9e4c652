#pragma once

#include "engine/core/math/MathTypes.h"

// Where an entity stands: position, Euler angles in degrees and scale, the quaternion derived
// from the angles, and the model matrix. The matrix is rebuilt from position, quaternion and
// scale (never from the degrees) by whichever consumer finds mDirty set; every writer of
// position, quaternion or scale sets it.
class Transform
{
public:
    // The model matrix starts as the identity, which is what position 0, the identity rotation
    // and scale 1 build.
    Transform() = default;

    float4x4 mModel;
    float3 mPosition;
    float3 mRotation;
    Quaternion mQuat;
    float3 mScale{1.0f, 1.0f, 1.0f};
    bool mDirty = true;
    // Carried with the value for the systems that keep per-entity motion data here.
    float mExtra[9] = {};
};
