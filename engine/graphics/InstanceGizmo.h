#pragma once

#include "engine/core/math/MathTypes.h"
#include "engine/graphics/LineRenderer.h"

#include <cstdint>

namespace TolvekEngine
{

// A small line figure (axes or rings) drawn once per instance matrix, at up to 19 places. The
// editor places and moves the instances; the render engine draws an active gizmo's figure at
// each of them.
class InstanceGizmo
{
public:
    static constexpr int kSlots = 20;

    virtual ~InstanceGizmo() = default;
    // Makes the gizmo active and builds its figure as static lines.
    virtual void Build() = 0;
    // A new instance at the position; its handle, or -1 when 19 are in use (logged).
    int AddPosition(const float3& position);
    // Moves the instance of the handle; a handle not in use is logged and changes nothing.
    void UpdatePosition(int handle, const float3& position);
    // Every handle free, no instance.
    void ResetInstances();

    LineRenderer<300> mLines{5.0f};
    float4x4 mInstances[kSlots];
    int32_t mHandles[kSlots] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                                -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    uint32_t mCount = 0;
    bool mActive = false;

protected:
    // Active, lines initialised: what every figure starts with.
    void BeginBuild();
};

// Three axis lines from the origin: x red, y green, z blue.
class InstanceTranslateGizmo : public InstanceGizmo
{
public:
    void Build() override;
};

// Three rings of radius 1 about the origin, of 18 segments each: XY red, YZ green, ZX blue.
class InstanceRotateGizmo : public InstanceGizmo
{
public:
    void Build() override;
};

// The same axes as the translate gizmo.
class InstanceScaleGizmo : public InstanceGizmo
{
public:
    void Build() override;
};

} // namespace TolvekEngine
