// The 2D pass: sprites with 2D materials drawn back to front through the quad, read back from
// an offscreen target.

#include "engine/core/components/Render2DComponent.h"
#include "engine/core/components/Transform.h"
#include "engine/core/ecs/ECSWorld.h"
#include "engine/graphics/BlinnMaterial.h"
#include "engine/graphics/RenderEngine.h"
#include "engine/graphics/TextureMaterial2D.h"
#include "tests/graphics/textures/TextureFileBytes.h"
#include "tests/graphics/ui/Pixels2D.h"
#include "tests/support/EngineState.h"
#include "tests/support/ShellSupport.h"

#include <glad/gl.h>

#include <string>
#include <vector>

using namespace TolvekEngine;
using namespace TolvekTest;

namespace
{

constexpr float4 kBlack{0.0f, 0.0f, 0.0f, 1.0f};
constexpr float4 kRed{1.0f, 0.0f, 0.0f, 1.0f};
constexpr float4 kGreen{0.0f, 1.0f, 0.0f, 1.0f};
constexpr float4 kBlue{0.0f, 0.0f, 1.0f, 1.0f};
constexpr float4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};

// Sprites are entities in the shared registry and name their materials by id. The materials sit in
// slots of the render engine's manager, where SetUp adds four and TearDown removes them again.
class Draw2DTest : public GLTest
{
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        RegisterTypesOnce();
        Registry().ClearEntities();
        // Slot 0 is the default material as after start-up, whatever earlier tests did with
        // the manager, so that the sprites' materials take slots of their own.
        if (!Materials().GetMaterial(0))
        {
            ASSERT_EQ(Materials().AddMaterial(std::make_shared<BlinnMaterial>("default")), 0);
        }
        // RGB rows of 6 bytes: the file's first row first, red then green, then blue, white.
        mQuadrants = AddSpriteMaterial("ui2d_quadrants", 2, 2,
                                       {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255});
        mRed = AddSpriteMaterial("ui2d_red", 1, 1, {255, 0, 0});
        mGreen = AddSpriteMaterial("ui2d_green", 1, 1, {0, 255, 0});
        auto blinn = std::make_shared<BlinnMaterial>("ui2d_blinn");
        blinn->mDiffuse = {1.0f, 1.0f, 1.0f};
        mBlinn = Materials().AddMaterial(blinn);
        // Slot 0 is the default material and a negative value is no slot, so a usable sprite
        // material has to sit above both.
        ASSERT_GT(mQuadrants, 0);
        ASSERT_GT(mRed, 0);
        ASSERT_GT(mGreen, 0);
        ASSERT_GT(mBlinn, 0);
    }
    void TearDown() override
    {
        // The entities go before the materials they refer to.
        Registry().ClearEntities();
        for (const char* id : {"ui2d_quadrants", "ui2d_red", "ui2d_green", "ui2d_blinn"})
        {
            // Looked up by id, so it also works when SetUp stopped halfway. The test for a slot
            // above 0 skips ids that were not found and protects the default material. Without the
            // removal, the next test would add the same ids a second time.
            const int slot = Materials().GetMaterialIndex(id);
            if (slot > 0)
                Materials().RemoveMaterial(slot);
        }
        GLTest::TearDown();
    }

    static EntityRegistry& Registry() { return ECSWorld::GetInstance().mRegistry; }
    static MaterialManager& Materials() { return RenderEngine::GetInstance().mMaterialManager; }

    int AddSpriteMaterial(const std::string& id, int width, int height,
                          const std::vector<unsigned char>& rgb)
    {
        // The file stays in the fixture's directory for the whole test, so it is there whenever
        // the material comes to read it.
        const auto path = mFiles.Write(id + ".texture", TextureFileBytes(width, height, 3, rgb));
        auto material = std::make_shared<TextureMaterial2D>(id);
        material->Set({}, {1.0f, 1.0f, 1.0f}, {}, path.string(), "");
        return Materials().AddMaterial(material);
    }

    // A sprite centred at (x, y) of w x h pixels at depth z, naming a material.
    static int AddSprite(const std::string& material, float x, float y, float z, float w = 80.0f,
                         float h = 60.0f)
    {
        const int entity = Registry().CreateEntity();
        Registry().AddComponent<Render2DComponent>(entity);
        Registry().AddComponent<Transform>(entity);
        // Only the name is set; the slot index stays -1 until UpdateRenderables resolves it.
        Registry().GetComponent<Render2DComponent>(entity).mMaterialName = material;
        auto& transform = Registry().GetComponent<Transform>(entity);
        transform.mPosition = {x, y, z};
        transform.mScale = {w, h, 1.0f};
        transform.mDirty = true;
        return entity;
    }
    static Render2DComponent& Sprite(int entity)
    {
        return Registry().GetComponent<Render2DComponent>(entity);
    }

    // The frame's material resolution, then the 2D pass into a black target.
    static void DrawFrame(const OffscreenTarget& target)
    {
        // This has to run before the pass, which draws by slot index and not by name.
        RenderEngine::GetInstance().UpdateRenderables();
        target.Clear(kBlack);
        RenderEngine::GetInstance().Draw2D(HarnessOrthographic());
        // Bound again so that the pixel checks that follow read this target, whatever the pass
        // left bound.
        target.Bind();
        ExpectNoGLError();
    }

    TempDir mFiles;
    int mQuadrants = -1, mRed = -1, mGreen = -1, mBlinn = -1;
};

TEST_F(Draw2DTest, ATextureSpriteShowsEachTexelInItsQuadrant)
{
    // Half-pixel centre: the texel centres fall on pixel centres, where the linear filter
    // gives each texel unmixed.
    const int sprite = AddSprite("ui2d_quadrants", 80.5f, 60.5f, -1.0f);
    OffscreenTarget target;
    DrawFrame(target);
    EXPECT_EQ(Sprite(sprite).mMaterialIndex, mQuadrants);
    // The sprite spans x 40.5 to 120.5 and y 30.5 to 90.5, so the texel centres lie at 60.5 and
    // 100.5 across and 45.5 and 75.5 up, the centres of the pixels read here. The file's first
    // row, red and green, is the upper one.
    ExpectPixelNear(60, 75, kRed);
    ExpectPixelNear(100, 75, kGreen);
    ExpectPixelNear(60, 45, kBlue);
    ExpectPixelNear(100, 45, kWhite);
    // This point and the next lie just outside the sprite, to its left and above it.
    ExpectPixelNear(30, 60, kBlack);
    ExpectPixelNear(80, 95, kBlack);
}

TEST_F(Draw2DTest, TheSpriteNearerTheViewerCoversTheOther)
{
    // Listed in the opposite order: the pass sorts by z.
    AddSprite("ui2d_red", 70.0f, 60.0f, -1.0f);
    AddSprite("ui2d_green", 90.0f, 60.0f, -2.0f);
    OffscreenTarget target;
    DrawFrame(target);
    // Red covers x 30 to 110 and green 50 to 130, so 40 and 125 each meet one sprite and 80 meets
    // both.
    ExpectPixelNear(40, 60, kRed);    // red only
    ExpectPixelNear(80, 60, kRed);    // both: -1 is drawn last
    ExpectPixelNear(125, 60, kGreen); // green only
}

TEST_F(Draw2DTest, SpritesOfEqualDepthKeepTheirOrderFrameAfterFrame)
{
    AddSprite("ui2d_green", 70.0f, 60.0f, -3.0f);
    AddSprite("ui2d_red", 90.0f, 60.0f, -3.0f);
    OffscreenTarget target;
    // Several frames, because an order that came out right once could still flip when the pass
    // sorts again.
    for (int frame = 0; frame < 3; ++frame)
    {
        DrawFrame(target);
        ExpectPixelNear(80, 60, kRed); // the later one in the view's order
    }
}

TEST_F(Draw2DTest, SpritesThatCannotBeDrawnDrawNothing)
{
    // Five sprites share one spot, each with its own reason not to be drawn: inactive, unknown
    // material, wrong kind of material, and two unusable slot indices. A single one that got
    // through would colour the spot.
    const int inactive = AddSprite("ui2d_red", 80.0f, 60.0f, -1.0f);
    Sprite(inactive).mIsActive = false;
    AddSprite("no such material", 80.0f, 60.0f, -1.0f); // stays -1
    AddSprite("ui2d_blinn", 80.0f, 60.0f, -1.0f);       // not a 2D material
    const int outside = AddSprite("ui2d_red", 80.0f, 60.0f, -1.0f);
    const int freeSlot = AddSprite("ui2d_red", 80.0f, 60.0f, -1.0f);
    OffscreenTarget target;
    // Run ahead of DrawFrame so that the names are resolved before two indices are overwritten.
    // The second run, inside DrawFrame, leaves them alone because a resolved index is not looked
    // up again for an unchanged entity.
    RenderEngine::GetInstance().UpdateRenderables();
    Sprite(outside).mMaterialIndex = 250;
    Sprite(freeSlot).mMaterialIndex = MaterialManager::kSlotCount - 1;
    ASSERT_FALSE(Materials().GetMaterial(MaterialManager::kSlotCount - 1));
    DrawFrame(target);
    // Nine points spread over the area of x 40 to 120 and y 30 to 90 that the sprites would cover.
    for (int x : {45, 80, 115})
        for (int y : {35, 60, 85})
            ExpectPixelNear(x, y, kBlack);
}

TEST_F(Draw2DTest, HalfAlphaOverBlackHalvesTheChannel)
{
    Sprite(AddSprite("ui2d_red", 80.0f, 60.0f, -1.0f)).mAlpha = 0.5f;
    OffscreenTarget target;
    DrawFrame(target);
    // Blended by source alpha over black: 1.0 * 0.5 + 0.0 * (1 - 0.5) = 0.5.
    ExpectPixelNear(80, 60, {0.5f, 0.0f, 0.0f, 1.0f}, false, 10);
}

TEST_F(Draw2DTest, ThePassLeavesTheBaselineStateWithOrWithoutSprites)
{
    // A pass with nothing to draw must leave the same state as one with sprites.
    for (bool withSprite : {false, true})
    {
        Registry().ClearEntities();
        if (withSprite)
            AddSprite("ui2d_red", 80.0f, 60.0f, -1.0f);
        OffscreenTarget target;
        // Switched off beforehand, so that finding it on afterwards shows the frame set it and did
        // not merely inherit it.
        glDisable(GL_BLEND);
        DrawFrame(target);
        EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
        EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
        EXPECT_TRUE(glIsEnabled(GL_BLEND));
        GLint value = 0;
        glGetIntegerv(GL_CULL_FACE_MODE, &value);
        EXPECT_EQ(value, GL_BACK);
        glGetIntegerv(GL_BLEND_SRC_RGB, &value);
        EXPECT_EQ(value, GL_SRC_ALPHA);
        glGetIntegerv(GL_BLEND_DST_RGB, &value);
        EXPECT_EQ(value, GL_ONE_MINUS_SRC_ALPHA);
        glGetIntegerv(GL_CURRENT_PROGRAM, &value);
        EXPECT_EQ(value, 0);
    }
}

TEST_F(Draw2DTest, TheMaterialPassLooksAtTheFirstSlotAlwaysAndLaterOnesWhenActive)
{
    // SetUp emptied the registry, so this sprite takes the first slot of the component list and
    // the next one a later slot.
    const int first = AddSprite("ui2d_red", 80.0f, 60.0f, -1.0f);
    const int second = AddSprite("ui2d_red", 80.0f, 60.0f, -1.0f);
    const auto list = Registry().GetComponentList<Render2DComponent>();
    list->Disable(first);
    list->Disable(second);
    RenderEngine::GetInstance().UpdateRenderables();
    // Both are disabled, yet the first is still resolved, while the second is passed over and
    // keeps its initial -1.
    EXPECT_EQ(Sprite(first).mMaterialIndex, mRed);
    EXPECT_EQ(Sprite(second).mMaterialIndex, -1);

    // A resolved index is looked up again only when the entity is marked changed.
    list->Enable(second);
    RenderEngine::GetInstance().UpdateRenderables();
    EXPECT_EQ(Sprite(second).mMaterialIndex, mRed);
    Sprite(second).mMaterialName = "ui2d_green";
    RenderEngine::GetInstance().UpdateRenderables();
    // The new name alone goes unnoticed: the index still points at the red material.
    EXPECT_EQ(Sprite(second).mMaterialIndex, mRed);
    Registry().SetDirty<Render2DComponent>(second, true);
    RenderEngine::GetInstance().UpdateRenderables();
    EXPECT_EQ(Sprite(second).mMaterialIndex, mGreen);
    // The mark is taken off by hand, so that the entity does not stay flagged as changed.
    Registry().SetDirty<Render2DComponent>(second, false);
}

} // namespace
