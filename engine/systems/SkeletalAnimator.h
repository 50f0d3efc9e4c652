#pragma once

// Plays keyframed clips on a private copy of a skinned model: which clip, at what time, playing
// or stopped. Each update evaluates the current clip into the model's bone matrices.

#include "engine/systems/AnimatorData.h"
#include "engine/systems/SkeletalModel.h"

#include <cstdint>
#include <string>
#include <vector>

namespace TolvekEngine
{

class SkeletalAnimator
{
public:
    // An animator read from an animator file (type 1): loads the model from a ".sa" file, or
    // imports any other source with a warning, then plays the clips. False when the model
    // could not be read (the animator then has no model to draw).
    bool Load(const std::string& id, const std::string& modelPath,
              const std::vector<AnimationSequence>& clips, bool looping);
    // The clips to play, in order: the play list becomes 0 to n-1. No clips stop the animator.
    void SetAnimations(const std::vector<AnimationSequence>& clips);
    // One frame: poses the model at the current time, moves the channels' keys on, ends and
    // restarts clips, and advances the time by the frame's ticks. Nothing while stopped.
    void Update();
    // The play-list position of the first clip of that name, -1 when none.
    int32_t GetSequenceIndex(const std::string& name) const;
    // Switches to play-list position n, keeping the time; false (nothing changed) for a
    // position outside the clips.
    bool SelectSequence(int32_t n);

    SkeletalModel mModel;
    int32_t mPlayPosition = 0;
    float mTime = 0.0f;
    bool mIsPlaying = true;
    bool mPlayNext = false;
    std::vector<int32_t> mPlayList;
    std::vector<AnimationSequence> mSequences;
    bool mIsLooping = true;
    int32_t mAnimatorType = 0; // 0: made from a skeletal model file, 1: read from an animator file
    std::string mAnimatorID;
    std::string mAnimatorPath;

private:
    // The clip at the play position, or null (with a warning, and the animator stopped) when the
    // position or its play-list entry lies outside the clips.
    AnimationSequence* CurrentClip();
};

} // namespace TolvekEngine
