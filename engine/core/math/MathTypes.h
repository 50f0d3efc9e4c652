#pragma once

// The engine's own small math library. Vectors are column vectors: a point p is transformed as
// M * p, and in a product A * B, B acts first. Matrices are stored by columns so that a
// float4x4 can be handed to OpenGL as 16 consecutive floats.

struct float2
{
    float x = 0.0f;
    float y = 0.0f;
};

struct float3
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

struct float4
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;

    float& operator[](int i) { return (&x)[i]; }
    float operator[](int i) const { return (&x)[i]; }
};

// Column-major 4x4 matrix; element (row r, column c) is component r of column c.
struct float4x4
{
    float4 mColumns[4] = {{1.0f, 0.0f, 0.0f, 0.0f},
                          {0.0f, 1.0f, 0.0f, 0.0f},
                          {0.0f, 0.0f, 1.0f, 0.0f},
                          {0.0f, 0.0f, 0.0f, 1.0f}};

    float4& operator[](int column) { return mColumns[column]; }
    const float4& operator[](int column) const { return mColumns[column]; }

    float& At(int row, int column) { return mColumns[column][row]; }
    float At(int row, int column) const { return mColumns[column][row]; }

    float* Data() { return &mColumns[0].x; }
    const float* Data() const { return &mColumns[0].x; }
};

// Product a * b, built column by column: each column of b combines the columns of a.
float4x4 operator*(const float4x4& a, const float4x4& b);

// A rotation, taken to be of unit length; nothing normalises it.
struct Quaternion
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;

    Quaternion() = default;
    Quaternion(float qx, float qy, float qz, float qw) : x(qx), y(qy), z(qz), w(qw) {}

    // this = this * other (Hamilton product).
    Quaternion& operator*=(const Quaternion& other);

    // The rotation matrix of this quaternion.
    void ToMatrix(float4x4& out) const;

    // Spherical interpolation from a (f = 0) to b (f = 1) along the shorter arc; f is not
    // clamped. Rotations closer than a cosine of 0.9999999 in magnitude (opposite ones too)
    // give a unchanged, where the sine would divide by almost nothing.
    static Quaternion Slerp(const Quaternion& a, const Quaternion& b, float f);
};

// The rotation for Euler angles in degrees: a vector is turned about z first, then about x, then
// about y (fixed axes), so the matrix is Ry * Rx * Rz. The degree factor is 0.017453279f, which
// lies slightly below pi / 180; stored scenes were authored against it, so it must not be
// "corrected".
void EulerDegreesToQuat(const float3& degrees, Quaternion& out);

// Model = T * R * S: a point is scaled, then rotated, then translated.
void ComputeModelMatrix(const float3& position, const Quaternion& rotation, const float3& scale,
                        float4x4& out);

// The inverse by cofactors. A singular matrix has none: the result is then the identity and the
// failure is logged, so no NaN spreads into the camera or picking code.
void InverseMatrix(float4x4& out, const float4x4& in);
