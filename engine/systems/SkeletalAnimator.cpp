/*
 * Turns the frame time into a position within the current clip and has the model pose itself
 * there. The play position picks an entry of the play list, and that entry indexes the clips, so
 * both steps are range-checked before a clip is used. Update poses first and advances the time
 * last, so a clip's first frame shows time 0. The model caches poses by clip address, which is why
 * replacing the clips must also clear that cache.
 */
#include "engine/systems/SkeletalAnimator.h"

#include "engine/core/Logger.h"
#include "engine/core/TimeSystem.h"
#include "engine/graphics/assets/SkeletalModelFile.h"

#include <cmath>

namespace TolvekEngine
{

namespace
{

// Update only ever moves keys forward, so a clip that restarts or is switched away from has to be
// rewound here.
void ResetChannels(AnimationSequence& clip)
{
    for (auto& [node, channel] : clip.mBoneChannels)
        channel.mCurrentKey = 0;
}

bool HasUsableDuration(const AnimationSequence& clip)
{
    return std::isfinite(clip.mDuration) && clip.mDuration > 0.0f;
}

} // namespace

bool SkeletalAnimator::Load(const std::string& id, const std::string& modelPath,
                            const std::vector<AnimationSequence>& clips, bool looping)
{
    mAnimatorType = 1;
    mAnimatorID = id;
    // The text after the last dot decides the loader, case-sensitively: "hero.sa" gives "sa". A
    // path without a dot is compared whole.
    const size_t dot = modelPath.rfind('.');
    const std::string extension = dot == std::string::npos ? modelPath : modelPath.substr(dot + 1);
    bool read = false;
    if (extension == "sa")
        read = AssetHelper::LoadSkeletalModel(modelPath, mModel);
    else
    {
        TV_ENGINE_LOG()->warn(
            "USING EXTERNAL ASSETS, PLEASE CONVERT TO ENGINE'S FILE FORMAT (.sa)");
        read = mModel.BuildFromFile(id, modelPath);
    }
    // The clips are installed even when the model could not be read; only the return value tells
    // the caller.
    SetAnimations(clips);
    mIsLooping = looping;
    return read;
}

void SkeletalAnimator::SetAnimations(const std::vector<AnimationSequence>& clips)
{
    // Cached poses are found by clip address and point into the clips, so they must go before the
    // assignment reuses or frees that storage.
    mModel.ForgetPoses();
    mSequences = clips;
    if (mSequences.empty())
        mIsPlaying = false;
    // Replaced, not appended to: the loader sets the clips of one animator twice.
    mPlayList.clear();
    for (size_t i = 0; i < mSequences.size(); ++i)
        mPlayList.push_back(static_cast<int32_t>(i));
}

AnimationSequence* SkeletalAnimator::CurrentClip()
{
    if (mPlayPosition >= 0 && static_cast<size_t>(mPlayPosition) < mPlayList.size())
    {
        const int32_t clip = mPlayList[mPlayPosition];
        if (clip >= 0 && static_cast<size_t>(clip) < mSequences.size())
            return &mSequences[clip];
    }
    TV_ENGINE_LOG()->warn("SkeletalAnimator::Update (PLAY POSITION OUT OF RANGE): animator "
                          "\"{0}\" stopped at position {1}",
                          mAnimatorID, mPlayPosition);
    // Stopping here also keeps the warning from repeating every frame.
    mIsPlaying = false;
    return nullptr;
}

void SkeletalAnimator::Update()
{
    if (!mIsPlaying)
        return;
    AnimationSequence* clip = CurrentClip();
    if (!clip)
        return;
    // A non-finite rate would turn mTime into NaN for good; zero merely holds the pose.
    const float ticksPerSecond =
        std::isfinite(clip->mTicksPerSecond) ? clip->mTicksPerSecond : 0.0f;
    const auto& timings = TimeSystem::GetInstance().mTimings;
    const auto frame = timings.find(0);
    // Nanoseconds to seconds: 20,000,000 becomes 0.02 s, which at 25 ticks per second is a step of
    // 0.5 ticks. Without an entry the time stands still.
    const float seconds = frame != timings.end() ? static_cast<float>(frame->second * 1e-9) : 0.0f;
    const float step = seconds * ticksPerSecond;

    // A clip without a usable duration stays on its time-0 pose instead of taking a remainder
    // by zero.
    const float t = HasUsableDuration(*clip) ? std::fmod(mTime, clip->mDuration) : 0.0f;
    mModel.EvaluatePose(*clip, t);

    for (auto& [node, channel] : clip->mBoneChannels)
    {
        // Each channel moves at most one key per update: with keys at 0, 10 and 20 and t at 25,
        // key 0 needs two updates to reach key 2.
        const size_t next = static_cast<size_t>(channel.mCurrentKey) + 1;
        if (channel.mCurrentKey >= 0 && next < channel.mKeys.size() &&
            t > channel.mKeys[next].mTime)
            ++channel.mCurrentKey;
    }

    if (mTime > clip->mDuration)
    {
        ResetChannels(*clip);
        // The position wraps: with three clips, 2 becomes (2 + 1) % 3 = 0, and arriving at 0 is
        // what ends a non-looping animator.
        if (mPlayNext && !mPlayList.empty())
            mPlayPosition = (mPlayPosition + 1) % static_cast<int32_t>(mPlayList.size());
        mTime = 0.0f;
        if (mPlayPosition == 0 && !mIsLooping)
            mIsPlaying = false;
        // Looked up again because the position may have changed. This replaces the pose made
        // above, so a stopped animator rests at time 0.
        if (AnimationSequence* now = CurrentClip())
            mModel.EvaluatePose(*now, 0.0f);
    }
    mTime += step;
}

int32_t SkeletalAnimator::GetSequenceIndex(const std::string& name) const
{
    for (size_t clip = 0; clip < mSequences.size(); ++clip)
    {
        if (mSequences[clip].mName != name)
            continue;
        for (size_t position = 0; position < mPlayList.size(); ++position)
            if (mPlayList[position] == static_cast<int32_t>(clip))
                return static_cast<int32_t>(position);
        // The first clip with the name decides, even if a later one shares it and is listed.
        return -1;
    }
    return -1;
}

bool SkeletalAnimator::SelectSequence(int32_t n)
{
    if (n == mPlayPosition)
        return true;
    if (n < 0 || static_cast<size_t>(n) >= mSequences.size())
        return false;
    if (mPlayPosition >= 0 && static_cast<size_t>(mPlayPosition) < mPlayList.size())
    {
        const int32_t current = mPlayList[mPlayPosition];
        if (current >= 0 && static_cast<size_t>(current) < mSequences.size())
            ResetChannels(mSequences[current]);
    }
    // Compares n with clip indices but stores it as a position; the two agree because
    // SetAnimations fills the list with 0 to n-1.
    for (const int32_t clip : mPlayList)
    {
        if (clip == n)
        {
            mPlayPosition = n;
            return true;
        }
    }
    return false;
}

} // namespace TolvekEngine
