/*
 * Renders a font's characters with FreeType and uploads each bitmap as its own OpenGL texture,
 * stored with its metrics in the glyph map. Load needs a current context and leaves the unpack
 * alignment at 1; Release needs the context still alive to delete the textures. FreeType reuses
 * one glyph slot per face, so each glyph is uploaded and its metrics copied before the next is
 * loaded.
 */
#include "engine/graphics/Font.h"

#include "engine/core/FileSystem.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <glad/gl.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace TolvekEngine
{
namespace
{
constexpr FT_UInt kPixelHeight = 48;
constexpr FT_ULong kLastCode = 127;

// Uploads a rendered glyph bitmap as a GL_RED texture. Rows are packed first when the bitmap's
// pitch is not its width (padded or bottom-up rows), so the upload never reads past them.
unsigned UploadGlyph(const FT_Bitmap& bitmap)
{
    const unsigned width = bitmap.width;
    const unsigned rows = bitmap.rows;
    const unsigned char* pixels = bitmap.buffer;
    std::vector<unsigned char> packed;
    if (pixels != nullptr && bitmap.pitch != static_cast<int>(width))
    {
        // For width 5 and pitch 8, rows starting at bytes 0, 8 and 16 are packed to 0, 5 and 10.
        packed.resize(static_cast<size_t>(width) * rows);
        const int pitch = bitmap.pitch;
        // A negative pitch means the buffer starts with the bottom row.
        const unsigned char* top =
            pitch >= 0 ? pixels : pixels - static_cast<long>(pitch) * (rows - 1);
        for (unsigned row = 0; row < rows; ++row)
            std::copy_n(top + static_cast<long>(pitch) * row, width, packed.data() + row * width);
        pixels = packed.data();
    }

    unsigned texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // Relies on the unpack alignment of 1 set by Load: with OpenGL's default of 4, rows 5 bytes
    // wide would be read as 8.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RED, static_cast<GLsizei>(width), static_cast<GLsizei>(rows),
                 0, GL_RED, GL_UNSIGNED_BYTE, pixels);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Only level 0 is uploaded, and the default minifying filter expects mipmaps, so the texture
    // would be incomplete without this.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    return texture;
}
} // namespace

void Font::Load(FT_Library library)
{
    FT_Face face = nullptr;
    const std::string nativePath = ToNativePath(mPath).string();
    if (library == nullptr || FT_New_Face(library, nativePath.c_str(), 0, &face) != 0)
    {
        std::printf("ERROR::FREETYPE: Failed to load font\n");
        std::fflush(stdout);
        return;
    }

    // A width of 0 tells FreeType to use the same value as the height.
    FT_Set_Pixel_Sizes(face, 0, kPixelHeight);
    // Glyph rows are tightly packed bytes.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    for (FT_ULong code = 0; code <= kLastCode; ++code)
    {
        if (FT_Load_Char(face, code, FT_LOAD_RENDER) != 0)
        {
            std::printf("ERROR::FREETYTPE: Failed to load Glyph\n");
            std::fflush(stdout);
            continue;
        }
        const FT_GlyphSlot slot = face->glyph;
        const char key = static_cast<char>(code);
        // Skips codes already in the map, so loading again neither replaces a texture nor loses
        // its name.
        if (mGlyphs.count(key) != 0)
            continue;
        Glyph glyph;
        glyph.mTexture = UploadGlyph(slot->bitmap);
        glyph.mSize = {static_cast<float>(slot->bitmap.width),
                       static_cast<float>(slot->bitmap.rows)};
        glyph.mBearing = {static_cast<float>(slot->bitmap_left),
                          static_cast<float>(slot->bitmap_top)};
        glyph.mAdvance = static_cast<unsigned>(slot->advance.x);
        mGlyphs.emplace(key, glyph);
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    // Closed only after the loop, because the glyph slot belongs to the face.
    FT_Done_Face(face);
}

void Font::Release()
{
    for (auto& [code, glyph] : mGlyphs)
        glDeleteTextures(1, &glyph.mTexture);
    // Emptying the map drops the deleted names, so a second call deletes nothing.
    mGlyphs.clear();
}

} // namespace TolvekEngine
