/*
 * Builds and inverts the transforms that place objects. Euler angles in degrees become a
 * quaternion, ToMatrix turns that into a rotation matrix, and ComputeModelMatrix combines it with
 * translation and scale through the matrix product. Slerp blends two quaternions before they take
 * that path, and InverseMatrix undoes a finished matrix. Apart from the log line for a singular
 * matrix, the functions keep no state and depend only on their arguments.
 */
#include "engine/core/math/MathTypes.h"

#include "engine/core/Logger.h"

#include <algorithm>
#include <cmath>

float4x4 operator*(const float4x4& a, const float4x4& b)
{
    float4x4 result;
    for (int c = 0; c < 4; ++c)
    {
        const float4& bc = b.mColumns[c];
        float4& rc = result.mColumns[c];
        for (int r = 0; r < 4; ++r)
        {
            // Row r of the product is row r of a times column c of b. With a translating by x = 5
            // and b's last column (1, 0, 0, 1), row 0 gives 1 * 1 + 5 * 1 = 6.
            rc[r] = a.mColumns[0][r] * bc.x + a.mColumns[1][r] * bc.y + a.mColumns[2][r] * bc.z +
                    a.mColumns[3][r] * bc.w;
        }
    }
    return result;
}

Quaternion& Quaternion::operator*=(const Quaternion& other)
{
    // Both operands are copied first because the members are overwritten one by one; this also
    // keeps q *= q correct.
    const float x1 = x, y1 = y, z1 = z, w1 = w;
    const float x2 = other.x, y2 = other.y, z2 = other.z, w2 = other.w;
    x = w1 * x2 + x1 * w2 + y1 * z2 - z1 * y2;
    y = w1 * y2 + y1 * w2 + z1 * x2 - x1 * z2;
    z = w1 * z2 + z1 * w2 + x1 * y2 - y1 * x2;
    w = w1 * w2 - x1 * x2 - y1 * y2 - z1 * z2;
    return *this;
}

void Quaternion::ToMatrix(float4x4& out) const
{
    // These forms hold only for unit length; any other length mixes scaling into the matrix. A
    // quarter turn about z has z = w = 0.7071, so this column becomes (0, 1, 0): the x axis lands
    // on y.
    out.mColumns[0] = {1.0f - 2.0f * (y * y + z * z), 2.0f * (x * y + w * z),
                       2.0f * (x * z - w * y), 0.0f};
    out.mColumns[1] = {2.0f * (x * y - w * z), 1.0f - 2.0f * (x * x + z * z),
                       2.0f * (y * z + w * x), 0.0f};
    out.mColumns[2] = {2.0f * (x * z + w * y), 2.0f * (y * z - w * x),
                       1.0f - 2.0f * (x * x + y * y), 0.0f};
    out.mColumns[3] = {0.0f, 0.0f, 0.0f, 1.0f};
}

Quaternion Quaternion::Slerp(const Quaternion& a, const Quaternion& b, float f)
{
    const float dot = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    // Product of both squared lengths, so one square root normalises the cosine even when the
    // inputs have drifted from unit length. The result itself is not normalised.
    const float lengths = (a.x * a.x + a.y * a.y + a.z * a.z + a.w * a.w) *
                          (b.x * b.x + b.y * b.y + b.z * b.z + b.w * b.w);
    const float c = dot / std::sqrt(lengths);
    // The negated test also returns a for a zero quaternion, whose cosine is NaN.
    if (!(std::fabs(c) < 0.9999999f))
        return a;
    const float theta = std::acos(std::clamp(std::fabs(c), -1.0f, 1.0f));
    const float s = std::sin(theta);
    // q and -q are the same rotation, so a negative cosine means the shorter arc leads to -b. The
    // sine is odd, so the sign inside wb flips b: with c = -0.5 and f = 1, wa is 0, wb is -1 and
    // the result is -b.
    const float sign = c < 0.0f ? -1.0f : 1.0f;
    const float wa = std::sin((1.0f - f) * theta) / s;
    const float wb = std::sin(f * sign * theta) / s;
    return Quaternion(a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb,
                      a.w * wa + b.w * wb);
}

void EulerDegreesToQuat(const float3& degrees, Quaternion& out)
{
    // Two float multiplications in this order; see the header about the factor.
    constexpr float kDegreeFactor = 0.017453279f;
    // Halved because a quaternion stores the sine and cosine of half the turn.
    const float hx = degrees.x * kDegreeFactor * 0.5f;
    const float hy = degrees.y * kDegreeFactor * 0.5f;
    const float hz = degrees.z * kDegreeFactor * 0.5f;
    const float cx = std::cos(hx), sx = std::sin(hx);
    const float cy = std::cos(hy), sy = std::sin(hy);
    const float cz = std::cos(hz), sz = std::sin(hz);
    // The product qy * qx * qz of the three single-axis quaternions, multiplied out with their
    // zero terms dropped.
    out.x = cz * sx * cy + sz * cx * sy;
    out.y = cz * cx * sy - sz * sx * cy;
    out.z = sz * cx * cy - cz * sx * sy;
    out.w = sz * sx * sy + cz * cx * cy;
}

void ComputeModelMatrix(const float3& position, const Quaternion& rotation, const float3& scale,
                        float4x4& out)
{
    // Starts as the identity, so only the diagonal needs setting.
    float4x4 s;
    s.mColumns[0].x = scale.x;
    s.mColumns[1].y = scale.y;
    s.mColumns[2].z = scale.z;
    float4x4 r;
    rotation.ToMatrix(r);
    float4x4 t;
    t.mColumns[3] = {position.x, position.y, position.z, 1.0f};
    // The order matters: with scale 2 and translation 5, x = 1 goes to 7, whereas scaling last
    // would give 12.
    out = (t * r) * s;
}

void InverseMatrix(float4x4& out, const float4x4& in)
{
    // Element (row, column) is m[column * 4 + row], so the translation sits in m[12] to m[14].
    const float* m = in.Data();
    // Collected locally, so out may be the same matrix as in.
    float inv[16];

    // Each entry is a signed 3x3 determinant, already stored transposed: inv[4] is the cofactor of
    // m[1].
    inv[0] = m[5] * m[10] * m[15] - m[5] * m[11] * m[14] - m[9] * m[6] * m[15] +
             m[9] * m[7] * m[14] + m[13] * m[6] * m[11] - m[13] * m[7] * m[10];
    inv[4] = -m[4] * m[10] * m[15] + m[4] * m[11] * m[14] + m[8] * m[6] * m[15] -
             m[8] * m[7] * m[14] - m[12] * m[6] * m[11] + m[12] * m[7] * m[10];
    inv[8] = m[4] * m[9] * m[15] - m[4] * m[11] * m[13] - m[8] * m[5] * m[15] +
             m[8] * m[7] * m[13] + m[12] * m[5] * m[11] - m[12] * m[7] * m[9];
    inv[12] = -m[4] * m[9] * m[14] + m[4] * m[10] * m[13] + m[8] * m[5] * m[14] -
              m[8] * m[6] * m[13] - m[12] * m[5] * m[10] + m[12] * m[6] * m[9];
    inv[1] = -m[1] * m[10] * m[15] + m[1] * m[11] * m[14] + m[9] * m[2] * m[15] -
             m[9] * m[3] * m[14] - m[13] * m[2] * m[11] + m[13] * m[3] * m[10];
    inv[5] = m[0] * m[10] * m[15] - m[0] * m[11] * m[14] - m[8] * m[2] * m[15] +
             m[8] * m[3] * m[14] + m[12] * m[2] * m[11] - m[12] * m[3] * m[10];
    inv[9] = -m[0] * m[9] * m[15] + m[0] * m[11] * m[13] + m[8] * m[1] * m[15] -
             m[8] * m[3] * m[13] - m[12] * m[1] * m[11] + m[12] * m[3] * m[9];
    inv[13] = m[0] * m[9] * m[14] - m[0] * m[10] * m[13] - m[8] * m[1] * m[14] +
              m[8] * m[2] * m[13] + m[12] * m[1] * m[10] - m[12] * m[2] * m[9];
    inv[2] = m[1] * m[6] * m[15] - m[1] * m[7] * m[14] - m[5] * m[2] * m[15] + m[5] * m[3] * m[14] +
             m[13] * m[2] * m[7] - m[13] * m[3] * m[6];
    inv[6] = -m[0] * m[6] * m[15] + m[0] * m[7] * m[14] + m[4] * m[2] * m[15] -
             m[4] * m[3] * m[14] - m[12] * m[2] * m[7] + m[12] * m[3] * m[6];
    inv[10] = m[0] * m[5] * m[15] - m[0] * m[7] * m[13] - m[4] * m[1] * m[15] +
              m[4] * m[3] * m[13] + m[12] * m[1] * m[7] - m[12] * m[3] * m[5];
    inv[14] = -m[0] * m[5] * m[14] + m[0] * m[6] * m[13] + m[4] * m[1] * m[14] -
              m[4] * m[2] * m[13] - m[12] * m[1] * m[6] + m[12] * m[2] * m[5];
    inv[3] = -m[1] * m[6] * m[11] + m[1] * m[7] * m[10] + m[5] * m[2] * m[11] -
             m[5] * m[3] * m[10] - m[9] * m[2] * m[7] + m[9] * m[3] * m[6];
    inv[7] = m[0] * m[6] * m[11] - m[0] * m[7] * m[10] - m[4] * m[2] * m[11] + m[4] * m[3] * m[10] +
             m[8] * m[2] * m[7] - m[8] * m[3] * m[6];
    inv[11] = -m[0] * m[5] * m[11] + m[0] * m[7] * m[9] + m[4] * m[1] * m[11] - m[4] * m[3] * m[9] -
              m[8] * m[1] * m[7] + m[8] * m[3] * m[5];
    inv[15] = m[0] * m[5] * m[10] - m[0] * m[6] * m[9] - m[4] * m[1] * m[10] + m[4] * m[2] * m[9] +
              m[8] * m[1] * m[6] - m[8] * m[2] * m[5];

    // Expansion along the first column, reusing four cofactors from above.
    const float det = m[0] * inv[0] + m[1] * inv[4] + m[2] * inv[8] + m[3] * inv[12];
    const float invDet = 1.0f / det;
    // A tiny nonzero determinant can still overflow its reciprocal, hence the second test.
    bool finite = det != 0.0f && std::isfinite(invDet);
    for (int i = 0; finite && i < 16; ++i)
    {
        inv[i] *= invDet;
        // Stops at the first overflow or NaN; the half-scaled inv is then discarded.
        finite = std::isfinite(inv[i]);
    }
    if (!finite)
    {
        TV_ENGINE_LOG()->warn("InverseMatrix (SINGULAR MATRIX, IDENTITY RETURNED)");
        out = float4x4{};
        return;
    }
    float* o = out.Data();
    for (int i = 0; i < 16; ++i)
    {
        o[i] = inv[i];
    }
}
