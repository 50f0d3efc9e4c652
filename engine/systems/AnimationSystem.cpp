/*
 * Keeps filed templates apart from playing copies: a component names a template, Update copies it
 * into an active list, and the component remembers the slot that leads to the copy. UpdateTimers
 * advances the copies and Draw renders them through the same slots. The slot tables hold positions
 * in the active lists, with -1 for free, so a skeletal animator can move within its list while its
 * component's slot stays the same. Frame animations share their models between copies, while each
 * skeletal copy has its own model and renderers. Init must run before the asset loader can file
 * skeletal models and animators here.
 */
#include "engine/systems/AnimationSystem.h"

#include "engine/core/Logger.h"
#include "engine/core/TimeSystem.h"
#include "engine/core/components/AnimationComponent.h"
#include "engine/core/components/SkeletalAnimationComponent.h"
#include "engine/core/components/Transform.h"
#include "engine/core/ecs/ECSWorld.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/MaterialManager.h"
#include "engine/graphics/Shader.h"
#include "engine/graphics/assets/SkeletalModelFile.h"

#include <algorithm>
#include <cctype>

namespace TolvekEngine
{

namespace
{

// Recomputes the matrix only when the transform is marked dirty, then clears the mark. Update and
// Draw both call it, so whichever comes first does the work and the other reuses mModel. Code that
// changes position, rotation or scale must set mDirty, or the old matrix stays in use.
void RefreshModelMatrix(Transform& transform)
{
    if (!transform.mDirty)
        return;
    ComputeModelMatrix(transform.mPosition, transform.mQuat, transform.mScale, transform.mModel);
    transform.mDirty = false;
}

int32_t MaterialIndexOf(const FixedString128& material)
{
    return MaterialManager::GetInstance().GetMaterialIndex(material.ToString());
}

// Whether id is name + "_" + a decimal number: a numbered copy filed for that name.
bool IsNumberedCopy(const std::string& id, const std::string& name)
{
    // The length test comes first so that id[name.size()] exists and at least one character
    // follows the underscore. For the name "hero", "hero_12" passes, while "hero_" fails on length
    // (5 <= 4 + 1) and "hero_b" fails the digit test.
    if (id.size() <= name.size() + 1 || id.compare(0, name.size(), name) != 0 ||
        id[name.size()] != '_')
        return false;
    return std::all_of(id.begin() + static_cast<std::ptrdiff_t>(name.size()) + 1, id.end(),
                       [](unsigned char c) { return std::isdigit(c) != 0; });
}

} // namespace

AnimationSystem::AnimationSystem()
{
    mFrameModelSets.reserve(kSlotCount);
    mFrameAnimations.reserve(kSlotCount);
    mSkeletalModels.reserve(kSlotCount);
    // Never more active entries than slots: room for all of them up front keeps the animators
    // where GetActiveSkeletalAnimator found them while others bind.
    mActiveFrameAnimations.reserve(kSlotCount);
    mActiveSkeletalAnimators.reserve(kSlotCount);
    // 0 is a valid list position, so a free slot needs -1, and the arrays have no initialiser of
    // their own to provide it.
    mFrameSlots.fill(-1);
    mSkeletalSlots.fill(-1);
}

void AnimationSystem::Init()
{
    auto& loaders = AssetsLoader::GetInstance().mLoaders;
    loaders.mSkeletalModel = &AnimationSystem::LoadSkeletalModelRequest;
    loaders.mAnimator = &AnimationSystem::LoadAnimatorRequest;
}

void AnimationSystem::LoadSkeletalModelRequest(const AssetRequest& request)
{
    // An unreadable file still files its (empty) model, as a model that failed to load.
    SkeletalModel model;
    AssetHelper::LoadSkeletalModel(request.mPath, model);
    AnimationSystem& system = GetInstance();
    // The animator is made from the filed model whose name equals request.mId, so the model has to
    // be filed first. When a model of the same name was filed before, this one is dropped and the
    // earlier one is used.
    system.AddSkeletalModel(model);
    system.AddStaticSkeletalAnimator(request.mId);
}

void AnimationSystem::LoadAnimatorRequest(AnimatorLoadRequest& request)
{
    SkeletalAnimator animator;
    animator.mAnimatorPath = request.mPath;
    animator.mIsLooping = request.mLooping;
    animator.SetAnimations(request.mSequences);
    // An animator whose model cannot be read would bind and draw nothing: it is not filed.
    if (!animator.Load(request.mAnimatorId, request.mModelPath, request.mSequences,
                       request.mLooping))
    {
        TV_ENGINE_LOG()->error(
            "AnimationSystem::LoadAnimator (model not read, animator not filed): {0}",
            request.mAnimatorId);
        return;
    }
    // The duplicate id test happens in here, after Load, so a repeated request still goes through
    // Load and then files nothing.
    GetInstance().AddStaticSkeletalAnimator(animator);
}

void AnimationSystem::Update()
{
    auto& registry = ECSWorld::GetInstance().mRegistry;

    const auto frameList = registry.GetComponentList<AnimationComponent>();
    const auto frames = registry.GetView<AnimationComponent, Transform>();
    for (auto it = frames.begin(); it != frames.end(); ++it)
    {
        AnimationComponent& component = it.template Get<AnimationComponent>();
        // Overwrites the flag on every update, so a ResetVisibility that should hold for this
        // frame has to come after Update.
        component.mIsVisible = true;
        // An index of -1 is tried again on every update, so a component picks up a template that
        // is filed after the component was created.
        if (frameList->IsDirty(*it) || component.mInstanceIndex == -1)
        {
            // An instance made earlier for an edited component is not given back: frame
            // instances are freed by Clear.
            component.mInstanceIndex = InstantiateAnimation(component.mAnimator.ToString());
            component.mMaterialIndex = MaterialIndexOf(component.mMaterial);
            if (component.mInstanceIndex == -1)
                component.mIsVisible = false;
        }
    }

    const auto skeletalList = registry.GetComponentList<SkeletalAnimationComponent>();
    const auto skeletal = registry.GetView<SkeletalAnimationComponent, Transform>();
    for (auto it = skeletal.begin(); it != skeletal.end(); ++it)
    {
        SkeletalAnimationComponent& component = it.template Get<SkeletalAnimationComponent>();
        component.mIsVisible = true;
        // An edit that names an unknown animator leaves the bound one playing instead of unbinding
        // it.
        if (skeletalList->IsDirty(*it) &&
            GetSkeletalAnimatorIndex(component.mAnimator.ToString()) != -1)
        {
            // The old slot is freed before the new animator is bound, so the swap also works when
            // all 400 slots are taken.
            DeactivateSkeletalAnimator(component.mInstanceIndex);
            component.mInstanceIndex = ActivateSkeletalAnimator(component);
            component.mMaterialIndex = MaterialIndexOf(component.mMaterial);
        }
        // While the index is -1 the material is looked up on each update, so one that is filed
        // late is picked up without an edit. Until then DrawMaterial falls back to material 0.
        if (component.mMaterialIndex == -1)
            component.mMaterialIndex = MaterialIndexOf(component.mMaterial);
        // A slot freed under the component (a clear while it lived) binds again.
        if (component.mInstanceIndex != -1 && !IsBoundSlot(component.mInstanceIndex))
            component.mInstanceIndex = -1;
        // Reached by new components, by those whose slot was freed and by those that failed to
        // bind before. A failure hides the component for this update and is retried on the next.
        if (component.mInstanceIndex == -1)
        {
            component.mInstanceIndex = ActivateSkeletalAnimator(component);
            component.mMaterialIndex = MaterialIndexOf(component.mMaterial);
            if (component.mInstanceIndex == -1)
            {
                component.mIsVisible = false;
                continue;
            }
        }
        Transform& transform = it.template Get<Transform>();
        RefreshModelMatrix(transform);
        // The matrix is passed on even when the transform did not change, because a copy bound in
        // this update has not received it yet.
        if (SkeletalAnimator* animator = GetActiveSkeletalAnimator(component.mInstanceIndex))
            animator->mModel.SetModelMatrix(transform.mModel);
    }
}

void AnimationSystem::UpdateTimers()
{
    const int64_t start = TimeSystem::SteadyNow();
    auto& time = TimeSystem::GetInstance();
    // Entry 0 is read as nanoseconds: 16000000 * 1e-9 gives a dt of 0.016 seconds. Without that
    // entry dt is 0 and the frame animations stand still. The value goes to the frame animations
    // only; the skeletal animators' Update takes no time from here.
    const auto frame = time.mTimings.find(0);
    const float dt = frame != time.mTimings.end() ? static_cast<float>(frame->second * 1e-9) : 0.0f;

    for (FrameAnimation& animation : mActiveFrameAnimations)
    {
        if (!animation.mIsPlaying)
            continue;
        animation.mTimeLeft -= dt;
        // A frame with exactly 0 left stays for one more update. With 0.010 left and a dt of 0.016
        // the rest is -0.006, so the next frame starts with its full duration.
        if (animation.mTimeLeft >= 0.0f)
            continue;
        // At most one frame per update: the overshoot is dropped.
        const uint32_t count = static_cast<uint32_t>(animation.mModelIndices.size());
        // With three frames, frame 2 is followed by (2 + 1) % 3 = 0. An animation that does not
        // loop therefore stops after wrapping and rests on its first frame, not its last. The
        // modulo relies on AddFrameAnimation refusing templates without frames.
        animation.mCurrentFrame = (animation.mCurrentFrame + 1) % count;
        animation.mTimeLeft = animation.mDurations[animation.mCurrentFrame];
        if (animation.mCurrentFrame == 0 && !animation.mLoop)
            animation.mIsPlaying = false;
    }

    auto list = ECSWorld::GetInstance().mRegistry.GetComponentList<SkeletalAnimationComponent>();
    // The walk goes over the components, not the active animators, because visibility is kept on
    // the component. A hidden skeletal animation is frozen and resumes where it stopped.
    for (int slot = 0; slot < list->mCount; ++slot)
    {
        const SkeletalAnimationComponent& component = list->mData[slot];
        if (component.mInstanceIndex == -1 || !component.mIsVisible)
            continue;
        if (SkeletalAnimator* animator = GetActiveSkeletalAnimator(component.mInstanceIndex))
            animator->Update();
    }

    // Stores this method's own running time in the same table that supplied the frame time.
    time.mTimings[5] = TimeSystem::SteadyNow() - start;
}

// The result can still be null when material 0 is missing, so callers have to test it. The pointer
// does not own the material.
Material* AnimationSystem::DrawMaterial(int32_t materialIndex)
{
    MaterialManager& materials = MaterialManager::GetInstance();
    if (materialIndex != -1)
        if (Material* material = materials.GetMaterial(materialIndex).get())
            return material;
    return materials.GetMaterial(0).get();
}

void AnimationSystem::Draw(const Shader& shader)
{
    // The shadow programs draw every animation whatever its material's program.
    constexpr int kFirstShadowProgram = 12;
    constexpr int kLastShadowProgram = 14;
    constexpr int kSkinnedProgram = 11;
    const bool shadowPass =
        shader.mIndex >= kFirstShadowProgram && shader.mIndex <= kLastShadowProgram;
    shader.SetInt(1, "u_isAffectedByLight");
    auto& registry = ECSWorld::GetInstance().mRegistry;

    const auto frames = registry.GetView<AnimationComponent, Transform>();
    for (auto it = frames.begin(); it != frames.end(); ++it)
    {
        const AnimationComponent& component = it.template Get<AnimationComponent>();
        const int32_t slot = component.mInstanceIndex;
        // A component can still hold a slot that Clear has freed; the table then reads -1 and
        // nothing is drawn for it.
        if (!component.mIsVisible || slot < 0 || slot >= kSlotCount || mFrameSlots[slot] < 0)
            continue;
        const FrameAnimation& animation = mActiveFrameAnimations[mFrameSlots[slot]];
        if (animation.mModelSetIndex < 0 ||
            static_cast<size_t>(animation.mModelSetIndex) >= mFrameModelSets.size() ||
            animation.mModelIndices.empty())
            continue;
        FrameModelSet& set = mFrameModelSets[animation.mModelSetIndex];
        const int32_t modelIndex =
            animation.mModelIndices[animation.mCurrentFrame % animation.mModelIndices.size()];
        // AddFrameAnimation compares the list lengths but not the index values, so an index
        // outside the model set is caught here and that frame draws nothing.
        if (modelIndex < 0 || modelIndex >= set.mCount)
            continue;
        Material* material = DrawMaterial(component.mMaterialIndex);
        if (!material || (!shadowPass && material->GetShaderIndex() != shader.mIndex))
            continue;
        material->SetUniforms(shader, 1.0f);
        material->BindTextures();
        Transform& transform = it.template Get<Transform>();
        RefreshModelMatrix(transform);
        Model& model = set.mModels[modelIndex];
        // Components playing the same template share this Model, so its matrix has to be set right
        // before its own draw. Setting all matrices first would draw every copy at the place of
        // the last one.
        model.SetModelMatrix(transform.mModel);
        for (MeshRenderer& renderer : *model.mRenderers)
            renderer.Draw();
        material->UnbindTextures();
    }

    // This loop does not compare the material's program with the shader, so the skinned models are
    // drawn on each call. The caller decides with which programs they appear.
    auto list = registry.GetComponentList<SkeletalAnimationComponent>();
    const int bones = SkeletalMesh::BoneArrayLocation(shader.mProgram);
    for (int i = 0; i < list->mCount; ++i)
    {
        const SkeletalAnimationComponent& component = list->mData[i];
        if (!component.mIsVisible || component.mInstanceIndex == -1)
            continue;
        SkeletalAnimator* animator = GetActiveSkeletalAnimator(component.mInstanceIndex);
        Material* material = DrawMaterial(component.mMaterialIndex);
        if (!animator || !material)
            continue;
        // Uniform values stay in a GL program between draws, so the index set by the previous
        // model's material has to be reset. This must happen before SetUniforms, or it would wipe
        // the value of the current material.
        if (shader.mIndex == kSkinnedProgram)
        {
            // The skinned program tells a Blinn material from a PBR one by which of the two
            // kind uniforms the material set.
            shader.SetInt(-1, "materialIndex");
            shader.SetInt(-1, "material.index");
        }
        material->SetUniforms(shader, 1.0f);
        material->BindTextures();
        // The world matrix was already handed to this private copy in Update. The bone array
        // belongs to the shader program and is shared by all meshes, so it is filled again before
        // each draw.
        for (SkeletalMeshRenderer& renderer : animator->mModel.mRenderers)
        {
            renderer.mMesh.UploadBoneMatrices(bones);
            renderer.Draw();
        }
        material->UnbindTextures();
    }
}

void AnimationSystem::Clear()
{
    // The model sets stay with the templates that index them; their models share renderers
    // with the model manager, which releases them.
    mActiveFrameAnimations.clear();
    mFrameSlots.fill(-1);
    // The renderers are reached through the list, so they are destroyed before it is emptied.
    // Components keep their old slot numbers; Update notices that a skeletal slot is no longer
    // bound and binds it again.
    for (SkeletalAnimator& animator : mActiveSkeletalAnimators)
        for (SkeletalMeshRenderer& renderer : animator.mModel.mRenderers)
            renderer.Destroy();
    mActiveSkeletalAnimators.clear();
    mSkeletalSlots.fill(-1);
}

// Hiding also stops the skeletal animators in UpdateTimers, whereas hidden frame animations keep
// advancing there and are only left out by Draw.
void AnimationSystem::ResetVisibility()
{
    auto& registry = ECSWorld::GetInstance().mRegistry;
    auto frames = registry.GetComponentList<AnimationComponent>();
    for (int slot = 0; slot < frames->mCount; ++slot)
        frames->mData[slot].mIsVisible = false;
    auto skeletal = registry.GetComponentList<SkeletalAnimationComponent>();
    for (int slot = 0; slot < skeletal->mCount; ++slot)
        skeletal->mData[slot].mIsVisible = false;
}

int32_t AnimationSystem::InstantiateAnimation(const std::string& name)
{
    const auto found =
        std::find_if(mFrameAnimations.begin(), mFrameAnimations.end(),
                     [&](const FrameAnimation& animation) { return animation.mName == name; });
    if (found == mFrameAnimations.end())
        return -1;
    const auto free = std::find(mFrameSlots.begin(), mFrameSlots.end(), -1);
    if (free == mFrameSlots.end())
        return -1;
    *free = static_cast<int32_t>(mActiveFrameAnimations.size());
    // The slot was given the list's size before this push, which is the position the copy now
    // takes. Each copy has its own current frame and time left, so components playing the same
    // template run independently.
    mActiveFrameAnimations.push_back(*found);
    return static_cast<int32_t>(free - mFrameSlots.begin());
}

bool AnimationSystem::AddFrameAnimation(FrameAnimation animation, const FrameModelSet& models)
{
    if (animation.mModelIndices.empty() ||
        animation.mDurations.size() != animation.mModelIndices.size())
    {
        TV_ENGINE_LOG()->error("AnimationSystem::AddFrameAnimation (NO FRAMES): \"{0}\" needs one "
                               "duration and one model index per frame",
                               animation.mName);
        return false;
    }
    // Draw uses mCount as the upper limit when it indexes mModels, so a count above the capacity
    // would let it read past the set.
    if (models.mCount < 0 || models.mCount > FrameModelSet::kCapacity)
    {
        TV_ENGINE_LOG()->error("AnimationSystem::AddFrameAnimation (BAD MODEL COUNT): {0}",
                               models.mCount);
        return false;
    }
    if (std::any_of(mFrameAnimations.begin(), mFrameAnimations.end(),
                    [&](const FrameAnimation& filed) { return filed.mName == animation.mName; }))
    {
        TV_ENGINE_LOG()->debug("AnimationSystem::AddFrameAnimation (duplicate id found)");
        return false;
    }
    // The set is pushed below, so the current size is its future index: with two sets filed, this
    // template gets 2. The caller's values for the set index, current frame, time left and playing
    // flag are all replaced, so each copy starts at frame 0 and playing.
    animation.mModelSetIndex = static_cast<int32_t>(mFrameModelSets.size());
    animation.mCurrentFrame = 0;
    animation.mTimeLeft = animation.mDurations[0];
    animation.mIsPlaying = true;
    mFrameModelSets.push_back(models);
    mFrameAnimations.push_back(std::move(animation));
    return true;
}

void AnimationSystem::AddSkeletalModel(const SkeletalModel& model)
{
    // Only the name is compared, not the path: a different file with the same model name is not
    // filed.
    const bool filed =
        std::any_of(mSkeletalModels.begin(), mSkeletalModels.end(),
                    [&](const SkeletalModel& other) { return other.mName == model.mName; });
    if (filed)
    {
        TV_ENGINE_LOG()->debug("AnimationSystem::AddSkeletalModel (duplicate id found)");
        return;
    }
    TV_ENGINE_LOG()->info("Adding skeletal animation: {0}", model.mName);
    mSkeletalModels.push_back(model);
}

void AnimationSystem::AddStaticSkeletalAnimator(const std::string& modelName)
{
    const auto model = std::find_if(mSkeletalModels.begin(), mSkeletalModels.end(),
                                    [&](const SkeletalModel& m) { return m.mName == modelName; });
    if (model == mSkeletalModels.end())
    {
        TV_ENGINE_LOG()->debug(
            "AnimationSystem::AddStaticSkeletalAnimator::GetSkeletalAnimationIndex (does not "
            "exists)");
        return;
    }

    SkeletalAnimator animator;
    // The animator gets its own copy of the model, so it does not depend on where the entry sits
    // in mSkeletalModels.
    animator.mModel = *model;
    animator.mAnimatorType = 0;
    animator.mAnimatorID = modelName;
    animator.SetAnimations(model->mSequences);
    TV_ENGINE_LOG()->info("Adding skeletal animator: {0}", modelName);

    if (GetSkeletalAnimatorIndex(modelName) != -1)
    {
        TV_ENGINE_LOG()->debug("AnimationSystem::AddStaticSkeletalAnimator (duplicate id found)");
        // Loading the same model again (the next scene, the same scene twice) files nothing new.
        const bool sameFile = std::any_of(mSkeletalAnimators.begin(), mSkeletalAnimators.end(),
                                          [&](const SkeletalAnimator& filed)
                                          {
                                              // Only animators of type 0, the type set above,
                                              // count as made from a model file. Numbered copies
                                              // are included because the file may have been filed
                                              // under one when the plain name was taken.
                                              return filed.mAnimatorType == 0 &&
                                                     filed.mAnimatorPath == model->mPath &&
                                                     (filed.mAnimatorID == modelName ||
                                                      IsNumberedCopy(filed.mAnimatorID, modelName));
                                          });
        if (sameFile)
            return;
        // Counts up to the first free number: with "hero" and "hero_1" taken by others, the new
        // animator becomes "hero_2".
        int n = 1;
        while (GetSkeletalAnimatorIndex(modelName + "_" + std::to_string(n)) != -1)
            ++n;
        animator.mAnimatorID = modelName + "_" + std::to_string(n);
    }
    animator.mAnimatorPath = model->mPath;
    mSkeletalAnimators.push_back(std::move(animator));
}

void AnimationSystem::AddStaticSkeletalAnimator(const SkeletalAnimator& animator)
{
    // This overload does not rename on a clash as the one above does; the animator filed first
    // keeps the id.
    if (GetSkeletalAnimatorIndex(animator.mAnimatorID) != -1)
    {
        TV_ENGINE_LOG()->debug(
            "AnimationSystem::AddStaticSkeletalAnimator::SkeletalAnimator (duplicate id found)");
        return;
    }
    mSkeletalAnimators.push_back(animator);
}

int32_t AnimationSystem::GetSkeletalAnimatorIndex(const std::string& animatorId) const
{
    // Compared as zero-terminated text, as the component's fixed string holds it.
    const std::string_view id(animatorId.c_str());
    // The first match wins. No method of this class removes from the list, so an index found here
    // stays valid as more animators are filed.
    for (size_t i = 0; i < mSkeletalAnimators.size(); ++i)
        if (std::string_view(mSkeletalAnimators[i].mAnimatorID.c_str()) == id)
            return static_cast<int32_t>(i);
    return -1;
}

int32_t AnimationSystem::ActivateSkeletalAnimator(const SkeletalAnimationComponent& component)
{
    const int32_t index = GetSkeletalAnimatorIndex(component.mAnimator.ToString());
    if (index == -1)
        return -1;
    const auto free = std::find(mSkeletalSlots.begin(), mSkeletalSlots.end(), -1);
    if (free == mSkeletalSlots.end())
        return -1;
    *free = static_cast<int32_t>(mActiveSkeletalAnimators.size());
    // The named animator is copied and stays untouched as a template. The renderers are
    // initialised on the copy inside the list, so the GL objects belong to this binding alone.
    mActiveSkeletalAnimators.push_back(mSkeletalAnimators[index]);

    SkeletalAnimator& animator = mActiveSkeletalAnimators.back();
    for (SkeletalMeshRenderer& renderer : animator.mModel.mRenderers)
        renderer.Init();
    for (SkeletalMeshRenderer& renderer : animator.mModel.mRenderers)
        renderer.Clear();
    // Poses the copy now, so it has a valid pose if it is drawn before UpdateTimers first runs.
    // With play position 0 and a play list starting with 2, clip 2 is evaluated at time 0. An
    // empty play list or an unknown clip skips the step and the binding still succeeds.
    const int32_t position = animator.mPlayPosition;
    if (position >= 0 && static_cast<size_t>(position) < animator.mPlayList.size())
    {
        const int32_t clip = animator.mPlayList[position];
        if (clip >= 0 && static_cast<size_t>(clip) < animator.mSequences.size())
            animator.mModel.EvaluatePose(animator.mSequences[clip], 0.0f);
    }
    return static_cast<int32_t>(free - mSkeletalSlots.begin());
}

// Checks the slot number, then the table entry, then the entry against the list size. Passing -1
// gives false, which lets callers hand over an unbound component's index directly.
bool AnimationSystem::IsBoundSlot(int32_t slot) const
{
    return slot >= 0 && slot < kSlotCount && mSkeletalSlots[slot] >= 0 &&
           static_cast<size_t>(mSkeletalSlots[slot]) < mActiveSkeletalAnimators.size();
}

void AnimationSystem::DeactivateSkeletalAnimator(int32_t slot)
{
    if (!IsBoundSlot(slot))
        return;
    const int32_t position = mSkeletalSlots[slot];
    for (SkeletalMeshRenderer& renderer : mActiveSkeletalAnimators[position].mModel.mRenderers)
        renderer.Destroy();
    // The last animator fills the gap, so the list stays dense without shifting the others. With
    // slots 0, 1 and 2 at positions 0, 1 and 2, freeing slot 0 moves the animator from position 2
    // to 0 and makes slot 2 point to 0. Its component still holds slot 2 and notices nothing. When
    // the freed one is itself the last, no move is needed.
    const int32_t last = static_cast<int32_t>(mActiveSkeletalAnimators.size()) - 1;
    if (position != last)
    {
        mActiveSkeletalAnimators[position] = std::move(mActiveSkeletalAnimators[last]);
        for (int32_t& entry : mSkeletalSlots)
            if (entry == last)
                entry = position;
    }
    mSkeletalSlots[slot] = -1;
    mActiveSkeletalAnimators.pop_back();
}

// The pointer should not be kept across a deactivation or Clear: the place may then hold another
// animator or none.
SkeletalAnimator* AnimationSystem::GetActiveSkeletalAnimator(int32_t slot)
{
    return IsBoundSlot(slot) ? &mActiveSkeletalAnimators[mSkeletalSlots[slot]] : nullptr;
}

std::vector<AnimatorInfo> AnimationSystem::GetUsedAnimators() const
{
    std::vector<AnimatorInfo> used;
    auto list = ECSWorld::GetInstance().mRegistry.GetComponentList<SkeletalAnimationComponent>();
    for (int slot = 0; slot < list->mCount; ++slot)
    {
        const int32_t instance = list->mData[slot].mInstanceIndex;
        if (instance == -1 || !IsBoundSlot(instance))
            continue;
        const SkeletalAnimator& animator = mActiveSkeletalAnimators[mSkeletalSlots[instance]];
        used.push_back({animator.mAnimatorType, animator.mAnimatorID, animator.mAnimatorPath});
    }
    // std::unique removes only equal neighbours, so the list is sorted first. Two components
    // playing the same animator yield two equal entries, which end up side by side and become one.
    std::sort(used.begin(), used.end());
    used.erase(std::unique(used.begin(), used.end()), used.end());
    return used;
}

} // namespace TolvekEngine
