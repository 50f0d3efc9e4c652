#pragma once

// Arithmetic on float3 for the code that steers cameras and directions.

#include "engine/core/math/MathTypes.h"

#include <cmath>

inline float3 operator+(const float3& a, const float3& b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}

inline float3 operator-(const float3& a, const float3& b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

inline float3 operator*(const float3& a, float s)
{
    return {a.x * s, a.y * s, a.z * s};
}

inline float Dot(const float3& a, const float3& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

inline float3 Cross(const float3& a, const float3& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

inline float Length(const float3& a)
{
    return std::sqrt(Dot(a, a));
}

// a scaled to length 1; a zero vector comes back as (0, 0, 0) rather than NaN.
inline float3 Normalize(const float3& a)
{
    const float length = Length(a);
    return length > 0.0f ? a * (1.0f / length) : float3{};
}

inline bool IsFinite(const float3& a)
{
    return std::isfinite(a.x) && std::isfinite(a.y) && std::isfinite(a.z);
}
