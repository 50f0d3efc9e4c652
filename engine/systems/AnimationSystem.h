#pragma once

#include "engine/core/Singleton.h"
#include "engine/graphics/assets/AssetsLoader.h"
#include "engine/systems/AnimatorData.h"
#include "engine/systems/FrameAnimation.h"
#include "engine/systems/SkeletalAnimator.h"
#include "engine/systems/SkeletalModel.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct SkeletalAnimationComponent;

namespace TolvekEngine
{

class Material;
class Shader;

// Binds animation components to playing animations, advances them and draws them for the
// render passes. Components keep a slot of one of the two slot tables; a slot names an entry
// of the active list of its kind and stays valid while that list is compacted.
class AnimationSystem : public Singleton<AnimationSystem>
{
public:
    static constexpr int kSlotCount = 400;

    // Start-up: installs the asset loader's skeletal-model and animator loaders.
    void Init();

    // Every frame: binds unbound (or edited) components and uploads the bound skeletal models'
    // world matrices.
    void Update();
    // While the game runs: advances the frame animations and the visible skeletal animators by
    // the frame time.
    void UpdateTimers();
    // A render pass: every visible frame animation whose material uses the pass's program (the
    // shadow programs draw all), then every visible skinned model with its bones; the caller
    // has made the program current.
    void Draw(const Shader& shader);
    // Scene clear: every active animation and animator goes and every slot is free again; the
    // templates, skeletal models and named animators stay.
    void Clear();
    // Culling: every animation component invisible, until the frustum test shows it again.
    void ResetVisibility();

    // A copy of the first frame-animation template of that name in a free slot; the slot, or
    // -1 when no template has the name or every slot is taken.
    int32_t InstantiateAnimation(const std::string& name);
    // Files a frame-animation template with the models it shows; false (nothing filed) for a
    // template without frames, with durations and model indices of different lengths, a model
    // set over its capacity or a name already filed.
    bool AddFrameAnimation(FrameAnimation animation, const FrameModelSet& models);

    // Files a copy of the model unless one of that name is filed.
    void AddSkeletalModel(const SkeletalModel& model);
    // Files a named animator made from the skeletal model of that name, playing its clips in a
    // loop. An id already taken gets the lowest free "name_n", unless the animator filed under
    // the name (or a numbered copy) was made from the same model file: then nothing is filed.
    void AddStaticSkeletalAnimator(const std::string& modelName);
    // Files a copy of a ready animator unless one with the same id is filed.
    void AddStaticSkeletalAnimator(const SkeletalAnimator& animator);
    // Index of the named animator with that id, -1 when none.
    int32_t GetSkeletalAnimatorIndex(const std::string& animatorId) const;
    // Binds a private copy of the component's named animator (GL objects of its own, posed at
    // time 0) to a free slot; the slot, or -1 when the animator is unknown or no slot is free.
    int32_t ActivateSkeletalAnimator(const SkeletalAnimationComponent& component);
    // Frees the slot and the GL objects of its animator; a free or unknown slot does nothing.
    void DeactivateSkeletalAnimator(int32_t slot);
    // The animator bound to the slot; null for a free or unknown slot.
    SkeletalAnimator* GetActiveSkeletalAnimator(int32_t slot);
    // One entry per distinct animator that a bound skeletal component plays, sorted.
    std::vector<AnimatorInfo> GetUsedAnimators() const;

    std::vector<FrameModelSet> mFrameModelSets;
    std::vector<FrameAnimation> mFrameAnimations;
    std::vector<FrameAnimation> mActiveFrameAnimations;
    std::array<int32_t, kSlotCount> mFrameSlots;
    std::vector<SkeletalModel> mSkeletalModels;
    std::vector<SkeletalAnimator> mSkeletalAnimators;
    std::vector<SkeletalAnimator> mActiveSkeletalAnimators;
    std::array<int32_t, kSlotCount> mSkeletalSlots;

private:
    friend class Singleton<AnimationSystem>;
    AnimationSystem();
    ~AnimationSystem() override = default;

    // The asset loader's requests: a skeletal model file with the animator made from it, and
    // an animator file's content with the model it names.
    static void LoadSkeletalModelRequest(const AssetRequest& request);
    static void LoadAnimatorRequest(AnimatorLoadRequest& request);
    // The material of a component's index: slot 0 for -1 or a free slot.
    static Material* DrawMaterial(int32_t materialIndex);
    // Whether the slot names an active animator.
    bool IsBoundSlot(int32_t slot) const;
};

} // namespace TolvekEngine
