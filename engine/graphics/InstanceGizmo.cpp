/*
 * Builds the line figures of the gizmos and keeps the matrices of the places where they are drawn.
 * The two parts are independent: a Build fills mLines once, while AddPosition and UpdatePosition
 * touch only mInstances and mHandles. A handle is an index into mHandles, whose entry gives the
 * index of the matrix, so callers never hold a matrix index.
 */
#include "engine/graphics/InstanceGizmo.h"

#include "engine/core/Logger.h"

#include <cmath>

namespace TolvekEngine
{
namespace
{

constexpr float4 kRed{1.0f, 0.0f, 0.0f, 1.0f};
constexpr float4 kGreen{0.0f, 1.0f, 0.0f, 1.0f};
constexpr float4 kBlue{0.0f, 0.0f, 1.0f, 1.0f};

float4x4 TranslationOf(const float3& position)
{
    float4x4 m;
    ComputeModelMatrix(position, Quaternion{}, float3{1.0f, 1.0f, 1.0f}, m);
    return m;
}

void BuildAxes(LineRenderer<300>& lines)
{
    lines.AddLine({0, 0, 0}, {1, 0, 0}, kRed);
    lines.AddLine({0, 0, 0}, {0, 1, 0}, kGreen);
    lines.AddLine({0, 0, 0}, {0, 0, 1}, kBlue);
}

} // namespace

void InstanceGizmo::BeginBuild()
{
    // Init sets the line counts to 0, so a figure's lines have to be added after this call.
    mActive = true;
    mLines.Init();
}

int InstanceGizmo::AddPosition(const float3& position)
{
    // The count stays below kSlots: with 20 slots the 19th add passes (18 + 1 < 20) and the 20th
    // is refused.
    if (mCount + 1 >= kSlots)
    {
        TV_ENGINE_LOG()->error("InstanceGizmo::AddPosition::MAX_NUMBER_OF_GIZMO reached!");
        return -1;
    }
    // The lowest free handle is taken, while the matrix goes to the end of the used range, [0,
    // mCount).
    for (int handle = 0; handle < kSlots; ++handle)
    {
        if (mHandles[handle] != -1)
            continue;
        mInstances[mCount] = TranslationOf(position);
        mHandles[handle] = static_cast<int32_t>(mCount);
        ++mCount;
        return handle;
    }
    return -1;
}

void InstanceGizmo::UpdatePosition(int handle, const float3& position)
{
    if (handle < 0 || handle >= kSlots || mHandles[handle] == -1)
    {
        TV_ENGINE_LOG()->error("InstanceGizmo::UpdatePosition (INVALID POSITION TO UPDATE)");
        return;
    }
    mInstances[mHandles[handle]] = TranslationOf(position);
}

void InstanceGizmo::ResetInstances()
{
    // The old matrices stay in the array; with mCount at 0 they are out of use until AddPosition
    // overwrites them.
    for (int32_t& handle : mHandles)
        handle = -1;
    mCount = 0;
}

void InstanceTranslateGizmo::Build()
{
    BeginBuild();
    BuildAxes(mLines);
}

void InstanceScaleGizmo::Build()
{
    BeginBuild();
    BuildAxes(mLines);
}

void InstanceRotateGizmo::Build()
{
    BeginBuild();
    constexpr float kStep = 0.34906557f; // 20 degrees
    const float3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    const float4 colours[3] = {kRed, kGreen, kBlue};
    for (int ring = 0; ring < 3; ++ring)
    {
        // The pair of axes spans the ring's plane; the modulo gives ring 2 the pair z, x.
        const float3& first = axes[ring];
        const float3& second = axes[(ring + 1) % 3];
        for (int i = 0; i < 18; ++i)
        {
            const float a0 = static_cast<float>(i) * kStep;
            // The last segment (i = 17) wraps to angle 0, so the ring closes exactly on its first
            // point, free of the rounding in 18 * kStep. Three rings take 3 * 18 * 2 = 108
            // vertices of the 299 that fit.
            const float a1 = static_cast<float>((i + 1) % 18) * kStep;
            const float3 p0{first.x * std::cos(a0) + second.x * std::sin(a0),
                            first.y * std::cos(a0) + second.y * std::sin(a0),
                            first.z * std::cos(a0) + second.z * std::sin(a0)};
            const float3 p1{first.x * std::cos(a1) + second.x * std::sin(a1),
                            first.y * std::cos(a1) + second.y * std::sin(a1),
                            first.z * std::cos(a1) + second.z * std::sin(a1)};
            mLines.AddLine(p0, p1, colours[ring]);
        }
    }
}

} // namespace TolvekEngine
