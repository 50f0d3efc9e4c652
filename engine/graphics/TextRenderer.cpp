#include "engine/graphics/TextRenderer.h"

#include "engine/core/components/TextComponent.h"
#include "engine/core/components/Transform.h"
#include "engine/core/ecs/ECSWorld.h"
#include "engine/graphics/Font.h"
#include "engine/graphics/RenderEngine.h"
#include "engine/graphics/Shader.h"

#include <glad/gl.h>

#include <cctype>

namespace TolvekEngine
{
namespace
{
constexpr GLsizeiptr kQuadBytes = 6 * 4 * sizeof(float);

// The characters [begin, end) of a text that a component's start and end indices select.
void DrawnRange(int start, int end, int length, int& begin, int& last)
{
    begin = start >= 1 && start <= length ? start : 0;
    last = end >= 0 ? end : length;
    if (last > length)
        last = length;
}
} // namespace

void TextRenderer::Init()
{
    glGenVertexArrays(1, &mVertexArray);
    glGenBuffers(1, &mVertexBuffer);
    glBindVertexArray(mVertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, mVertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, kQuadBytes, nullptr, GL_DYNAMIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, 4 * sizeof(float), nullptr);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindVertexArray(0);
}

void TextRenderer::Destroy()
{
    glDeleteBuffers(1, &mVertexBuffer);
    glDeleteVertexArrays(1, &mVertexArray);
    mVertexBuffer = 0;
    mVertexArray = 0;
}

void TextRenderer::DrawTexts(const Shader& shader)
{
    if (mFont == nullptr || mVertexArray == 0)
        return;
    const auto& render = RenderEngine::GetInstance();
    const float sx = render.mScreenScaleX;
    const float sy = render.mScreenScaleY;

    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(mVertexArray);
    const auto view = ECSWorld::GetInstance().mRegistry.GetView<TextComponent, Transform>();
    for (auto it = view.begin(); it != view.end(); ++it)
    {
        const TextComponent& component = it.Get<TextComponent>();
        if (!component.isActive)
            continue;
        const Transform& transform = it.Get<Transform>();
        mText = component.text.ToString();
        shader.SetVec3(component.color, "u_textColor");
        mPosition = transform.mPosition;
        mScale = transform.mScale;
        shader.SetFloat(mPosition.z, "u_depth");
        shader.SetFloat(component.alpha, "u_alpha");

        const int length = static_cast<int>(mText.size());
        int begin = 0, end = 0;
        DrawnRange(component.mStart, component.mEnd, length, begin, end);
        float x = mPosition.x;
        float y = mPosition.y;
        for (int i = begin; i < end; ++i)
        {
            const char ch = mText[i];
            if (ch == '\\')
            {
                // The two characters backslash and n break the line; any other escape, and a
                // backslash that ends the range, draw nothing.
                if (i + 1 < end && mText[i + 1] == 'n')
                {
                    y -= mFont->mGlyphs['n'].mSize.y * mScale.y * component.mSpacing;
                    x = mPosition.x;
                    ++i;
                    if (i + 1 < end && std::isspace(static_cast<unsigned char>(mText[i + 1])))
                        ++i;
                }
                continue;
            }
            // A character the font lacks gets an empty glyph: an empty quad, no advance.
            const Glyph& glyph = mFont->mGlyphs[ch];
            const float xpos = (x + glyph.mBearing.x * mScale.x) * sx;
            const float ypos = (y - (glyph.mSize.y - glyph.mBearing.y) * mScale.y) * sy;
            const float w = glyph.mSize.x * mScale.x * sx;
            const float h = glyph.mSize.y * mScale.y * sy;
            const float vertices[6][4] = {
                {xpos, ypos + h, 0.0f, 0.0f}, {xpos, ypos, 0.0f, 1.0f},
                {xpos + w, ypos, 1.0f, 1.0f}, {xpos, ypos + h, 0.0f, 0.0f},
                {xpos + w, ypos, 1.0f, 1.0f}, {xpos + w, ypos + h, 1.0f, 0.0f},
            };
            // An empty glyph has no texture; the black default keeps the sampler on one.
            glBindTexture(GL_TEXTURE_2D,
                          glyph.mTexture != 0 ? glyph.mTexture : render.mDefaultTexture2D);
            glBindBuffer(GL_ARRAY_BUFFER, mVertexBuffer);
            glBufferSubData(GL_ARRAY_BUFFER, 0, kQuadBytes, vertices);
            glBindBuffer(GL_ARRAY_BUFFER, 0);
            glDrawArrays(GL_TRIANGLES, 0, 6);
            x += static_cast<float>(glyph.mAdvance >> 6) * mScale.x;
        }
    }
    glBindVertexArray(0);
    // "No texture" on unit 0 is the default one, so that samplers there still read a texture.
    glBindTexture(GL_TEXTURE_2D, render.mDefaultTexture2D);
}

} // namespace TolvekEngine
