// What the render engine's start-up makes for texts, with the font present and missing.

#include "engine/core/Application.h"
#include "engine/core/FileSystem.h"
#include "engine/graphics/RenderEngine.h"
#include "tests/graphics/support/GLHarness.h"
#include "tests/support/ShellSupport.h"

#include <glad/gl.h>

#include <cstdio>
#include <cstdlib>
#include <string>

using namespace TolvekEngine;

namespace
{

using TextStartupTest = TolvekTest::GLTest;

TEST_F(TextStartupTest, StartUpLoadsTheOneFontForTheTextRenderer)
{
    const auto& render = RenderEngine::GetInstance();
    ASSERT_EQ(render.mFonts.size(), 1u);
    EXPECT_EQ(render.mFonts[0].mPath, "Assets\\Fonts\\TitanOne-Regular.ttf");
    // Drawing a code the font lacks adds an empty glyph, so only the rendered ones are counted.
    for (int code = 0; code < 128; ++code)
        EXPECT_EQ(render.mFonts[0].mGlyphs.count(static_cast<char>(code)), 1u) << code;
    EXPECT_EQ(render.mTextRenderer.mFont, &render.mFonts[0]);
    EXPECT_NE(render.mTextRenderer.mVertexArray, 0u);
    GLint alignment = 0;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    EXPECT_EQ(alignment, 1);
    const std::string& out = TolvekTest::GLHarness::Get().mStartupOutput;
    EXPECT_EQ(out.find("ERROR::FREETY"), std::string::npos) << out;
}

// Start-up in a folder without the font, in a process of its own: the message on standard
// output, a font without glyphs, and RGB rows of odd length still uploaded as they are.
[[noreturn]] void StartWithoutTheFont()
{
    TolvekTest::TempDir root;
    TolvekTest::ScopedWorkingDirectory cwd(root.Path());
    auto& app = TolvekApplication::GetInstance();
    app.mWidth = TolvekTest::kHarnessWidth;
    app.mHeight = TolvekTest::kHarnessHeight;
    const bool started = CreateAppWindow();
    FileSystem::GetInstance().Init();
    ::testing::internal::CaptureStdout();
    if (started)
        RenderEngine::GetInstance().Init();
    const std::string out = ::testing::internal::GetCapturedStdout();
    const auto& render = RenderEngine::GetInstance();
    bool ok = started;
    if (out.find("ERROR::FREETYPE: Failed to load font\n") == std::string::npos)
        ok = false, std::fprintf(stderr, "no font message in: %s\n", out.c_str());
    if (render.mFonts.size() != 1 || !render.mFonts[0].mGlyphs.empty())
        ok = false, std::fprintf(stderr, "the font should be there without glyphs\n");

    unsigned char image[27];
    for (int i = 0; i < 27; ++i)
        image[i] = static_cast<unsigned char>(10 + i * 9);
    unsigned texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, 3, 3, 0, GL_RGB, GL_UNSIGNED_BYTE, image);
    unsigned char back[27] = {};
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, back);
    for (int i = 0; i < 27; ++i)
        if (back[i] != image[i])
            ok = false, std::fprintf(stderr, "byte %d: %d, not %d\n", i, back[i], image[i]);
    if (glGetError() != GL_NO_ERROR)
        ok = false, std::fprintf(stderr, "GL error\n");
    std::fprintf(stderr, ok ? "started without the font\n" : "failed\n");
    std::fflush(stderr);
    std::_Exit(ok ? 0 : 1);
}

TEST(TextStartupWithoutFontTest, StartUpGoesOnWithoutGlyphsAndUploadsStayRight)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(StartWithoutTheFont(), ::testing::ExitedWithCode(0), "started without the font");
}

} // namespace
