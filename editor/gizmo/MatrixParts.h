#pragma once

#include "engine/core/math/MathTypes.h"

namespace TolvekEditor
{

// The manipulator reads and writes a model matrix as 16 floats taken as four rows: the first
// three rows are the scaled x, y and z axes and the fourth the translation. That is exactly the
// memory of the engine's column-major float4x4, whose columns are those axes.

// The matrix of translation t, Euler rotation r (degrees: about x first, then y, then z) and
// scale s. A scale component whose magnitude is below float epsilon enters as 0.001 so that
// the matrix keeps an inverse.
void RecomposeMatrix(const float3& translation, const float3& rotationDegrees, const float3& scale,
                     float out[16]);

// The inverse of RecomposeMatrix for a matrix without shear: scale as the row lengths
// (always positive), rotation in degrees from the normalised rows, translation as the fourth
// row. A row of zero length leaves its axis unnormalised. At a quarter turn about y, where x
// and z cannot be told apart, z is 0.
void DecomposeMatrix(const float in[16], float3& translation, float3& rotationDegrees,
                     float3& scale);

// The rotation of RecomposeMatrix's Euler angles as a quaternion: x first, then y, then z.
Quaternion XyzDegreesToQuat(const float3& degrees);

// Euler degrees in EulerDegreesToQuat's convention (z first, then x, then y) of a unit
// quaternion, so that EulerDegreesToQuat gives the same rotation back.
float3 QuatToEulerDegrees(const Quaternion& q);

} // namespace TolvekEditor
