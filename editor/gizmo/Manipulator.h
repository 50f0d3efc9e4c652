#pragma once

#include "engine/core/math/MathTypes.h"

struct ImDrawList;

namespace TolvekEditor
{

// The scene view's transform manipulator: handles drawn over the selected entity's origin in
// world axes (translate: three axis arrows and three plane squares; rotate: three rings;
// scale: three axis handles and a centre box), sized to a fixed fraction of the view's
// height, the hovered or dragged handle highlighted. A left press on a handle inside the
// rectangle starts a drag, the release ends it. Mouse state is the interface's.
class Manipulator
{
public:
    enum Operation
    {
        kTranslate = 0,
        kRotate = 1,
        kScale = 2,
    };

    // Screen height fraction of a handle's length.
    static constexpr float kHandleFraction = 0.12f;
    // How near, in pixels, the pointer has to be to a line handle to hover it.
    static constexpr float kPickPixels = 7.0f;

    static Manipulator& GetInstance();

    // Once per interface frame, before any Manipulate: a released button ends the drag.
    void BeginFrame();
    // Off ends any drag; while off, Manipulate draws and handles nothing.
    void Enable(bool enable);
    // Where the handles are drawn; null draws nothing (the handling stays).
    void SetDrawList(ImDrawList* drawList);
    // The view's rectangle in screen pixels.
    void SetRect(float x, float y, float width, float height);
    // One frame of the manipulator on matrix (16 floats, read as four rows: axes, then
    // translation) through the column-major view and projection. World axes only. snap: per
    // axis for translation, snap[0] for rotation (degrees) and scale, 0 none; null none. When
    // a drag changed the matrix this frame, delta (when given) gets the change, applied in
    // world space, and the result is true. Nothing is drawn or handled, and a drag ends,
    // while the matrix's origin is not in front of the camera.
    bool Manipulate(const float* view, const float* projection, int operation, bool world,
                    float* matrix, float* deltaMatrix, const float* snap);
    // A drag is running.
    bool IsUsing() const { return mDragging; }
    // The pointer stood on a handle in the last Manipulate.
    bool IsOver() const { return mHovered >= 0; }

    // The handle under the pointer or dragged (see the handle numbers in the source), -1 none.
    int HoveredHandle() const { return mDragging ? mDragHandle : mHovered; }

private:
    Manipulator() = default;

    struct Frame;
    int FindHovered(const Frame& frame, int operation) const;
    void Draw(const Frame& frame, int operation) const;
    bool StartDrag(const Frame& frame, int operation, const float* matrix);
    bool Drag(const Frame& frame, const float* snap, float* matrix, float* deltaMatrix);

    bool mEnabled = true;
    ImDrawList* mDrawList = nullptr;
    float mRect[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    int mHovered = -1;

    bool mDragging = false;
    int mDragHandle = -1;
    int mDragOperation = kTranslate;
    float4x4 mStartMatrix;
    float3 mStartHit;
    float3 mPlaneNormal;
    float2 mStartMouse;
    float mRawAngle = 0.0f;
    float mSweptAngle = 0.0f;
    float mAppliedAngle = 0.0f;
};

} // namespace TolvekEditor
