/*
 * Checks the quaternion, matrix and transform functions against values worked out by hand.
 * Matrices are read as At(row, column) and act on column vectors, so the images of the axes are
 * columns 0 to 2 and the translation is column 3. Results that involve no rounding are compared
 * exactly; those that pass through sine and cosine get a small tolerance. The helpers build
 * rotations without the functions under test, so that the two can be held against each other.
 */
#include "engine/core/math/MathTypes.h"
#include "engine/core/math/Transform.h"

#include <cmath>
#include <gtest/gtest.h>

namespace
{

// Takes the column from top to bottom. The default tolerance of 0 demands equal values, though -0
// still passes for 0.
void ExpectColumn(const float4x4& m, int column, float r0, float r1, float r2, float r3,
                  float tolerance = 0.0f)
{
    SCOPED_TRACE(testing::Message() << "column " << column);
    EXPECT_NEAR(m.At(0, column), r0, tolerance);
    EXPECT_NEAR(m.At(1, column), r1, tolerance);
    EXPECT_NEAR(m.At(2, column), r2, tolerance);
    EXPECT_NEAR(m.At(3, column), r3, tolerance);
}

// A NaN in any element fails as well, because no comparison with it holds.
void ExpectIdentity(const float4x4& m, float tolerance)
{
    for (int c = 0; c < 4; ++c)
    {
        for (int r = 0; r < 4; ++r)
        {
            EXPECT_NEAR(m.At(r, c), r == c ? 1.0f : 0.0f, tolerance) << "row " << r << " col " << c;
        }
    }
}

// The axis must have length 1, or the result is no unit quaternion. The angle enters by its half:
// a quarter turn about z gives roughly (0, 0, 0.7071, 0.7071).
Quaternion AxisAngle(float ax, float ay, float az, float radians)
{
    const float s = std::sin(radians * 0.5f);
    return Quaternion(ax * s, ay * s, az * s, std::cos(radians * 0.5f));
}

// Rotation of a vector by a quaternion through its matrix.
float3 Rotate(const Quaternion& q, float3 v)
{
    float4x4 m;
    q.ToMatrix(m);
    // Only the upper left three by three part is used, so a translation would have no effect.
    return {m.At(0, 0) * v.x + m.At(0, 1) * v.y + m.At(0, 2) * v.z,
            m.At(1, 0) * v.x + m.At(1, 1) * v.y + m.At(1, 2) * v.z,
            m.At(2, 0) * v.x + m.At(2, 1) * v.y + m.At(2, 2) * v.z};
}

Quaternion AboutZ(float degrees)
{
    // Halves the angle and converts it to radians in one step: 90 degrees gives 90 * pi / 360,
    // about 0.785.
    const float half = degrees * 3.14159265f / 360.0f;
    return Quaternion(0.0f, 0.0f, std::sin(half), std::cos(half));
}

} // namespace

TEST(EulerDegreesToQuat, UsesTheEnginesDegreeFactor)
{
    // Filled with 9 so that a component the function fails to write shows up.
    Quaternion q(9.0f, 9.0f, 9.0f, 9.0f);
    EulerDegreesToQuat({0.0f, 0.0f, 0.0f}, q);
    EXPECT_EQ(q.x, 0.0f);
    EXPECT_EQ(q.y, 0.0f);
    EXPECT_EQ(q.z, 0.0f);
    EXPECT_EQ(q.w, 1.0f);

    // The factor 0.017453279 lies below pi/180, so w ends up slightly above x; the float nearest
    // to pi/180 would give two values both within a ulp of 0.70710677.
    EulerDegreesToQuat({90.0f, 0.0f, 0.0f}, q);
    // The exact comparisons hold only while the function arrives at the very same float for the
    // half angle.
    const float half = 90.0f * 0.017453279f * 0.5f;
    EXPECT_EQ(q.x, std::sin(half));
    EXPECT_EQ(q.w, std::cos(half));
    EXPECT_NEAR(q.x, 0.7071064f, 2e-7f);
    EXPECT_NEAR(q.w, 0.7071072f, 2e-7f);
    // With this factor the gap is about 8e-7; with the float nearest to pi/180 it would be at most
    // about 1e-7. The bound lies between the two.
    EXPECT_GT(q.w - q.x, 5e-7f);
    EXPECT_EQ(q.y, 0.0f);
    EXPECT_EQ(q.z, 0.0f);
}

TEST(EulerDegreesToQuat, EqualsYThenXThenZProduct)
{
    constexpr float kFactor = 0.017453279f;
    Quaternion q;
    EulerDegreesToQuat({30.0f, 45.0f, 60.0f}, q);

    // Each *= multiplies on the right, which builds Y * X * Z. The rightmost factor acts on a
    // vector first.
    Quaternion expected = AxisAngle(0, 1, 0, 45.0f * kFactor);
    expected *= AxisAngle(1, 0, 0, 30.0f * kFactor);
    expected *= AxisAngle(0, 0, 1, 60.0f * kFactor);
    EXPECT_NEAR(q.x, expected.x, 1e-6f);
    EXPECT_NEAR(q.y, expected.y, 1e-6f);
    EXPECT_NEAR(q.z, expected.z, 1e-6f);
    EXPECT_NEAR(q.w, expected.w, 1e-6f);

    // z first, then x, then y about fixed axes: (1,0,0) turned 90 about z gives (0,1,0), turned
    // 90 about x gives (0,0,1), turned 90 about y gives (1,0,0).
    EulerDegreesToQuat({90.0f, 90.0f, 90.0f}, q);
    const float3 v = Rotate(q, {1.0f, 0.0f, 0.0f});
    EXPECT_NEAR(v.x, 1.0f, 1e-5f);
    EXPECT_NEAR(v.y, 0.0f, 1e-5f);
    EXPECT_NEAR(v.z, 0.0f, 1e-5f);
}

TEST(Quaternion, ProductOfTwoQuarterTurnsAboutYIsAHalfTurn)
{
    Quaternion q;
    EulerDegreesToQuat({0.0f, 90.0f, 0.0f}, q);
    Quaternion product = q;
    product *= q;
    EXPECT_NEAR(product.x, 0.0f, 1e-6f);
    // A quaternion and its negative describe the same rotation, so the sign of y is left open.
    EXPECT_NEAR(std::fabs(product.y), 1.0f, 1e-5f);
    EXPECT_NEAR(product.z, 0.0f, 1e-6f);
    EXPECT_NEAR(product.w, 0.0f, 1e-5f);

    // Hamilton order matters: i * j = k, j * i = -k.
    Quaternion ij(1, 0, 0, 0);
    ij *= Quaternion(0, 1, 0, 0);
    EXPECT_EQ(ij.z, 1.0f);
    Quaternion ji(0, 1, 0, 0);
    ji *= Quaternion(1, 0, 0, 0);
    EXPECT_EQ(ji.z, -1.0f);
}

TEST(Quaternion, ToMatrixColumns)
{
    // A quarter turn about z maps x to y and y to -x.
    float4x4 m;
    // The tolerance is needed because the cosine of a rounded quarter turn is tiny but not zero.
    AxisAngle(0, 0, 1, 3.14159265f / 2.0f).ToMatrix(m);
    ExpectColumn(m, 0, 0, 1, 0, 0, 1e-6f);
    ExpectColumn(m, 1, -1, 0, 0, 0, 1e-6f);
    ExpectColumn(m, 2, 0, 0, 1, 0, 1e-6f);
    ExpectColumn(m, 3, 0, 0, 0, 1);
}

TEST(ComputeModelMatrix, ScaleRotateTranslateColumnByColumn)
{
    float4x4 m;
    ComputeModelMatrix({1.0f, 2.0f, 3.0f}, Quaternion(), {2.0f, 2.0f, 2.0f}, m);
    ExpectColumn(m, 0, 2, 0, 0, 0);
    ExpectColumn(m, 1, 0, 2, 0, 0);
    ExpectColumn(m, 2, 0, 0, 2, 0);
    ExpectColumn(m, 3, 1, 2, 3, 1);

    // Scale acts before rotation: scaling x by 3 and turning 90 degrees about z puts the scaled
    // axis on y.
    ComputeModelMatrix({5.0f, 0.0f, 0.0f}, AxisAngle(0, 0, 1, 3.14159265f / 2.0f),
                       {3.0f, 1.0f, 1.0f}, m);
    ExpectColumn(m, 0, 0, 3, 0, 0, 1e-6f);
    ExpectColumn(m, 1, -1, 0, 0, 0, 1e-6f);
    ExpectColumn(m, 2, 0, 0, 1, 0, 1e-6f);
    // The position is neither scaled nor turned: x stays 5 although the scale is 3 and the x axis
    // now points along y.
    ExpectColumn(m, 3, 5, 0, 0, 1);
}

TEST(InverseMatrix, TimesTheMatrixGivesTheIdentity)
{
    Quaternion q;
    // Three different angles, an uneven scale and a translation, so that a plain transpose could
    // not pass for the inverse.
    EulerDegreesToQuat({30.0f, -70.0f, 125.0f}, q);
    float4x4 model;
    ComputeModelMatrix({4.0f, -2.5f, 10.0f}, q, {0.5f, 3.0f, 1.5f}, model);

    float4x4 inverse;
    InverseMatrix(inverse, model);
    ExpectIdentity(inverse * model, 1e-5f);
    ExpectIdentity(model * inverse, 1e-5f);

    // In place.
    float4x4 same = model;
    // Source and destination are the same object, so the function must not read elements it has
    // already overwritten.
    InverseMatrix(same, same);
    ExpectIdentity(same * model, 1e-5f);
}

TEST(InverseMatrix, SingularMatrixGivesTheIdentity)
{
    float4x4 zeroScale;
    // A scale of 0 on one axis makes the determinant 0, so no inverse exists.
    ComputeModelMatrix({1.0f, 2.0f, 3.0f}, Quaternion(), {0.0f, 1.0f, 1.0f}, zeroScale);
    float4x4 out;
    // A stray value that has to be gone afterwards: the fallback writes the identity instead of
    // leaving the output alone.
    out.At(0, 3) = 42.0f;
    InverseMatrix(out, zeroScale);
    ExpectIdentity(out, 0.0f);

    float4x4 zero;
    for (auto& column : zero.mColumns)
    {
        column = {};
    }
    InverseMatrix(out, zero);
    ExpectIdentity(out, 0.0f);
}

TEST(Transform, DefaultValue)
{
    const Transform t;
    ExpectIdentity(t.mModel, 0.0f);
    // A new transform is marked dirty although its matrix already fits its position, rotation and
    // scale.
    EXPECT_TRUE(t.mDirty);
    EXPECT_EQ(t.mQuat.w, 1.0f);
    EXPECT_EQ(t.mScale.x, 1.0f);
    EXPECT_EQ(t.mScale.y, 1.0f);
    EXPECT_EQ(t.mScale.z, 1.0f);
    EXPECT_EQ(t.mPosition.x, 0.0f);
    EXPECT_EQ(t.mRotation.z, 0.0f);
    for (float extra : t.mExtra)
    {
        EXPECT_EQ(extra, 0.0f);
    }
}

TEST(QuaternionSlerp, EdgeAndMidpointCases)
{
    const Quaternion a = AboutZ(0);
    const Quaternion b = AboutZ(90);
    struct Case
    {
        const char* what;
        Quaternion from;
        Quaternion to;
        float f;
        Quaternion expected;
    };
    const Quaternion opposite(-a.x, -a.y, -a.z, -a.w);
    // The dot product with a is 1, above the limit. Real interpolation would give z = 0.00005,
    // which the tolerance of 1e-6 would catch, so the case proves that the first is returned.
    const Quaternion nearly(0.0f, 0.0f, 0.0001f, 1.0f);
    const Case cases[] = {
        {"equal gives the first", b, b, 0.3f, b},
        {"opposite gives the first unchanged", a, opposite, 0.5f, a},
        {"cosine above 0.9999999 gives the first", a, nearly, 0.5f, a},
        {"90 degrees at 0.5 is 45", a, b, 0.5f, AboutZ(45)},
        {"f 0 is the first", a, b, 0.0f, a},
        {"f 1 is the second", a, b, 1.0f, b},
        {"the shorter arc of a negated target", a, Quaternion(-b.x, -b.y, -b.z, -b.w), 0.5f,
         AboutZ(45)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const Quaternion q = Quaternion::Slerp(c.from, c.to, c.f);
        EXPECT_NEAR(q.x, c.expected.x, 1e-6f);
        EXPECT_NEAR(q.y, c.expected.y, 1e-6f);
        EXPECT_NEAR(q.z, c.expected.z, 1e-6f);
        EXPECT_NEAR(q.w, c.expected.w, 1e-6f);
    }
    // "Unchanged" means the very same values, not a renormalised copy.
    const Quaternion skewed(0.1f, 0.2f, 0.3f, 0.5f);
    // The squares of skewed add up to 0.39, so renormalising would be visible: x would become 0.1
    // / 0.6245, about 0.16.
    const Quaternion same = Quaternion::Slerp(skewed, skewed, 0.7f);
    EXPECT_EQ(same.x, 0.1f);
    EXPECT_EQ(same.w, 0.5f);
    // A zero quaternion (a broken file) must not spread NaN.
    const Quaternion zero(0, 0, 0, 0);
    const Quaternion fromZero = Quaternion::Slerp(zero, b, 0.5f);
    // A NaN would fail here, since it equals nothing, and so would a result that had moved towards
    // b.
    EXPECT_EQ(fromZero.w, 0.0f);
}
