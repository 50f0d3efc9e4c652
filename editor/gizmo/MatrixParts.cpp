#include "editor/gizmo/MatrixParts.h"

#include <cmath>
#include <limits>

namespace TolvekEditor
{
namespace
{
// The factor EulerDegreesToQuat turns degrees into radians with, and its inverse, so that a
// round trip through both gives the stored degrees back.
constexpr float kDegToRad = 0.017453279f;
constexpr float kRadToDeg = 1.0f / kDegToRad;
// The factor the decomposition reports degrees with.
constexpr float kDecomposeRadToDeg = 57.295776f;
constexpr float kEpsilon = std::numeric_limits<float>::epsilon();

float4x4 AxisRotation(int axis, float radians)
{
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    float4x4 m;
    const int a = (axis + 1) % 3;
    const int b = (axis + 2) % 3;
    m[a][a] = c;
    m[a][b] = s;
    m[b][a] = -s;
    m[b][b] = c;
    return m;
}

Quaternion AxisQuat(int axis, float radians)
{
    Quaternion q;
    const float s = std::sin(radians * 0.5f);
    q.w = std::cos(radians * 0.5f);
    (axis == 0 ? q.x : axis == 1 ? q.y : q.z) = s;
    return q;
}
} // namespace

void RecomposeMatrix(const float3& translation, const float3& rotationDegrees, const float3& scale,
                     float out[16])
{
    // Column vectors: x acts first, so R = Rz * Ry * Rx.
    const float4x4 rotation = AxisRotation(2, rotationDegrees.z / kDecomposeRadToDeg) *
                              AxisRotation(1, rotationDegrees.y / kDecomposeRadToDeg) *
                              AxisRotation(0, rotationDegrees.x / kDecomposeRadToDeg);
    const float scales[3] = {scale.x, scale.y, scale.z};
    float4x4 m = rotation;
    for (int axis = 0; axis < 3; ++axis)
    {
        const float s = std::fabs(scales[axis]) < kEpsilon ? 0.001f : scales[axis];
        for (int row = 0; row < 3; ++row)
            m[axis][row] *= s;
    }
    m[3] = {translation.x, translation.y, translation.z, 1.0f};
    const float* data = m.Data();
    for (int i = 0; i < 16; ++i)
        out[i] = data[i];
}

void DecomposeMatrix(const float in[16], float3& translation, float3& rotationDegrees,
                     float3& scale)
{
    float m[4][4];
    for (int i = 0; i < 16; ++i)
        m[i / 4][i % 4] = in[i];
    float lengths[3];
    for (int row = 0; row < 3; ++row)
    {
        lengths[row] =
            std::sqrt(m[row][0] * m[row][0] + m[row][1] * m[row][1] + m[row][2] * m[row][2]);
        if (lengths[row] > 0.0f)
            for (int c = 0; c < 3; ++c)
                m[row][c] /= lengths[row];
    }
    scale = {lengths[0], lengths[1], lengths[2]};
    const float cosY = std::sqrt(m[1][2] * m[1][2] + m[2][2] * m[2][2]);
    rotationDegrees = {std::atan2(m[1][2], m[2][2]) * kDecomposeRadToDeg,
                       std::atan2(-m[0][2], cosY) * kDecomposeRadToDeg,
                       std::atan2(m[0][1], m[0][0]) * kDecomposeRadToDeg};
    // At a quarter turn about y the x and z angles are one freedom, and the four elements
    // they are read from are rounding noise: that turn goes to x alone, z is 0.
    if (cosY < 1e-6f)
    {
        const float sinY = -m[0][2] > 0.0f ? 1.0f : -1.0f;
        rotationDegrees.x = std::atan2(sinY * m[1][0], m[1][1]) * kDecomposeRadToDeg;
        rotationDegrees.z = 0.0f;
    }
    translation = {m[3][0], m[3][1], m[3][2]};
}

Quaternion XyzDegreesToQuat(const float3& degrees)
{
    Quaternion q = AxisQuat(2, degrees.z / kDecomposeRadToDeg);
    q *= AxisQuat(1, degrees.y / kDecomposeRadToDeg);
    q *= AxisQuat(0, degrees.x / kDecomposeRadToDeg);
    return q;
}

float3 QuatToEulerDegrees(const Quaternion& q)
{
    float4x4 r;
    q.ToMatrix(r);
    // R = Ry * Rx * Rz: element (1, 2) is -sin(x); (0, 2) and (2, 2) give y; (1, 0) and
    // (1, 1) give z. At the poles z is folded into y.
    const float sinX = -r.At(1, 2);
    float x = 0.0f, y = 0.0f, z = 0.0f;
    if (std::fabs(sinX) < 0.9999999f)
    {
        x = std::asin(sinX);
        y = std::atan2(r.At(0, 2), r.At(2, 2));
        z = std::atan2(r.At(1, 0), r.At(1, 1));
    }
    else
    {
        x = sinX > 0.0f ? 1.5707964f : -1.5707964f;
        y = std::atan2(-r.At(2, 0), r.At(0, 0));
    }
    return {x * kRadToDeg, y * kRadToDeg, z * kRadToDeg};
}

} // namespace TolvekEditor
