// The font's glyphs, checked against what FreeType itself renders for the committed font.

#include "engine/graphics/Font.h"
#include "engine/graphics/RenderEngine.h"
#include "tests/graphics/support/GLHarness.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <glad/gl.h>

#include <vector>

using namespace TolvekEngine;

namespace
{

// Renders the same font file twice, once through the engine's Font and once through a FreeType
// face of the fixture, and compares metrics and texels code by code. The fixture owns the FreeType
// library and lends it to Font::Load, so the library must be open before a test loads a font.
// Glyph textures are read back from OpenGL, which is why the base fixture's set-up runs first.
constexpr const char* kFontPath = "Assets\\Fonts\\TitanOne-Regular.ttf";

class FontTest : public TolvekTest::GLTest
{
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        ASSERT_EQ(FT_Init_FreeType(&mLibrary), 0);
        ASSERT_EQ(FT_New_Face(mLibrary, "Assets/Fonts/TitanOne-Regular.ttf", 0, &mFace), 0);
        // A width of 0 takes the height's value, so both are 48 pixels. The metric comparisons
        // hold only while Font loads at this same size.
        FT_Set_Pixel_Sizes(mFace, 0, 48);
    }
    void TearDown() override
    {
        mFont.Release();
        // TearDown runs even when an assertion ended SetUp early, so either handle can still be
        // null. The face goes first because closing the library destroys its faces.
        if (mFace)
            FT_Done_Face(mFace);
        if (mLibrary)
            FT_Done_FreeType(mLibrary);
    }

    // The texture's texels as tightly packed bytes.
    static std::vector<unsigned char> ReadRed(unsigned texture, int width, int rows)
    {
        std::vector<unsigned char> texels(static_cast<size_t>(width) * rows);
        glBindTexture(GL_TEXTURE_2D, texture);
        // With the default alignment of 4, a row 5 texels wide would take 8 bytes and the read
        // would run past the vector.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        if (!texels.empty())
            glGetTexImage(GL_TEXTURE_2D, 0, GL_RED, GL_UNSIGNED_BYTE, texels.data());
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        TolvekEngine::RenderEngine::GetInstance().RestoreDefaultTextures();
        return texels;
    }

    FT_Library mLibrary = nullptr;
    FT_Face mFace = nullptr;
    Font mFont{kFontPath};
};

TEST_F(FontTest, EveryCodeUpToTheLastAsciiIsAGlyphAsFreeTypeRendersIt)
{
    mFont.Load(mLibrary);
    ASSERT_EQ(mFont.mGlyphs.size(), 128u);
    for (int code = 0; code < 128; ++code)
    {
        SCOPED_TRACE(code);
        ASSERT_EQ(FT_Load_Char(mFace, code, FT_LOAD_RENDER), 0);
        // This refers to the face's single glyph slot, which the next FT_Load_Char overwrites, so
        // it is valid for this pass only.
        const FT_Bitmap& bitmap = mFace->glyph->bitmap;
        const Glyph& glyph = mFont.mGlyphs.at(static_cast<char>(code));
        EXPECT_EQ(glyph.mSize.x, static_cast<float>(bitmap.width));
        EXPECT_EQ(glyph.mSize.y, static_cast<float>(bitmap.rows));
        EXPECT_EQ(glyph.mBearing.x, static_cast<float>(mFace->glyph->bitmap_left));
        EXPECT_EQ(glyph.mBearing.y, static_cast<float>(mFace->glyph->bitmap_top));
        // FreeType gives the advance in 64ths of a pixel and the glyph keeps it unshifted: 20
        // pixels are stored as 1280.
        EXPECT_EQ(glyph.mAdvance, static_cast<unsigned>(mFace->glyph->advance.x));
        if (code > 32 && code < 127)
        {
            // The font covers the printable range: real glyphs, not the missing-glyph box.
            EXPECT_NE(FT_Get_Char_Index(mFace, code), 0u);
            EXPECT_GT(bitmap.width * bitmap.rows, 0u);
        }
        // Rows of odd widths arrive unskewed: the upload reads tightly packed bytes.
        const auto texels =
            ReadRed(glyph.mTexture, static_cast<int>(bitmap.width), static_cast<int>(bitmap.rows));
        // Stays true for a glyph without pixels, such as the blank, whose loops never run.
        bool same = true;
        // Texel rows are width bytes apart, FreeType's rows pitch bytes, which may include
        // padding.
        for (unsigned row = 0; row < bitmap.rows && same; ++row)
            for (unsigned column = 0; column < bitmap.width && same; ++column)
                same = texels[row * bitmap.width + column] ==
                       bitmap.buffer[row * bitmap.pitch + column];
        EXPECT_TRUE(same) << "texture content of the glyph";
    }
}

TEST_F(FontTest, LoadingAgainKeepsTheGlyphsItHas)
{
    mFont.Load(mLibrary);
    const unsigned first = mFont.mGlyphs.at('A').mTexture;
    mFont.Load(mLibrary);
    EXPECT_EQ(mFont.mGlyphs.at('A').mTexture, first);
    EXPECT_EQ(mFont.mGlyphs.size(), 128u);
}

TEST_F(FontTest, AMissingFileIsReportedOnStandardOutputAndGivesNoGlyphs)
{
    Font missing("Assets\\Fonts\\NoSuchFont.ttf");
    ::testing::internal::CaptureStdout();
    missing.Load(mLibrary);
    // Comparing the whole output also catches any further message, such as one per glyph.
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "ERROR::FREETYPE: Failed to load font\n");
    EXPECT_TRUE(missing.mGlyphs.empty());

    Font notAFont("Assets\\Fonts\\OFL.txt");
    ::testing::internal::CaptureStdout();
    notAFont.Load(mLibrary);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "ERROR::FREETYPE: Failed to load font\n");
    EXPECT_TRUE(notAFont.mGlyphs.empty());
}

} // namespace
