#pragma once

#include "engine/core/math/MathTypes.h"
#include "engine/graphics/Renderer.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace TolvekEngine
{

// One coloured vertex of a line renderer, as the GPU reads it (32 bytes).
struct LineVertex
{
    float3 mPosition;
    float mPadding = 0.0f;
    float4 mColour;
};
static_assert(sizeof(LineVertex) == 32);

// The capacity of the render engine's debug line renderer, the one renderer whose adds are per
// frame; every other size keeps static vertices only.
inline constexpr std::size_t kDebugLineVertices = 2000000;

// Lines drawn as GL_LINES from a fixed array of N vertices: [0, static count) are kept until
// Destroy, [static count, count) are dropped by every Clear. At most N - 1 vertices are stored.
template <std::size_t N> class LineRenderer : public Renderer
{
public:
    explicit LineRenderer(float lineWidth = 5.0f) : mLineWidth(lineWidth) {}

    // Counts to 0; the vertex array and a buffer of N vertices, attribute 0 the position and
    // 1 the colour.
    void Init() override;
    // Uploads the per-frame vertices and draws every vertex at the line width; the caller has
    // made the line program current.
    void Draw() override;
    // Drops the per-frame vertices.
    void Clear() override;
    // Counts to 0 and the GL objects deleted.
    void Destroy() override;

    // The vertex becomes the last static one (per-frame vertices move up one place) and is
    // uploaded at once; Init must have run.
    void InsertStatic(const LineVertex& vertex);
    // A static vertex for the small renderers, a per-frame one for the debug renderer; refused
    // (logged once until the next Clear) when count + 1 reaches N.
    void Add(const LineVertex& vertex);
    // A segment: two adds, start then end, of one colour.
    void AddLine(const float3& start, const float3& end, const float4& colour);

    // The vertices in use.
    std::span<const LineVertex> Vertices() const { return {mVertices.data(), mCount}; }

    float mLineWidth;
    std::array<LineVertex, N> mVertices{};
    std::uint32_t mCount = 0;
    std::uint32_t mStaticCount = 0;

private:
    void Refuse();
    bool mRefusalLogged = false;
};

extern template class LineRenderer<300>;
extern template class LineRenderer<1000>;
extern template class LineRenderer<kDebugLineVertices>;

using DebugLineRenderer = LineRenderer<kDebugLineVertices>;

// The editor's ground grid: 32 grey lines on y = 0 from -7 to 8 in x and z, 1 apart.
class GridRenderer : public LineRenderer<1000>
{
public:
    GridRenderer() : LineRenderer<1000>(5.0f) {}
    void Init() override;
};

} // namespace TolvekEngine
