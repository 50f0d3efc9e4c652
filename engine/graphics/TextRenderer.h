#pragma once

#include "engine/core/math/MathTypes.h"

#include <string>

namespace TolvekEngine
{

struct Font;
class Shader;

// Draws the texts of the world glyph by glyph: one quad of six (x, y, u, v) vertices per
// character, written into one small dynamic buffer before each draw.
class TextRenderer
{
public:
    // Creates the vertex array and the 96-byte vertex buffer (attribute 0: four floats).
    void Init();
    // Draws every active TextComponent at its Transform with the text program (in use, its
    // projection set by the caller). Glyph textures are bound on unit 0, which holds the
    // default 2D texture again afterwards.
    void DrawTexts(const Shader& shader);
    // Deletes the vertex array and buffer; the context has to be current.
    void Destroy();

    unsigned mVertexArray = 0;
    unsigned mVertexBuffer = 0;
    Font* mFont = nullptr;
    std::string mText;
    float3 mPosition;
    float3 mScale;
};

} // namespace TolvekEngine
