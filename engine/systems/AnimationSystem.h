#pragma once

#include "engine/core/Singleton.h"
#include "engine/systems/AnimatorData.h"

#include <string>
#include <vector>

namespace TolvekEngine
{

// A skeletal animator as the animation system keeps it: what animator and prefab files
// describe, plus the skinned model it plays on.
struct SkeletalAnimator
{
    int32_t mAnimatorType = 0; // 0: made from a skeletal model file, 1: read from an animator file
    std::string mAnimatorId;
    std::string mFilePath;
    bool mLooping = false;
    std::string mModelName;
    std::string mModelPath;
    std::vector<AnimationSequence> mSequences;
};

// Skeletal and frame animation. Its per-frame work needs the animators the asset layer loads;
// until then it keeps the named animators it is given and the model matrices up to date.
class AnimationSystem : public Singleton<AnimationSystem>
{
public:
    // Every frame: rebuilds the model matrix of transforms whose dirty flag is set.
    void Update();
    // In every playing, unpaused frame.
    void UpdateTimers();
    void Draw();
    // Scene clear: the active animations and animators go.
    void Clear();

    // One entry per distinct animator that a skeletal animation component uses, sorted.
    std::vector<AnimatorInfo> GetUsedAnimators() const;
    // Index of the named animator with that id, -1 when none.
    int GetSkeletalAnimatorIndex(const std::string& animatorId) const;
    // Files a ready animator unless one with the same id is there.
    void AddStaticSkeletalAnimator(const SkeletalAnimator& animator);

    std::vector<SkeletalAnimator> mSkeletalAnimators;
    std::vector<int> mActiveAnimators;

private:
    friend class Singleton<AnimationSystem>;
    AnimationSystem() = default;
    ~AnimationSystem() override = default;
};

} // namespace TolvekEngine
