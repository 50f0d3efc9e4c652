#pragma once

#include "engine/core/math/MathTypes.h"

#include <map>
#include <string>

// FreeType's library handle, as its own header declares it.
typedef struct FT_LibraryRec_* FT_Library;

namespace TolvekEngine
{

// One character of a font: its coverage bitmap as a GL_RED texture and the metrics that place
// it on the line, in pixels.
struct Glyph
{
    unsigned mTexture = 0;
    float2 mSize;          // bitmap width and rows
    float2 mBearing;       // bitmap left and top, from the pen position on the baseline
    unsigned mAdvance = 0; // horizontal advance in 1/64 pixel
};

// A font file rendered once at 48 pixels into one glyph texture per character code 0 to 127.
struct Font
{
    Font() = default;
    explicit Font(std::string path) : mPath(std::move(path)) {}

    // Renders the glyphs of the file at mPath (a stored path) with the FreeType library. A file
    // that cannot be opened, or a glyph that cannot be rendered, is reported on standard output
    // and skipped; the font then lacks those glyphs. Needs the GL context current.
    void Load(FT_Library library);
    // Deletes the glyph textures (at shutdown, while the context exists) and empties the map.
    void Release();

    std::string mPath;
    std::map<char, Glyph> mGlyphs;
};

} // namespace TolvekEngine
