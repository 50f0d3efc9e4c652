// Texts drawn through the text program, located on screen by FreeType's own metrics of the
// committed font: green where the glyph boxes are and nothing anywhere else.

#include "engine/core/components/TextComponent.h"
#include "engine/core/components/Transform.h"
#include "engine/core/ecs/ECSWorld.h"
#include "engine/graphics/RenderEngine.h"
#include "tests/graphics/ui/Pixels2D.h"
#include "tests/support/EngineState.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <string>
#include <vector>

using namespace TolvekEngine;
using namespace TolvekTest;

namespace
{

struct Box
{
    float mLeft, mBottom, mRight, mTop;
};

struct Metrics
{
    float mWidth = 0, mRows = 0, mLeft = 0, mTop = 0;
    int mAdvance = 0; // whole pixels
};

class TextDrawTest : public GLTest
{
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        RegisterTypesOnce();
        Registry().ClearEntities();
        ASSERT_EQ(FT_Init_FreeType(&mLibrary), 0);
        ASSERT_EQ(FT_New_Face(mLibrary, "Assets/Fonts/TitanOne-Regular.ttf", 0, &mFace), 0);
        FT_Set_Pixel_Sizes(mFace, 0, 48);
    }
    void TearDown() override
    {
        Registry().ClearEntities();
        FT_Done_Face(mFace);
        FT_Done_FreeType(mLibrary);
        GLTest::TearDown();
    }

    static EntityRegistry& Registry() { return ECSWorld::GetInstance().mRegistry; }

    TextComponent& AddText(float x, float y, float scale)
    {
        const int entity = Registry().CreateEntity();
        Registry().AddComponent<TextComponent>(entity);
        Registry().AddComponent<Transform>(entity);
        auto& transform = Registry().GetComponent<Transform>(entity);
        transform.mPosition = {x, y, -1.0f};
        transform.mScale = {scale, scale, 1.0f};
        return Registry().GetComponent<TextComponent>(entity);
    }

    Metrics Measure(char code)
    {
        Metrics m;
        if (FT_Load_Char(mFace, static_cast<unsigned char>(code), FT_LOAD_RENDER) != 0)
            return m;
        const FT_GlyphSlot slot = mFace->glyph;
        m.mWidth = static_cast<float>(slot->bitmap.width);
        m.mRows = static_cast<float>(slot->bitmap.rows);
        m.mLeft = static_cast<float>(slot->bitmap_left);
        m.mTop = static_cast<float>(slot->bitmap_top);
        m.mAdvance = static_cast<int>(slot->advance.x >> 6);
        return m;
    }

    // The box of one glyph drawn with its pen at (x, y); advances x.
    Box Place(char code, float& x, float y, float scale)
    {
        const Metrics m = Measure(code);
        const float left = x + m.mLeft * scale;
        const float bottom = y - (m.mRows - m.mTop) * scale;
        x += static_cast<float>(m.mAdvance) * scale;
        return {left, bottom, left + m.mWidth * scale, bottom + m.mRows * scale};
    }

    // The text pass as the scene draw runs it after the 2D pass: depth test off, blending on.
    static void Draw(const OffscreenTarget& target)
    {
        target.Clear({0.0f, 0.0f, 0.0f, 1.0f});
        glDisable(GL_DEPTH_TEST);
        RenderEngine::GetInstance().DrawText(HarnessOrthographic());
        glEnable(GL_DEPTH_TEST);
        ExpectNoGLError();
    }

    // Nothing but green inside the boxes (one pixel of slack for the rasteriser), nothing at
    // all outside them, and each box with a glyph shows clearly green somewhere.
    static void ExpectGreenOnlyIn(const OffscreenTarget& target, const std::vector<Box>& boxes)
    {
        target.Bind();
        const auto pixels = ReadAllPixels();
        std::vector<bool> seen(boxes.size(), false);
        int stray = 0, notGreen = 0;
        for (int y = 0; y < kHarnessHeight; ++y)
            for (int x = 0; x < kHarnessWidth; ++x)
            {
                const unsigned char* p = &pixels[(y * kHarnessWidth + x) * 4];
                const float cx = x + 0.5f, cy = y + 0.5f;
                bool inside = false;
                for (size_t i = 0; i < boxes.size(); ++i)
                {
                    const Box& b = boxes[i];
                    if (cx > b.mLeft - 1.0f && cx < b.mRight + 1.0f && cy > b.mBottom - 1.0f &&
                        cy < b.mTop + 1.0f)
                    {
                        inside = true;
                        if (p[1] > 128)
                            seen[i] = true;
                    }
                }
                if (p[0] > 5 || p[2] > 5)
                    ++notGreen;
                if (!inside && p[1] > 5)
                    ++stray;
            }
        EXPECT_EQ(stray, 0) << "pixels drawn outside every glyph box";
        EXPECT_EQ(notGreen, 0) << "pixels with red or blue";
        for (size_t i = 0; i < boxes.size(); ++i)
        {
            if (boxes[i].mRight > boxes[i].mLeft)
            {
                EXPECT_TRUE(seen[i]) << "glyph box " << i << " shows no green";
            }
        }
    }

    FT_Library mLibrary = nullptr;
    FT_Face mFace = nullptr;
};

TEST_F(TextDrawTest, TheDefaultTextDrawsGreenInItsGlyphBoxes)
{
    constexpr float kScale = 0.3f;
    AddText(4.0f, 60.0f, kScale);
    OffscreenTarget target;
    Draw(target);
    std::vector<Box> boxes;
    float x = 4.0f;
    for (char c : std::string("default text"))
        boxes.push_back(Place(c, x, 60.0f, kScale));
    ASSERT_LT(x, kHarnessWidth) << "the text fits the target";
    ExpectGreenOnlyIn(target, boxes);
}

TEST_F(TextDrawTest, ALineBreakStartsTheNextLineOneAndAHalfNHeightsLower)
{
    constexpr float kScale = 0.5f;
    AddText(20.0f, 80.0f, kScale).text = "A\\n B";
    OffscreenTarget target;
    Draw(target);
    float x = 20.0f;
    const Box a = Place('A', x, 80.0f, kScale);
    x = 20.0f; // the blank after the break is skipped: B starts the line
    const float lineHeight = Measure('n').mRows * kScale * 1.5f;
    const Box b = Place('B', x, 80.0f - lineHeight, kScale);
    ExpectGreenOnlyIn(target, {a, b});
}

TEST_F(TextDrawTest, TheRangeOfCharactersDrawn)
{
    constexpr float kScale = 0.4f;
    const struct
    {
        const char* text;
        int start, end;
        const char* drawn;
    } cases[] = {
        {"default text", 2, 4, "fa"}, // the third and fourth characters
        {"bad", 50, -1, "bad"},       // a start beyond the length draws from the first
        {"bad", -3, 2, "ba"},         // so does a negative one
        {"a bad", 2, 100, "bad"},     // an end beyond the length stops at the end
        {"bad", 3, -1, ""},           // a start at the length leaves nothing to draw
        {"bad", 1, 1, ""},            // an empty range
        {"bad", 2, 1, ""},            // a reversed one
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.text) + " " + std::to_string(c.start) + " " +
                     std::to_string(c.end));
        Registry().ClearEntities();
        TextComponent& text = AddText(2.0f, 50.0f, kScale);
        text.text = c.text;
        text.mStart = c.start;
        text.mEnd = c.end;
        OffscreenTarget target;
        Draw(target);
        std::vector<Box> boxes;
        float x = 2.0f;
        for (char ch : std::string(c.drawn))
            boxes.push_back(Place(ch, x, 50.0f, kScale));
        ExpectGreenOnlyIn(target, boxes);
    }
}

TEST_F(TextDrawTest, ACodeAboveTheAsciiRangeDrawsNothingAndDoesNotAdvance)
{
    constexpr float kScale = 0.5f;
    AddText(10.0f, 60.0f, kScale).text = "A\xE9"
                                         "B";
    OffscreenTarget target;
    Draw(target);
    float x = 10.0f;
    const Box a = Place('A', x, 60.0f, kScale);
    const Box b = Place('B', x, 60.0f, kScale);
    ExpectGreenOnlyIn(target, {a, b});
}

TEST_F(TextDrawTest, AnInactiveTextDrawsNothing)
{
    AddText(10.0f, 60.0f, 0.5f).isActive = false;
    OffscreenTarget target;
    Draw(target);
    ExpectGreenOnlyIn(target, {});
}

} // namespace
