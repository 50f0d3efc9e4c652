// The sprite quad and the 2D program: the instance layout the 2D pass writes, and an image
// drawn upright and unmirrored with the sprite's alpha.

#include "engine/core/math/MathTypes.h"
#include "engine/graphics/Mesh2DRenderer.h"
#include "engine/graphics/RenderEngine.h"
#include "tests/graphics/ui/Pixels2D.h"

#include <glad/gl.h>

#include <cstddef>

using namespace TolvekEngine;
using namespace TolvekTest;

namespace
{

using SpriteQuadTest = GLTest;

struct Attribute
{
    GLint enabled, size, stride, divisor;
    std::size_t offset;
};

Attribute ReadAttribute(GLuint location)
{
    Attribute a{};
    glGetVertexAttribiv(location, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &a.enabled);
    glGetVertexAttribiv(location, GL_VERTEX_ATTRIB_ARRAY_SIZE, &a.size);
    glGetVertexAttribiv(location, GL_VERTEX_ATTRIB_ARRAY_STRIDE, &a.stride);
    glGetVertexAttribiv(location, GL_VERTEX_ATTRIB_ARRAY_DIVISOR, &a.divisor);
    void* pointer = nullptr;
    glGetVertexAttribPointerv(location, GL_VERTEX_ATTRIB_ARRAY_POINTER, &pointer);
    a.offset = reinterpret_cast<std::size_t>(pointer);
    return a;
}

TEST_F(SpriteQuadTest, TheQuadRendererHoldsTheInstanceRecordAndTheQuadMesh)
{
    const auto& quad = RenderEngine::GetInstance().mQuadRenderer;
    ASSERT_NE(quad.mVAO, 0u);
    EXPECT_EQ(quad.mMesh.mIndices.size(), 6u);
    glBindVertexArray(quad.mVAO);
    const struct
    {
        GLuint location;
        Attribute expected;
    } cases[] = {
        {0, {1, 4, 80, 1, 0}},  {1, {1, 4, 80, 1, 16}}, {2, {1, 4, 80, 1, 32}},
        {3, {1, 4, 80, 1, 48}}, {8, {1, 1, 80, 1, 64}}, {4, {1, 3, 44, 0, 0}},
        {5, {1, 3, 44, 0, 12}}, {6, {1, 2, 44, 0, 24}}, {7, {1, 3, 44, 0, 32}},
    };
    for (const auto& c : cases)
    {
        const Attribute a = ReadAttribute(c.location);
        EXPECT_EQ(a.enabled, c.expected.enabled) << c.location;
        EXPECT_EQ(a.size, c.expected.size) << c.location;
        EXPECT_EQ(a.stride, c.expected.stride) << c.location;
        EXPECT_EQ(a.divisor, c.expected.divisor) << c.location;
        EXPECT_EQ(a.offset, c.expected.offset) << c.location;
    }
    GLint instanceBytes = 0;
    glBindBuffer(GL_ARRAY_BUFFER, quad.mVBO);
    glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &instanceBytes);
    EXPECT_EQ(instanceBytes, 80);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindVertexArray(0);
}

// The 2D program with a 2 x 2 image on a unit of its own and one sprite record.
class SpriteProgramTest : public GLTest
{
protected:
    static constexpr int kUnit = 7;

    void SetUp() override
    {
        GLTest::SetUp();
        // First row red, green; second row blue, white: as a file stores it, top row first.
        const unsigned char texels[16] = {255, 0, 0,   255, 0,   255, 0,   255,
                                          0,   0, 255, 255, 255, 255, 255, 255};
        glActiveTexture(GL_TEXTURE0 + kUnit);
        glGenTextures(1, &mTexture);
        glBindTexture(GL_TEXTURE_2D, mTexture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glActiveTexture(GL_TEXTURE0);
    }
    void TearDown() override
    {
        glDeleteTextures(1, &mTexture);
        GLTest::TearDown();
    }

    // One sprite centred at (80, 60) covering 80 x 60 pixels, drawn as the 2D pass does.
    void DrawSprite(float alpha)
    {
        auto& render = RenderEngine::GetInstance();
        const Shader& shader = render.mShaders[10];
        ASSERT_TRUE(shader.IsUsable());
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glUseProgram(shader.mProgram);
        shader.SetMat4(HarnessOrthographic(), "u_projectionMatrix");
        shader.SetInt(kUnit, "material.diffuseTex");
        shader.SetFloat(alpha, "u_alpha");
        float4x4 model;
        ComputeModelMatrix({80.0f, 60.0f, -1.0f}, Quaternion{}, {80.0f, 60.0f, 1.0f}, model);
        glBindBuffer(GL_ARRAY_BUFFER, render.mQuadRenderer.mVBO);
        glBufferSubData(GL_ARRAY_BUFFER, 0, 64, model.Data());
        glBufferSubData(GL_ARRAY_BUFFER, 64, 4, &alpha);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        render.mQuadRenderer.Draw();
        glUseProgram(0);
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_CULL_FACE);
        ExpectNoGLError();
    }

    unsigned mTexture = 0;
};

TEST_F(SpriteProgramTest, TheImageIsUprightAndUnmirrored)
{
    OffscreenTarget target;
    target.Clear({0.0f, 0.0f, 0.0f, 1.0f});
    DrawSprite(1.0f);
    // The sprite spans x 40 to 120 and y 30 to 90; y counts up from the bottom.
    ExpectPixelNear(60, 75, {1.0f, 0.0f, 0.0f, 1.0f});  // top left: first texel
    ExpectPixelNear(100, 75, {0.0f, 1.0f, 0.0f, 1.0f}); // top right: second texel
    ExpectPixelNear(60, 45, {0.0f, 0.0f, 1.0f, 1.0f});  // bottom left: first of row two
    ExpectPixelNear(100, 45, {1.0f, 1.0f, 1.0f, 1.0f}); // bottom right
    ExpectPixelNear(20, 60, {0.0f, 0.0f, 0.0f, 1.0f});  // outside
    ExpectPixelNear(80, 100, {0.0f, 0.0f, 0.0f, 1.0f});
}

TEST_F(SpriteProgramTest, TheSpritesAlphaBlendsOnceOverTheBackground)
{
    OffscreenTarget target;
    target.Clear({0.0f, 0.0f, 0.0f, 1.0f});
    DrawSprite(0.5f);
    // Half of red over black, within 10/255: the alpha is not applied twice.
    ExpectPixelNear(60, 75, {0.5f, 0.0f, 0.0f, 1.0f}, false, 10);
    ExpectPixelNear(100, 45, {0.5f, 0.5f, 0.5f, 1.0f}, false, 10);
}

} // namespace
