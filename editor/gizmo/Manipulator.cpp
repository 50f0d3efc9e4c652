/*
 * Draws translate, rotate and scale handles over a matrix's origin through ImGui and turns mouse
 * drags on them into edits of that matrix. Manipulate is the centre: it projects the origin and
 * handle ends into a temporary Frame, then either picks a handle and starts a drag or continues
 * the running one, and draws last. StartDrag stores the matrix, pointer and plane hit that Drag
 * measures from on later calls, so one drag spans many frames through the singleton's members.
 * SetRect has to supply a positive size first, and BeginFrame belongs before Manipulate because it
 * clears the hover.
 */
#include "editor/gizmo/Manipulator.h"

#include "engine/core/math/VectorOps.h"

#include <algorithm>
#include <cmath>
#include <imgui.h>

namespace TolvekEditor
{
namespace
{
// Handle numbers. Translate: 0-2 the x, y and z arrows, 3-5 the plane squares whose normals
// are x, y and z. Rotate: 0-2 the rings about x, y and z. Scale: 0-2 the axis handles, 3 the
// centre box.
constexpr int kCentreBox = 3;
constexpr float kPi = 3.14159265f;
constexpr float kRadToDeg = 180.0f / kPi;
constexpr int kRingSegments = 64;
// The plane squares lie between these fractions of the handle length along their two axes.
constexpr float kPlaneNear = 0.25f;
constexpr float kPlaneFar = 0.45f;
// Half the side of a box handle, so boxes are 12 pixels wide. The centre box is picked with the
// same extent as it is drawn.
constexpr float kBoxPixels = 6.0f;

const float3 kAxes[3] = {{1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}};
const ImU32 kAxisColours[3] = {IM_COL32(230, 40, 40, 255), IM_COL32(40, 200, 40, 255),
                               IM_COL32(50, 90, 240, 255)};
const ImU32 kHighlight = IM_COL32(255, 215, 40, 255);
const ImU32 kCentreColour = IM_COL32(230, 230, 230, 255);

// Copies in memory order without transposing: floats 0-3 become the first column, which is why
// column-major input can be passed straight in.
float4x4 FromFloats(const float* data)
{
    float4x4 m;
    float* out = m.Data();
    for (int i = 0; i < 16; ++i)
        out[i] = data[i];
    return m;
}

float4 Transform4(const float4x4& m, const float4& v)
{
    float4 out;
    for (int row = 0; row < 4; ++row)
        out[row] =
            m.At(row, 0) * v.x + m.At(row, 1) * v.y + m.At(row, 2) * v.z + m.At(row, 3) * v.w;
    return out;
}

// Column n starts at float n * 4, so column 3, the translation, is floats 12 to 14. The fourth
// float of the column is neither read here nor written by SetColumn.
float3 Column(const float* matrix, int column)
{
    return {matrix[column * 4], matrix[column * 4 + 1], matrix[column * 4 + 2]};
}

void SetColumn(float* matrix, int column, const float3& v)
{
    matrix[column * 4] = v.x;
    matrix[column * 4 + 1] = v.y;
    matrix[column * 4 + 2] = v.z;
}

float SnapValue(float value, float step)
{
    // A step of 0 means no snapping and also keeps the division valid. With value 12.6 and step 5
    // the quotient 2.52 rounds to 3 and gives 15.
    return step != 0.0f ? std::round(value / step) * step : value;
}

float2 Sub(const float2& a, const float2& b)
{
    return {a.x - b.x, a.y - b.y};
}

float Dot2(const float2& a, const float2& b)
{
    return a.x * b.x + a.y * b.y;
}

float SegmentDistance(const float2& p, const float2& a, const float2& b)
{
    const float2 ab = Sub(b, a);
    const float2 ap = Sub(p, a);
    const float lengthSq = Dot2(ab, ab);
    // Clamping t to 0..1 measures to the nearer end point when the pointer is past the segment. A
    // segment of zero length uses t = 0 and becomes the distance to a point.
    const float t = lengthSq > 0.0f ? std::clamp(Dot2(ap, ab) / lengthSq, 0.0f, 1.0f) : 0.0f;
    const float2 closest{a.x + ab.x * t, a.y + ab.y * t};
    const float2 d = Sub(p, closest);
    return std::sqrt(Dot2(d, d));
}

// Whether p lies inside the convex quadrilateral (either winding).
bool InsideQuad(const float2& p, const float2 quad[4])
{
    int positive = 0, negative = 0;
    for (int i = 0; i < 4; ++i)
    {
        const float2 a = quad[i];
        const float2 b = quad[(i + 1) % 4];
        const float cross = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
        if (cross > 0.0f)
            ++positive;
        else if (cross < 0.0f)
            ++negative;
    }
    // The cross product's sign tells on which side of an edge p lies, so mixed signs mean outside.
    // A zero counts for neither side, which makes the border part of the inside.
    return positive == 0 || negative == 0;
}

// The rotation by angle (radians) about a world axis, as a column-major matrix.
float4x4 AxisAngle(const float3& axis, float angle)
{
    // The axis must have unit length. About z with a quarter turn, c = 0, s = 1 and t = 1, so the
    // first column becomes (0, 1, 0): positive angles turn x towards y.
    const float c = std::cos(angle), s = std::sin(angle), t = 1.0f - c;
    const float x = axis.x, y = axis.y, z = axis.z;
    float4x4 r;
    r[0] = {t * x * x + c, t * x * y + s * z, t * x * z - s * y, 0.0f};
    r[1] = {t * x * y - s * z, t * y * y + c, t * y * z + s * x, 0.0f};
    r[2] = {t * x * z + s * y, t * y * z - s * x, t * z * z + c, 0.0f};
    return r;
}

float3 Rotate(const float4x4& r, const float3& v)
{
    // With w = 0 the matrix's translation column has no effect, so only the direction turns.
    const float4 out = Transform4(r, {v.x, v.y, v.z, 0.0f});
    return {out.x, out.y, out.z};
}

ImVec2 ToImVec(const float2& p)
{
    return ImVec2(p.x, p.y);
}
} // namespace

// What one Manipulate call works with: the matrices, the origin on screen and the handle
// geometry at the current scale.
struct Manipulator::Frame
{
    float4x4 mViewProjection;
    float4x4 mInverseViewProjection;
    float3 mCameraPosition;
    float3 mOrigin;
    float2 mOriginScreen;
    // Length of a handle in world units at the origin's depth; mHandlePixels is the matching
    // length in pixels.
    float mWorldLength = 1.0f;
    float mHandlePixels = 1.0f;
    // An end that cannot be projected is set to mOriginScreen, so a zero length marks an axis
    // without a usable handle.
    float2 mAxisEnds[3];
    float2 mMouse;
    // Borrowed from the Manipulator as x, y, width and height; the Frame lives only inside one
    // Manipulate call.
    const float* mRect = nullptr;

    // Screen position of a world point; false when it lies behind the camera.
    bool Project(const float3& p, float2& out) const
    {
        const float4 clip = Transform4(mViewProjection, {p.x, p.y, p.z, 1.0f});
        // Written as a negated comparison so that a NaN w is refused too, before the division by
        // w.
        if (!(clip.w > 1e-5f))
            return false;
        // Maps -1..1 to the rectangle and flips y, since screen y grows downwards. In a rectangle
        // at (100, 50) of 800 by 600, the normalised point (0.5, 0.5) lands on (700, 200).
        out = {mRect[0] + (clip.x / clip.w * 0.5f + 0.5f) * mRect[2],
               mRect[1] + (0.5f - clip.y / clip.w * 0.5f) * mRect[3]};
        return std::isfinite(out.x) && std::isfinite(out.y);
    }

    // The pointer's ray; false when the matrices give none.
    bool MouseRay(float3& from, float3& direction) const
    {
        // The reverse of the mapping in Project: pixel (700, 200) in that 800 by 600 rectangle
        // gives (0.5, 0.5) again.
        const float x = (mMouse.x - mRect[0]) / mRect[2] * 2.0f - 1.0f;
        const float y = 1.0f - (mMouse.y - mRect[1]) / mRect[3] * 2.0f;
        // Two depths under the same pixel are taken back to world space; the line through them is
        // the pointer's ray.
        const float4 n = Transform4(mInverseViewProjection, {x, y, -1.0f, 1.0f});
        const float4 f = Transform4(mInverseViewProjection, {x, y, 1.0f, 1.0f});
        if (n.w == 0.0f || f.w == 0.0f)
            return false;
        from = {n.x / n.w, n.y / n.w, n.z / n.w};
        const float3 to{f.x / f.w, f.y / f.w, f.z / f.w};
        direction = Normalize(to - from);
        return IsFinite(from) && IsFinite(direction) && Length(direction) > 0.0f;
    }

    // Where the pointer's ray meets the plane through point with that normal.
    bool HitPlane(const float3& point, const float3& normal, float3& hit) const
    {
        float3 from, direction;
        if (!MouseRay(from, direction))
            return false;
        // The cosine between normal and ray. Close to 0 the ray runs along the plane, and dividing
        // by it would throw the hit far away or to infinity.
        const float facing = Dot(normal, direction);
        if (std::fabs(facing) < 1e-6f)
            return false;
        const float t = Dot(normal, point - from) / facing;
        hit = from + direction * t;
        return IsFinite(hit);
    }

    bool MouseInRect() const
    {
        // The left and top edges are inside, the right and bottom ones outside. Only hovering asks
        // this, so a running drag may leave the rectangle.
        return mMouse.x >= mRect[0] && mMouse.y >= mRect[1] && mMouse.x < mRect[0] + mRect[2] &&
               mMouse.y < mRect[1] + mRect[3];
    }

    // The corners of translate's plane square with that normal, on screen.
    bool PlaneQuad(int normalAxis, float2 quad[4]) const
    {
        // The two axes that follow the normal cyclically span the square: normal y (1) gives z and
        // x. The corners run round the outline, as InsideQuad and the filled quad need, and one
        // corner that fails to project drops the whole square.
        const float3 a = kAxes[(normalAxis + 1) % 3] * mWorldLength;
        const float3 b = kAxes[(normalAxis + 2) % 3] * mWorldLength;
        const float3 corners[4] = {
            mOrigin + a * kPlaneNear + b * kPlaneNear, mOrigin + a * kPlaneFar + b * kPlaneNear,
            mOrigin + a * kPlaneFar + b * kPlaneFar, mOrigin + a * kPlaneNear + b * kPlaneFar};
        for (int i = 0; i < 4; ++i)
            if (!Project(corners[i], quad[i]))
                return false;
        return true;
    }

    // The ring about an axis as screen points; points behind the camera are marked unusable.
    void Ring(int axis, float2 points[kRingSegments + 1], bool usable[kRingSegments + 1]) const
    {
        const float3 a = kAxes[(axis + 1) % 3] * mWorldLength;
        const float3 b = kAxes[(axis + 2) % 3] * mWorldLength;
        // Runs to kRingSegments inclusive, so the last point repeats the first and closes the
        // ring. Callers join points i and i + 1 and must check both usable flags.
        for (int i = 0; i <= kRingSegments; ++i)
        {
            const float angle = 2.0f * kPi * static_cast<float>(i) / kRingSegments;
            usable[i] = Project(mOrigin + a * std::cos(angle) + b * std::sin(angle), points[i]);
        }
    }
};

Manipulator& Manipulator::GetInstance()
{
    // Created on the first call and shared by all callers, so there is one drag, one rectangle and
    // one draw list at a time.
    static Manipulator instance;
    return instance;
}

void Manipulator::BeginFrame()
{
    // Ends the drag even when Manipulate is not called this frame. GetIO needs a current context,
    // hence the test before it.
    if (mDragging && ImGui::GetCurrentContext() != nullptr && !ImGui::GetIO().MouseDown[0])
        mDragging = false;
    mHovered = -1;
}

void Manipulator::Enable(bool enable)
{
    mEnabled = enable;
    if (!enable)
    {
        mDragging = false;
        mHovered = -1;
    }
}

void Manipulator::SetDrawList(ImDrawList* drawList)
{
    mDrawList = drawList;
}

void Manipulator::SetRect(float x, float y, float width, float height)
{
    mRect[0] = x;
    mRect[1] = y;
    mRect[2] = width;
    mRect[3] = height;
}

bool Manipulator::Manipulate(const float* view, const float* projection, int operation,
                             bool /*world: the only mode*/, float* matrix, float* deltaMatrix,
                             const float* snap)
{
    mHovered = -1;
    // The negated size tests also refuse NaN. Leaving here ends a running drag, so it cannot
    // resume from an outdated start once the conditions hold again.
    if (!mEnabled || ImGui::GetCurrentContext() == nullptr || !(mRect[2] > 0.0f) ||
        !(mRect[3] > 0.0f) || operation < kTranslate || operation > kScale)
    {
        mDragging = false;
        return false;
    }
    const ImGuiIO& io = ImGui::GetIO();
    Frame frame;
    frame.mRect = mRect;
    frame.mMouse = {io.MousePos.x, io.MousePos.y};
    const float4x4 viewMatrix = FromFloats(view);
    const float4x4 projectionMatrix = FromFloats(projection);
    // Column vectors are used, so the view acts first and the projection second.
    frame.mViewProjection = projectionMatrix * viewMatrix;
    InverseMatrix(frame.mInverseViewProjection, frame.mViewProjection);
    float4x4 inverseView;
    InverseMatrix(inverseView, viewMatrix);
    // The inverse view takes the camera's own origin to world space, so its fourth column is the
    // camera position. StartDrag needs it to choose a plane for an arrow.
    frame.mCameraPosition = {inverseView[3].x, inverseView[3].y, inverseView[3].z};
    frame.mOrigin = Column(matrix, 3);

    const float4 clip = Transform4(frame.mViewProjection,
                                   {frame.mOrigin.x, frame.mOrigin.y, frame.mOrigin.z, 1.0f});
    const float focal = projectionMatrix.At(1, 1);
    if (!IsFinite(frame.mOrigin) || !(clip.w > 1e-5f) || !std::isfinite(focal) || focal == 0.0f ||
        !frame.Project(frame.mOrigin, frame.mOriginScreen))
    {
        mDragging = false;
        return false;
    }
    // A handle keeps its size on screen: world length for kHandleFraction of the view height.
    frame.mHandlePixels = kHandleFraction * mRect[3];
    // A length L at clip depth w spans L * focal / w of the 2 units of normalised height; this
    // solves for L. With w = 10 and focal = 2 it gives 1.2, which spans 0.24 of 2, the wanted
    // 0.12. The absolute value keeps the length positive for a projection that flips y.
    frame.mWorldLength = kHandleFraction * 2.0f * clip.w / std::fabs(focal);
    for (int axis = 0; axis < 3; ++axis)
        if (!frame.Project(frame.mOrigin + kAxes[axis] * frame.mWorldLength, frame.mAxisEnds[axis]))
            frame.mAxisEnds[axis] = frame.mOriginScreen;

    bool changed = false;
    // Tested before Drag, so the call that sees the release no longer changes the matrix and goes
    // on to hovering.
    if (mDragging && !io.MouseDown[0])
        mDragging = false;
    if (mDragging)
    {
        changed = Drag(frame, snap, matrix, deltaMatrix);
    }
    else
    {
        // While dragging, mHovered stays -1 and HoveredHandle reports mDragHandle instead. The
        // press only records the start; the matrix can change from the next call on.
        mHovered = frame.MouseInRect() ? FindHovered(frame, operation) : -1;
        if (mHovered >= 0 && io.MouseClicked[0])
            StartDrag(frame, operation, matrix);
    }
    Draw(frame, operation);
    return changed;
}

int Manipulator::FindHovered(const Frame& frame, int operation) const
{
    const float2& mouse = frame.mMouse;
    if (operation == kScale)
    {
        // Areas are tested before lines: the centre box and the plane squares win over an axis
        // that passes nearby.
        if (std::fabs(mouse.x - frame.mOriginScreen.x) <= kBoxPixels &&
            std::fabs(mouse.y - frame.mOriginScreen.y) <= kBoxPixels)
            return kCentreBox;
    }
    if (operation == kTranslate)
    {
        for (int axis = 0; axis < 3; ++axis)
        {
            float2 quad[4];
            if (frame.PlaneQuad(axis, quad) && InsideQuad(mouse, quad))
                return 3 + axis;
        }
    }
    int best = -1;
    // A line must be strictly nearer than the best so far, starting from kPickPixels. Distances of
    // 5, 3 and 3 pixels for x, y and z pick y, the first of the equal ones.
    float bestDistance = kPickPixels;
    for (int axis = 0; axis < 3; ++axis)
    {
        // Starting from the current best means a ring without a usable segment cannot win.
        float distance = bestDistance;
        if (operation == kRotate)
        {
            float2 points[kRingSegments + 1];
            bool usable[kRingSegments + 1];
            frame.Ring(axis, points, usable);
            for (int i = 0; i < kRingSegments; ++i)
                if (usable[i] && usable[i + 1])
                    distance = std::min(distance, SegmentDistance(mouse, points[i], points[i + 1]));
        }
        else
        {
            // The length is compared squared, so the limit of 4 stands for two pixels.
            const float2 along = Sub(frame.mAxisEnds[axis], frame.mOriginScreen);
            // An axis seen end-on has no usable handle.
            if (Dot2(along, along) < 4.0f)
                continue;
            distance = SegmentDistance(mouse, frame.mOriginScreen, frame.mAxisEnds[axis]);
            // The part next to the origin belongs to the centre and the planes.
            const float2 fromOrigin = Sub(mouse, frame.mOriginScreen);
            // A squared radius of 72, about 8.5 pixels, is the circle through the corners of the
            // centre box.
            if (Dot2(fromOrigin, fromOrigin) < kBoxPixels * kBoxPixels * 2.0f)
                continue;
        }
        if (distance < bestDistance)
        {
            bestDistance = distance;
            best = axis;
        }
    }
    return best;
}

bool Manipulator::StartDrag(const Frame& frame, int operation, const float* matrix)
{
    // Taken once per drag. Translation and scale are computed from this start instead of from the
    // last frame, so rounding and snapping do not pile up.
    mStartMatrix = FromFloats(matrix);
    mStartMouse = frame.mMouse;
    mDragOperation = operation;
    mDragHandle = mHovered;
    mRawAngle = mSweptAngle = mAppliedAngle = 0.0f;
    if (operation == kTranslate)
    {
        if (mHovered >= 3)
        {
            mPlaneNormal = kAxes[mHovered - 3];
        }
        else
        {
            // The plane through the arrow that faces the camera most.
            const float3 axis = kAxes[mHovered];
            const float3 toCamera = frame.mCameraPosition - frame.mOrigin;
            // Removing the part of toCamera along the axis leaves a normal at right angles to the
            // arrow. For the x arrow and toCamera (3, 4, 0), (0, 4, 0) remains and the normal is
            // y. A camera on the arrow's own line leaves nothing, which the zero test below is
            // for.
            mPlaneNormal = Normalize(toCamera - axis * Dot(toCamera, axis));
            if (Length(mPlaneNormal) == 0.0f)
                return false;
        }
    }
    else if (operation == kRotate)
    {
        mPlaneNormal = kAxes[mHovered];
    }
    // The hit is the anchor that Drag measures from. Scaling works from pointer movement on screen
    // and needs no plane.
    if (operation != kScale && !frame.HitPlane(frame.mOrigin, mPlaneNormal, mStartHit))
        return false;
    mDragging = true;
    return true;
}

bool Manipulator::Drag(const Frame& frame, const float* snap, float* matrix, float* deltaMatrix)
{
    float4x4 delta;
    bool changed = false;
    const float3 startOrigin{mStartMatrix[3].x, mStartMatrix[3].y, mStartMatrix[3].z};
    if (mDragOperation == kTranslate)
    {
        float3 hit;
        // The plane goes through the start origin, not the current one, so it stays put while the
        // matrix moves.
        if (!frame.HitPlane(startOrigin, mPlaneNormal, hit))
            return false;
        // Measuring from the first hit keeps the grabbed spot under the pointer; the origin does
        // not jump to it.
        float3 offset = hit - mStartHit;
        if (mDragHandle < 3)
            offset = kAxes[mDragHandle] * Dot(offset, kAxes[mDragHandle]);
        // The offset is snapped, not the position: from x = 0.3 with step 1, a movement of 1.4
        // ends at 1.3. All three entries of snap are read here, only the first one for the other
        // operations.
        if (snap != nullptr)
            offset = {SnapValue(offset.x, snap[0]), SnapValue(offset.y, snap[1]),
                      SnapValue(offset.z, snap[2])};
        const float3 target = startOrigin + offset;
        const float3 current = Column(matrix, 3);
        // Compared with the live matrix, so a still pointer, or one within the same snap step,
        // reports no change. The delta holds just this call's movement: from 2 to 3 it is 1,
        // wherever the drag began.
        if (target.x != current.x || target.y != current.y || target.z != current.z)
        {
            SetColumn(matrix, 3, target);
            delta[3] = {target.x - current.x, target.y - current.y, target.z - current.z, 1.0f};
            changed = true;
        }
    }
    else if (mDragOperation == kRotate)
    {
        float3 hit;
        if (!frame.HitPlane(startOrigin, mPlaneNormal, hit))
            return false;
        const float3 axis = kAxes[mDragHandle];
        const float3 from = mStartHit - startOrigin;
        const float3 to = hit - startOrigin;
        if (Length(from) == 0.0f || Length(to) == 0.0f)
            return false;
        // The signed angle about the axis from the first hit to the current one, within -pi to pi.
        // A hit on the origin itself has no direction and is refused above.
        const float raw = std::atan2(Dot(Cross(from, to), axis), Dot(from, to));
        float step = raw - mRawAngle;
        // Undoes the jump where the angle wraps. From 170 to -175 degrees the raw step is -345,
        // which becomes 15, so the sweep can pass half a turn and go on through several. This
        // holds while the pointer turns less than half a turn between calls.
        if (step > kPi)
            step -= 2.0f * kPi;
        else if (step < -kPi)
            step += 2.0f * kPi;
        mRawAngle = raw;
        mSweptAngle += step;
        // mRawAngle and mSweptAngle are in radians, mAppliedAngle and total in degrees. With a
        // step of 15, a sweep of 22 gives 15 and one of 23 gives 30.
        const float total = SnapValue(mSweptAngle * kRadToDeg, snap != nullptr ? snap[0] : 0.0f);
        const float increment = total - mAppliedAngle;
        if (std::fabs(increment) > 1e-6f)
        {
            // Only the difference to what was already applied is turned, on top of the live axes.
            // The remainder below a snap step stays in mSweptAngle and counts later.
            const float4x4 rotation = AxisAngle(axis, increment / kRadToDeg);
            for (int column = 0; column < 3; ++column)
                SetColumn(matrix, column, Rotate(rotation, Column(matrix, column)));
            delta = rotation;
            const float3 origin = Column(matrix, 3);
            const float3 turned = Rotate(rotation, origin);
            // The rotation alone would turn about the world origin; this translation keeps the
            // matrix's origin fixed. For origin (2, 0, 0) and a quarter turn about z, turned is
            // (0, 2, 0) and the translation (2, -2, 0), which brings the point back to (2, 0, 0).
            delta[3] = {origin.x - turned.x, origin.y - turned.y, origin.z - turned.z, 1.0f};
            mAppliedAngle = total;
            changed = true;
        }
    }
    else
    {
        const float2 moved = Sub(frame.mMouse, mStartMouse);
        float factor = 1.0f;
        if (mDragHandle == kCentreBox)
        {
            // Right and up enlarge; moved.y is subtracted because screen y grows downwards. With a
            // 72 pixel handle, 36 right and 36 up give a factor of 2.
            factor = 1.0f + (moved.x - moved.y) / frame.mHandlePixels;
        }
        else
        {
            const float2 along = Sub(frame.mAxisEnds[mDragHandle], frame.mOriginScreen);
            const float length = std::sqrt(Dot2(along, along));
            if (length < 1.0f)
                return false;
            // The movement along the handle as a fraction of its length on screen: 40 pixels along
            // an 80 pixel handle give 1.5. Movement across the handle has no effect.
            factor = 1.0f + Dot2(moved, along) / (length * length);
        }
        // The floor comes after snapping, which can round to 0: 0.2 with step 0.5 does. It keeps
        // the factor positive, so an axis neither collapses to zero nor flips.
        factor = std::max(SnapValue(factor, snap != nullptr ? snap[0] : 0.0f), 0.001f);
        for (int column = 0; column < 3; ++column)
        {
            if (mDragHandle != kCentreBox && mDragHandle != column)
                continue;
            const float3 start{mStartMatrix[column].x, mStartMatrix[column].y,
                               mStartMatrix[column].z};
            const float3 current = Column(matrix, column);
            const float currentLength = Length(current);
            const float targetLength = Length(start) * factor;
            // A zero axis has no direction to stretch and would divide by zero below.
            if (currentLength == 0.0f || targetLength == currentLength)
                continue;
            // The target comes from the start length, the ratio from the current one. With start
            // length 2, current length 3 and factor 2, the target is 4 and the ratio 4/3.
            const float ratio = targetLength / currentLength;
            SetColumn(matrix, column, current * ratio);
            delta[column][column] = ratio;
            changed = true;
        }
    }
    // The caller's deltaMatrix is left untouched when nothing changed, so it is only meaningful
    // after a true result.
    if (changed && deltaMatrix != nullptr)
    {
        const float* data = delta.Data();
        for (int i = 0; i < 16; ++i)
            deltaMatrix[i] = data[i];
    }
    return changed;
}

void Manipulator::Draw(const Frame& frame, int operation) const
{
    if (mDrawList == nullptr)
        return;
    const int lit = HoveredHandle();
    // Handle numbers are reused between operations: 3 is a plane square in translate and the
    // centre box in scale. If the operation changes during a drag, this keeps the wrong handle
    // from lighting up.
    const bool thisOperation = !mDragging || mDragOperation == operation;
    auto colour = [&](int handle, ImU32 normal)
    { return thisOperation && handle == lit ? kHighlight : normal; };
    const ImVec2 origin = ToImVec(frame.mOriginScreen);
    if (operation == kRotate)
    {
        for (int axis = 0; axis < 3; ++axis)
        {
            float2 points[kRingSegments + 1];
            bool usable[kRingSegments + 1];
            frame.Ring(axis, points, usable);
            const ImU32 c = colour(axis, kAxisColours[axis]);
            for (int i = 0; i < kRingSegments; ++i)
                if (usable[i] && usable[i + 1])
                    mDrawList->AddLine(ToImVec(points[i]), ToImVec(points[i + 1]), c, 2.5f);
        }
        return;
    }
    for (int axis = 0; axis < 3; ++axis)
    {
        const ImVec2 end = ToImVec(frame.mAxisEnds[axis]);
        const ImU32 c = colour(axis, kAxisColours[axis]);
        mDrawList->AddLine(origin, end, c, 3.0f);
        if (operation == kTranslate)
        {
            // The arrow head: a triangle along the axis on screen.
            const float2 along = Sub(frame.mAxisEnds[axis], frame.mOriginScreen);
            const float length = std::sqrt(Dot2(along, along));
            // A shorter axis has no dependable direction on screen, and the division by length
            // needs a value above zero.
            if (length > 1.0f)
            {
                const float2 u{along.x / length, along.y / length};
                // A quarter turn of u. The tip lies 10 pixels beyond the axis end and the base
                // reaches 5 pixels to each side.
                const float2 n{-u.y, u.x};
                const float head = 10.0f;
                mDrawList->AddTriangleFilled(
                    ImVec2(end.x + u.x * head, end.y + u.y * head),
                    ImVec2(end.x + n.x * head * 0.5f, end.y + n.y * head * 0.5f),
                    ImVec2(end.x - n.x * head * 0.5f, end.y - n.y * head * 0.5f), c);
            }
            float2 quad[4];
            if (frame.PlaneQuad(axis, quad))
            {
                // Replaces the alpha byte, the top one in ImGui's packed colour, with 0x90 so the
                // scene shows through the square. The highlight colour is passed as it is and
                // stays opaque.
                const ImU32 fill = colour(3 + axis, (kAxisColours[axis] & 0x00FFFFFF) | 0x90000000);
                mDrawList->AddQuadFilled(ToImVec(quad[0]), ToImVec(quad[1]), ToImVec(quad[2]),
                                         ToImVec(quad[3]), fill);
            }
        }
        else
        {
            mDrawList->AddRectFilled(ImVec2(end.x - kBoxPixels, end.y - kBoxPixels),
                                     ImVec2(end.x + kBoxPixels, end.y + kBoxPixels), c);
        }
    }
    // Drawn after the axis lines so that the box covers the point where they meet.
    if (operation == kScale)
        mDrawList->AddRectFilled(ImVec2(origin.x - kBoxPixels, origin.y - kBoxPixels),
                                 ImVec2(origin.x + kBoxPixels, origin.y + kBoxPixels),
                                 colour(kCentreBox, kCentreColour));
}

} // namespace TolvekEditor
