// The render engine's screen-space work: placing sprites and texts on the window by their
// anchors, resolving the sprites' materials, and the 2D and text passes of a scene draw.

#include "engine/core/Application.h"
#include "engine/core/components/Render2DComponent.h"
#include "engine/core/components/TextComponent.h"
#include "engine/core/components/Transform.h"
#include "engine/core/ecs/ECSWorld.h"
#include "engine/graphics/RenderEngine.h"

#include <glad/gl.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace TolvekEngine
{
namespace
{
constexpr std::size_t kTextShaderSlot = 2;
constexpr std::size_t kSpriteShaderSlot = 10;
constexpr const char* kFontPath = "Assets\\Fonts\\TitanOne-Regular.ttf";

struct WindowSize
{
    float mWidth;
    float mHeight;
};

WindowSize GetWindowSize()
{
    const auto& app = TolvekApplication::GetInstance();
    return {static_cast<float>(app.mWidth), static_cast<float>(app.mHeight)};
}

// The window point an anchor index names; an index that names no anchor is the bottom-left
// corner.
float2 AnchorBase(int anchor, WindowSize window)
{
    const float w = window.mWidth, h = window.mHeight;
    switch (anchor)
    {
    case 1: // TOP_LEFT
        return {0.0f, h};
    case 2: // CENTER
        return {w / 2.0f, h / 2.0f};
    case 3: // BOT_RIGHT
        return {w, 0.0f};
    case 4: // TOP_RIGHT
        return {w, h};
    case 5: // BOT_MID
        return {w / 2.0f, 0.0f};
    case 6: // TOP_MID
        return {w / 2.0f, h};
    case 7: // MID_LEFT
        return {0.0f, h / 2.0f};
    case 8: // MID_RIGHT
        return {w, h / 2.0f};
    default: // BOT_LEFT and anything else
        return {0.0f, 0.0f};
    }
}

// The anchor fields both element kinds share.
struct Anchoring
{
    int mAnchor;
    bool mUsePosPercentage;
    float3 mPosOverride;
    bool mUseScalePercentage;
    float3 mScaleOverride;
    bool mFitKeepingAspect;
};

void PlaceByAnchor(const Anchoring& anchoring, WindowSize window, Transform& transform)
{
    const float w = window.mWidth, h = window.mHeight;
    const float2 base = AnchorBase(anchoring.mAnchor, window);
    const float3& p = anchoring.mPosOverride;
    if (anchoring.mUsePosPercentage)
        transform.mPosition = {base.x + w * p.x, base.y + h * p.y, transform.mPosition.z};
    else
        transform.mPosition = {base.x + p.x, base.y + p.y, p.z};

    const float3& s = anchoring.mScaleOverride;
    // Fitting needs a positive override on both axes; otherwise the factor would be infinite or
    // NaN, and the other rules apply.
    if (anchoring.mFitKeepingAspect && s.x > 0.0f && s.y > 0.0f)
    {
        const float byWidth = w / s.x;
        const float byHeight = h / s.y;
        const float f = byWidth <= byHeight ? byWidth : byHeight;
        // The largest size of the sprite's proportions that fits, plus a 4-pixel margin so that
        // no window edge shows through.
        transform.mScale = {s.x * f + 4.0f, s.y * f + 4.0f, transform.mScale.z};
    }
    else if (anchoring.mUseScalePercentage)
        transform.mScale = {w * s.x, h * s.y, transform.mScale.z};
    else
        transform.mScale = s;
    transform.mDirty = true;
}
} // namespace

void RenderEngine::LoadFonts()
{
    // Every upload reads tightly packed rows, whether or not a font loads: RGB images with
    // rows of odd length would otherwise be read past their end.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    mFonts.emplace_back(std::string(kFontPath));
    for (Font& font : mFonts)
        font.Load(static_cast<FT_Library>(mFreeType));
    // The glyphs were made on the active unit; the defaults go back on theirs.
    RestoreDefaultTextures();
}

void RenderEngine::InitTextRenderer()
{
    mTextRenderer.Init();
    mTextRenderer.mFont = &mFonts.front();
}

void RenderEngine::InitQuadRenderer()
{
    mQuadRenderer = Mesh2DRenderer(CreateQuadMesh());
    mQuadRenderer.Init();
}

void RenderEngine::Release2D()
{
    mQuadRenderer.Destroy();
    mTextRenderer.Destroy();
    mTextRenderer.mFont = nullptr;
    for (Font& font : mFonts)
        font.Release();
    mFonts.clear();
}

void RenderEngine::Draw2D(const float4x4& orthographic)
{
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    if (mShaders.size() > kSpriteShaderSlot && mShaders[kSpriteShaderSlot].IsUsable())
    {
        const Shader& shader = mShaders[kSpriteShaderSlot];
        glUseProgram(shader.mProgram);
        shader.SetMat4(orthographic, "u_projectionMatrix");

        // Back to front by z. Sprites of equal z keep the view's order, so that every frame
        // of an unchanged scene draws alike.
        auto& registry = ECSWorld::GetInstance().mRegistry;
        std::vector<std::pair<int, float>> order;
        const auto view = registry.GetView<Render2DComponent, Transform>();
        for (auto it = view.begin(); it != view.end(); ++it)
            order.emplace_back(it.GetEntity(), it.Get<Transform>().mPosition.z);
        std::stable_sort(order.begin(), order.end(),
                         [](const auto& a, const auto& b) { return a.second < b.second; });

        for (const auto& [entity, z] : order)
        {
            const Render2DComponent& sprite = registry.GetComponent<Render2DComponent>(entity);
            if (!sprite.mIsActive || sprite.mMaterialIndex < 0 ||
                sprite.mMaterialIndex >= MaterialManager::kSlotCount)
                continue;
            // A copy: drawing must not lose the material if the slot is replaced meanwhile.
            const std::shared_ptr<Material> material =
                mMaterialManager.GetMaterial(sprite.mMaterialIndex);
            if (!material || material->GetShaderIndex() != static_cast<int>(kSpriteShaderSlot))
                continue;
            material->SetUniforms(shader, sprite.mAlpha);
            material->BindTextures();
            Transform& transform = registry.GetComponent<Transform>(entity);
            if (transform.mDirty)
            {
                ComputeModelMatrix(transform.mPosition, transform.mQuat, transform.mScale,
                                   transform.mModel);
                transform.mDirty = false;
            }
            const float4x4 onScreen = ScaleToScreen(transform.mModel);
            glBindBuffer(GL_ARRAY_BUFFER, mQuadRenderer.mVBO);
            glBufferSubData(GL_ARRAY_BUFFER, 0, sizeof(float4x4), onScreen.Data());
            glBufferSubData(GL_ARRAY_BUFFER, sizeof(float4x4), sizeof(float), &sprite.mAlpha);
            glBindBuffer(GL_ARRAY_BUFFER, 0);
            mQuadRenderer.Draw();
            material->UnbindTextures();
        }
        glUseProgram(0);
    }
    glCullFace(GL_BACK);
    glEnable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
}

void RenderEngine::DrawText(const float4x4& orthographic)
{
    if (mShaders.size() <= kTextShaderSlot || !mShaders[kTextShaderSlot].IsUsable())
        return;
    const Shader& shader = mShaders[kTextShaderSlot];
    glUseProgram(shader.mProgram);
    shader.SetMat4(orthographic, "projectionMatrix");
    mTextRenderer.DrawTexts(shader);
    glUseProgram(0);
}

void RenderEngine::UpdateRender2DAnchors()
{
    const WindowSize window = GetWindowSize();
    const auto view = ECSWorld::GetInstance().mRegistry.GetView<Render2DComponent, Transform>();
    for (auto it = view.begin(); it != view.end(); ++it)
    {
        const Render2DComponent& sprite = it.Get<Render2DComponent>();
        PlaceByAnchor({sprite.mCenterEnum.GetSelectedIndex(), sprite.mUsePosPercentage,
                       sprite.mPosOverride, sprite.mUseScalePercentage, sprite.mScaleOverride,
                       sprite.mMaxImgAndMaintainAspectRatio},
                      window, it.Get<Transform>());
    }
}

void RenderEngine::UpdateTextAnchors()
{
    const WindowSize window = GetWindowSize();
    const auto view = ECSWorld::GetInstance().mRegistry.GetView<TextComponent, Transform>();
    for (auto it = view.begin(); it != view.end(); ++it)
    {
        const TextComponent& text = it.Get<TextComponent>();
        PlaceByAnchor({text.mCenterEnum.GetSelectedIndex(), text.mUsePosPercentage,
                       text.mPosOverride, text.mUseScalePercentage, text.mScaleOverride, false},
                      window, it.Get<Transform>());
    }
}

float4x4 RenderEngine::ScaleToScreen(const float4x4& model) const
{
    float4x4 scaled = model;
    scaled[3].x *= mScreenScaleX;
    scaled[3].y *= mScreenScaleY;
    scaled[3].w = 1.0f;
    scaled.At(0, 0) *= mScreenScaleX;
    scaled.At(1, 1) *= mScreenScaleY;
    return scaled;
}

void RenderEngine::UpdateSpriteMaterials()
{
    auto list = ECSWorld::GetInstance().mRegistry.GetComponentList<Render2DComponent>();
    if (!list)
        return;
    // The first slot is looked at whether active or not, later ones only when active; all of
    // them below the live count, so an empty list has no first slot to read.
    for (int slot = 0; slot < list->mCount; ++slot)
    {
        if (slot > 0 && !list->mActive[slot])
            continue;
        Render2DComponent& sprite = list->mData[slot];
        if (sprite.mMaterialIndex == -1 || list->IsDirty(list->mDense[slot]))
            sprite.mMaterialIndex =
                mMaterialManager.GetMaterialIndex(sprite.mMaterialName.ToString());
    }
}

} // namespace TolvekEngine
