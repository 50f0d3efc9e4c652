/*
 * Keeps line vertices in a CPU array and mirrors them in a GL buffer of the same size. Static
 * vertices are uploaded when they are inserted, per-frame ones at each Draw, and both lie at the
 * same offsets in array and buffer. Add picks the kind at compile time from N. Init comes first,
 * because it creates the buffer and empties the renderer.
 */
#include "engine/graphics/LineRenderer.h"

#include "engine/core/Logger.h"

#include <glad/gl.h>

namespace TolvekEngine
{

template <std::size_t N> void LineRenderer<N>::Init()
{
    mCount = 0;
    mStaticCount = 0;
    mRefusalLogged = false;
    glGenVertexArrays(1, &mVAO);
    glGenBuffers(1, &mVBO);
    glBindVertexArray(mVAO);
    glBindBuffer(GL_ARRAY_BUFFER, mVBO);
    // Allocates room for all N vertices, so later uploads only replace parts of the buffer and
    // never resize it.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(N * sizeof(LineVertex)), mVertices.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    // The attribute pointer records the buffer bound at this moment in the vertex array, so the
    // buffer must be bound before it and may be unbound once both are set.
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(LineVertex), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(LineVertex),
                          reinterpret_cast<const void*>(offsetof(LineVertex, mColour)));
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

template <std::size_t N> void LineRenderer<N>::Draw()
{
    glBindVertexArray(mVAO);
    // Static vertices are already in the buffer, so only the range behind them is sent.
    if (mCount != mStaticCount)
    {
        glBindBuffer(GL_ARRAY_BUFFER, mVBO);
        glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(mStaticCount * sizeof(LineVertex)),
                        static_cast<GLsizeiptr>((mCount - mStaticCount) * sizeof(LineVertex)),
                        mVertices.data() + mStaticCount);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
    }
    glLineWidth(mLineWidth);
    glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(mCount));
    // The line width is global GL state, so it goes back to 1 for whatever draws next.
    glLineWidth(1.0f);
    glBindVertexArray(0);
}

template <std::size_t N> void LineRenderer<N>::Clear()
{
    mCount = mStaticCount;
    mRefusalLogged = false;
}

template <std::size_t N> void LineRenderer<N>::Destroy()
{
    mCount = 0;
    mStaticCount = 0;
    glDeleteVertexArrays(1, &mVAO);
    glDeleteBuffers(1, &mVBO);
    // A zero mVBO is also what tells InsertStatic that there is no buffer.
    mVAO = mVBO = 0;
}

template <std::size_t N> void LineRenderer<N>::InsertStatic(const LineVertex& vertex)
{
    // Runs from the back so that no vertex is overwritten before it has moved. With 2 static of 5
    // vertices, entries 4, 3 and 2 move to 5, 4 and 3 and the new one lands at 2. No capacity is
    // tested here; Add does that beforehand.
    for (std::uint32_t i = mCount; i > mStaticCount; --i)
        mVertices[i] = mVertices[i - 1];
    mVertices[mStaticCount] = vertex;
    ++mCount;
    // Before Init there is no buffer to upload into; Init starts the renderer empty anyway.
    if (mVBO == 0)
    {
        ++mStaticCount;
        return;
    }
    glBindVertexArray(mVAO);
    glBindBuffer(GL_ARRAY_BUFFER, mVBO);
    // Sends the new vertex and all that moved behind it: in the example 4 vertices from byte 64.
    // mStaticCount must still be the old count here, so it grows last.
    glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(mStaticCount * sizeof(LineVertex)),
                    static_cast<GLsizeiptr>((mCount - mStaticCount) * sizeof(LineVertex)),
                    mVertices.data() + mStaticCount);
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    ++mStaticCount;
}

template <std::size_t N> void LineRenderer<N>::Refuse()
{
    // A full renderer is usually asked for thousands more in the same frame: one line says it.
    if (mRefusalLogged)
        return;
    mRefusalLogged = true;
    TV_ENGINE_LOG()->error("[Aborted] LineRenderer<T>::Add::EXCEED_LIMIT BY: {0}", 1);
}

template <std::size_t N> void LineRenderer<N>::Add(const LineVertex& vertex)
{
    if (mCount + 1 >= N)
    {
        Refuse();
        return;
    }
    if constexpr (N == kDebugLineVertices)
        mVertices[mCount++] = vertex;
    else
        InsertStatic(vertex);
}

template <std::size_t N>
void LineRenderer<N>::AddLine(const float3& start, const float3& end, const float4& colour)
{
    Add(LineVertex{start, 0.0f, colour});
    Add(LineVertex{end, 0.0f, colour});
}

// The member definitions are in this source file, so each size in use needs its instantiation
// here, matching the extern declarations in the header.
template class LineRenderer<300>;
template class LineRenderer<1000>;
template class LineRenderer<kDebugLineVertices>;

void GridRenderer::Init()
{
    mLineWidth = 3.0f;
    // The base Init resets the counts, so it has to precede the lines. They are static at this
    // size and survive Clear.
    LineRenderer<1000>::Init();
    const float4 grey{0.5f, 0.5f, 0.5f, 1.0f};
    for (int i = 0; i < 16; ++i)
    {
        // Runs from -7 (i = 0) to 8 (i = 15), the same limits as the ends of the crossing lines.
        const float v = static_cast<float>(-7 + i);
        AddLine({v, 0.0f, -7.0f}, {v, 0.0f, 8.0f}, grey);
    }
    for (int i = 0; i < 16; ++i)
    {
        const float v = static_cast<float>(-7 + i);
        AddLine({-7.0f, 0.0f, v}, {8.0f, 0.0f, v}, grey);
    }
}

} // namespace TolvekEngine
