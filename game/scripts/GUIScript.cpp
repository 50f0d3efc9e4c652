/*
 * Drives the HUD counters from numbers other code writes into the script's fields. Init must run
 * first, because it ties each bounce to its text entity and records the scale to return to. Each
 * Update then settles the selection, subtracts thrown cells, starts bounces for changed counts,
 * advances them and rewrites the texts, each step using what the one before left. The selection
 * code and the bounces both write a text's scale, so Resize keeps the stored base scale in step
 * with the Transform.
 */
#include "game/scripts/GUIScript.h"

#include "engine/core/Logger.h"
#include "engine/core/TimeSystem.h"
#include "engine/core/components/Render2DComponent.h"
#include "engine/core/components/TextComponent.h"
#include "engine/core/components/Transform.h"
#include "engine/core/ecs/EntityRegistry.h"
#include "engine/graphics/RenderEngine.h"

#include <cmath>
#include <string_view>

using TolvekEngine::EntityRegistry;

namespace
{

// Init walks the whole array, so a path added here is loaded without any other change.
constexpr const char* kCounterMaterials[] = {
    "Assets\\GameAssets\\Materials\\HUD_RBC_counter_unselected.material",
    "Assets\\GameAssets\\Materials\\HUD_WBC_counter_selected.material",
    "Assets\\GameAssets\\Materials\\HUD_platelet_counter_selected.material",
};

// Reads the entry under key 0 and turns nanoseconds into seconds: 16,666,667 becomes about 0.0167.
// Without an entry the result is 0, so bounces do not advance.
float FrameDelta()
{
    const auto& timings = TolvekEngine::TimeSystem::GetInstance().mTimings;
    const auto frame = timings.find(0);
    return frame != timings.end() ? static_cast<float>(frame->second * 1e-9) : 0.0f;
}

// The entity's Transform when it has one; the HUD writes through nothing else.
Transform* TransformOf(EntityRegistry* registry, int entity)
{
    return entity >= 0 && registry->HasComponent<Transform>(entity)
               ? &registry->GetComponent<Transform>(entity)
               : nullptr;
}

// Multiplies in place, so repeated calls compound. A size change is undone by calling again with
// the reciprocal factor.
void Scale(float3& value, float factor)
{
    value.x *= factor;
    value.y *= factor;
    value.z *= factor;
}

// A HUD id that names an entity without what it is used for gets one line at Init; its steps
// are skipped from then on.
template <typename Component>
void CheckElement(EntityRegistry* registry, int owner, std::string_view member, int entity)
{
    // An id of -1 marks an element the HUD does without, so it gets no warning.
    if (entity == -1)
        return;
    if (!registry->IsAlive(entity) || !registry->HasComponent<Component>(entity) ||
        !registry->HasComponent<Transform>(entity))
        TV_CLIENT_LOG()->warn(
            "GUIScript (entity {0}): {1} {2} names no entity with a {3} and a "
            "Transform; it is left alone",
            owner, member, entity,
            TolvekEngine::ShortTypeName(TolvekEngine::ComponentTraits<Component>::kTypeName));
}

} // namespace

void GUIScript::Init(EntityRegistry* registry)
{
    if (registry == nullptr)
        return;
    for (const char* path : kCounterMaterials)
        TolvekEngine::RenderEngine::GetInstance().mMaterialManager.LoadMaterial(path);

    CheckElement<TextComponent>(registry, mOwner, "mRBCTextIndex", mRBCTextIndex);
    CheckElement<TextComponent>(registry, mOwner, "mWBCTextIndex", mWBCTextIndex);
    CheckElement<TextComponent>(registry, mOwner, "mPlateletTextIndex", mPlateletTextIndex);
    CheckElement<TextComponent>(registry, mOwner, "miscText1", miscText1);
    CheckElement<TextComponent>(registry, mOwner, "miscText2", miscText2);
    CheckElement<TextComponent>(registry, mOwner, "miscText3", miscText3);
    CheckElement<Render2DComponent>(registry, mOwner, "mRBCImgIndex", mRBCImgIndex);
    CheckElement<Render2DComponent>(registry, mOwner, "mWBCImgIndex", mWBCImgIndex);
    CheckElement<Render2DComponent>(registry, mOwner, "mPlateletImgIndex", mPlateletImgIndex);
    CheckElement<Render2DComponent>(registry, mOwner, "miscImg1", miscImg1);
    CheckElement<Render2DComponent>(registry, mOwner, "miscImg2", miscImg2);
    CheckElement<Render2DComponent>(registry, mOwner, "miscImg3", miscImg3);
    CheckElement<Render2DComponent>(registry, mOwner, "miscImg4", miscImg4);
    CheckElement<Render2DComponent>(registry, mOwner, "miscImg5", miscImg5);
    if (!std::isfinite(mScaleRatio) || mScaleRatio == 0.0f)
        TV_CLIENT_LOG()->warn("GUIScript (entity {0}): mScaleRatio {1} is not a size factor; the "
                              "selected counter keeps its size",
                              mOwner, mScaleRatio);

    // The scale at rest has to be read before any bounce runs, since a bounce overwrites the
    // Transform's scale. A counter without a text keeps mEntity at -1, which AnimateText skips.
    for (int counter = 0; counter < 3; ++counter)
    {
        const int text = TextOf(counter);
        if (text == -1)
            continue;
        TextBounce& bounce = mTextBounce[static_cast<size_t>(counter)];
        if (const Transform* transform = TransformOf(registry, text))
            bounce.mBaseScale = transform->mScale;
        // Replaces the struct's default peak with the saved target, so a change to
        // mTextAnimationTarget after Init has no effect on the bounces.
        bounce.mPeakScale = mTextAnimationTarget;
        bounce.mEntity = text;
    }
}

void GUIScript::Update(EntityRegistry* registry)
{
    if (registry == nullptr)
        return;

    // 1. Selection.
    if (mSelected != mRequestedSelection)
    {
        // Both selection fields start at 0, so the red counter begins as the selected one at its
        // scene size, and the first change shrinks it. With a ratio of 1.1 the old counter is
        // multiplied by 1/1.1 and the new one by 1.1, so a counter selected and left again returns
        // to its size. Changing mScaleRatio in between would leave a difference behind.
        const float ratio = ScaleRatio();
        const int previous = CounterOf(mSelected);
        if (previous != -1)
            Resize(registry, previous, 1.0f / ratio, 1.0f);
        const int next = CounterOf(mRequestedSelection);
        if (next != -1)
            Resize(registry, next, ratio, -1.0f);
        mSelected = mRequestedSelection;
    }

    // 2. Cells thrown since the last update come off the selected count.
    if (mPendingThrows > 0)
    {
        // Uses the selection settled just above. With 5 cells counted and 2 thrown the count
        // becomes 3. If the selected type has no counter, CountOf gives null and the throws are
        // dropped.
        if (int* count = CountOf(CounterOf(mSelected)))
            *count -= mPendingThrows;
        // Cleared even when no count was reduced, so the same throws are not subtracted again on
        // the next update.
        mPendingThrows = 0;
    }

    // 3. A changed count bounces its text.
    for (int counter = 0; counter < 3; ++counter)
    {
        int* shown = ShownOf(counter);
        // Compares with the number last shown, so a count that holds steady starts nothing. A
        // change during a running bounce updates the number but does not restart the motion, as
        // mProgress is left alone.
        if (*CountOf(counter) != *shown && TextOf(counter) != -1)
        {
            mTextBounce[static_cast<size_t>(counter)].mAnimating = true;
            *shown = *CountOf(counter);
        }
    }

    // 4. Bounces.
    AnimateText(registry);

    // 5. Texts.
    for (int counter = 0; counter < 3; ++counter)
    {
        const int text = TextOf(counter);
        if (text == -1 || !registry->HasComponent<TextComponent>(text))
            continue;
        TextComponent& component = registry->GetComponent<TextComponent>(text);
        // Written on each update, not just after a change. The range from 0 to the new length
        // covers the whole string, so it has to be set after the text: "07" gives 0 to 2, "123"
        // gives 0 to 3.
        component.text = CounterText(*ShownOf(counter));
        component.mStart = 0;
        component.mEnd = static_cast<int>(component.text.mLength);
    }
}

void GUIScript::AnimateText(EntityRegistry* registry)
{
    if (registry == nullptr)
        return;
    // Progress runs from 0 to 1 and back, so at speed 1 each direction takes about a second, and
    // at speed 2 about half of one.
    const float step = FrameDelta() * mTextAnimationSpeed;
    for (TextBounce& bounce : mTextBounce)
    {
        if (!bounce.mAnimating || bounce.mEntity == -1)
            continue;
        // Progress advances even if the text has lost its components, so the bounce still comes to
        // an end.
        bounce.mProgress += bounce.mReturning ? -step : step;
        if (bounce.mProgress >= 1.0f)
        {
            // Progress is not clamped here: a step from 0.99 to 1.01 draws slightly past the peak
            // for one frame before turning back.
            bounce.mReturning = true;
        }
        else if (bounce.mProgress <= 0.0f)
        {
            bounce.mAnimating = false;
            bounce.mReturning = false;
            // Clamped to 0 so that the last write below puts the text exactly at its base scale,
            // and the next bounce starts from there.
            bounce.mProgress = 0.0f;
        }
        Transform* transform = registry->HasComponent<TextComponent>(bounce.mEntity)
                                   ? TransformOf(registry, bounce.mEntity)
                                   : nullptr;
        if (transform == nullptr)
            continue;
        // Linear blend on each axis: a base of 1, a peak of 2 and a progress of 0.25 give 1.25.
        const float p = bounce.mProgress;
        transform->mScale = {bounce.mBaseScale.x + (bounce.mPeakScale.x - bounce.mBaseScale.x) * p,
                             bounce.mBaseScale.y + (bounce.mPeakScale.y - bounce.mBaseScale.y) * p,
                             bounce.mBaseScale.z + (bounce.mPeakScale.z - bounce.mBaseScale.z) * p};
        transform->mDirty = true;
    }
}

void GUIScript::SetVisible(EntityRegistry* registry, bool visible)
{
    if (registry == nullptr)
        return;
    // Each id is checked for its component before use, so a HUD with only some elements assigned
    // can be switched as well.
    for (const int text :
         {mRBCTextIndex, mWBCTextIndex, mPlateletTextIndex, miscText1, miscText2, miscText3})
    {
        if (text >= 0 && registry->HasComponent<TextComponent>(text))
            registry->GetComponent<TextComponent>(text).isActive = visible;
    }
    for (const int image :
         {mRBCImgIndex, mWBCImgIndex, mPlateletImgIndex, miscImg1, miscImg2, miscImg3})
    {
        if (image >= 0 && registry->HasComponent<Render2DComponent>(image))
            registry->GetComponent<Render2DComponent>(image).mIsActive = visible;
    }
    for (const int image : {miscImg4, miscImg5})
    {
        if (image >= 0 && registry->HasComponent<Render2DComponent>(image))
            registry->GetComponent<Render2DComponent>(image).mIsActive = false;
    }
}

std::string GUIScript::CounterText(int count)
{
    // A negative count (more thrown than counted) shows its sign rather than "0-1".
    if (count >= 0 && count < 10)
        return std::string(1, '0') + static_cast<char>('0' + count);
    return std::to_string(count);
}

// Cell types and counters are numbered differently: platelets are type 1 but counter 2, white
// cells type 2 but counter 1. A cell type must pass through here before it is used as an index.
int GUIScript::CounterOf(int cellType)
{
    switch (cellType)
    {
    case kRedCells:
        return kRedCounter;
    case kPlatelets:
        return kPlateletCounter;
    case kWhiteCells:
        return kWhiteCounter;
    default:
        return -1;
    }
}

int GUIScript::ImageOf(int counter) const
{
    // The order has to match kRedCounter, kWhiteCounter and kPlateletCounter, as in the three
    // lookups below.
    const int images[] = {mRBCImgIndex, mWBCImgIndex, mPlateletImgIndex};
    return counter >= 0 && counter < 3 ? images[counter] : -1;
}

int GUIScript::TextOf(int counter) const
{
    const int texts[] = {mRBCTextIndex, mWBCTextIndex, mPlateletTextIndex};
    return counter >= 0 && counter < 3 ? texts[counter] : -1;
}

// Points into this object so that Update can change the count through it. An index outside 0 to 2
// gives null, which callers must check when the index comes from CounterOf.
int* GUIScript::CountOf(int counter)
{
    int* counts[] = {&mRBCCount, &mWBCCount, &mPlateletCount};
    return counter >= 0 && counter < 3 ? counts[counter] : nullptr;
}

int* GUIScript::ShownOf(int counter)
{
    int* shown[] = {&mRBCShown, &mWBCShown, &mPlateletShown};
    return counter >= 0 && counter < 3 ? shown[counter] : nullptr;
}

// Update divides by this value, so it must not be 0: an infinite factor would be multiplied into
// the stored scales and could not be undone by a later selection.
float GUIScript::ScaleRatio() const
{
    return std::isfinite(mScaleRatio) && mScaleRatio != 0.0f ? mScaleRatio : 1.0f;
}

// The counter must be 0 to 2, since it indexes mTextBounce directly; Update filters out -1 first.
void GUIScript::Resize(EntityRegistry* registry, int counter, float factor, float shift)
{
    const int image = ImageOf(counter);
    if (image != -1 && registry->HasComponent<Render2DComponent>(image))
    {
        if (Transform* transform = TransformOf(registry, image))
        {
            Scale(transform->mScale, factor);
            transform->mDirty = true;
        }
    }
    const int text = TextOf(counter);
    if (text != -1 && registry->HasComponent<TextComponent>(text))
    {
        if (Transform* transform = TransformOf(registry, text))
        {
            Scale(transform->mScale, factor);
            // Selecting passes a shift of -1 and deselecting +1, so the default offset moves the
            // text by -1.5 and -1.0, then back again.
            transform->mPosition.x += mTextOffset.x * shift;
            transform->mPosition.y += mTextOffset.y * shift;
            transform->mDirty = true;
        }
    }
    // Without this the next bounce would return the text to the size it had before the selection
    // changed.
    Scale(mTextBounce[static_cast<size_t>(counter)].mBaseScale, factor);
}
