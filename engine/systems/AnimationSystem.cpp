#include "engine/systems/AnimationSystem.h"

#include "engine/core/Logger.h"
#include "engine/core/components/AnimationComponent.h"
#include "engine/core/components/SkeletalAnimationComponent.h"
#include "engine/core/components/Transform.h"
#include "engine/core/ecs/ECSWorld.h"
#include "engine/graphics/MaterialManager.h"

#include <algorithm>

namespace TolvekEngine
{
namespace
{
// Rebuilds the model matrices of the dirty transforms of A's entities.
template <typename A> void RebuildModelMatrices(EntityRegistry& registry)
{
    const auto view = registry.GetView<A, Transform>();
    for (auto it = view.begin(); it != view.end(); ++it)
    {
        Transform& transform = it.template Get<Transform>();
        if (!transform.mDirty)
            continue;
        ComputeModelMatrix(transform.mPosition, transform.mQuat, transform.mScale,
                           transform.mModel);
        transform.mDirty = false;
    }
}

// The animator and material indices of one value: resolved while they are -1 or the value
// changed. A value whose animator is not found is hidden; the changed flag stays.
template <typename A>
void ResolveIndices(EntityRegistry& registry, const AnimationSystem* animation)
{
    auto list = registry.GetComponentList<A>();
    if (!list)
        return;
    const auto& materials = MaterialManager::GetInstance();
    for (int slot = 0; slot < list->mCount; ++slot)
    {
        A& value = list->mData[slot];
        const bool changed = list->IsDirty(list->mDense[slot]);
        if (changed || value.mMaterialIndex == -1)
            value.mMaterialIndex = materials.GetMaterialIndex(value.mMaterial.ToString());
        if (animation && (changed || value.mInstanceIndex == -1))
        {
            value.mInstanceIndex = animation->GetSkeletalAnimatorIndex(value.mAnimator.ToString());
            if (value.mInstanceIndex == -1)
                value.mIsVisible = false;
        }
    }
}
} // namespace

void AnimationSystem::Update()
{
    auto& registry = ECSWorld::GetInstance().mRegistry;
    RebuildModelMatrices<AnimationComponent>(registry);
    RebuildModelMatrices<SkeletalAnimationComponent>(registry);
    // Frame animations get their animators with the animation Part; their materials resolve now.
    ResolveIndices<AnimationComponent>(registry, nullptr);
    ResolveIndices<SkeletalAnimationComponent>(registry, this);
}

void AnimationSystem::UpdateTimers() {}

void AnimationSystem::Draw()
{
    auto& registry = ECSWorld::GetInstance().mRegistry;
    RebuildModelMatrices<AnimationComponent>(registry);
    RebuildModelMatrices<SkeletalAnimationComponent>(registry);
}

void AnimationSystem::Clear()
{
    mActiveAnimators.clear();
}

std::vector<AnimatorInfo> AnimationSystem::GetUsedAnimators() const
{
    std::vector<AnimatorInfo> used;
    auto list = ECSWorld::GetInstance().mRegistry.GetComponentList<SkeletalAnimationComponent>();
    if (!list)
        return used;
    for (int slot = 0; slot < list->mCount; ++slot)
    {
        const int index = GetSkeletalAnimatorIndex(list->mData[slot].mAnimator.ToString());
        if (index == -1)
            continue;
        const SkeletalAnimator& animator = mSkeletalAnimators[index];
        used.push_back({animator.mAnimatorType, animator.mAnimatorId, animator.mFilePath});
    }
    std::sort(used.begin(), used.end());
    used.erase(std::unique(used.begin(), used.end()), used.end());
    return used;
}

int AnimationSystem::GetSkeletalAnimatorIndex(const std::string& animatorId) const
{
    for (std::size_t i = 0; i < mSkeletalAnimators.size(); ++i)
        if (mSkeletalAnimators[i].mAnimatorId == animatorId)
            return static_cast<int>(i);
    return -1;
}

void AnimationSystem::AddStaticSkeletalAnimator(const SkeletalAnimator& animator)
{
    if (GetSkeletalAnimatorIndex(animator.mAnimatorId) != -1)
    {
        TV_ENGINE_LOG()->warn(
            "AnimationSystem::AddStaticSkeletalAnimator::SkeletalAnimator (duplicate id found)");
        return;
    }
    mSkeletalAnimators.push_back(animator);
}

} // namespace TolvekEngine
