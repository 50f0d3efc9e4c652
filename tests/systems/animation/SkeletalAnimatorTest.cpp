#include "tests/systems/animation/AnimationFixtures.h"

#include "engine/systems/SkeletalAnimator.h"
#include "tests/support/EngineLogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace AnimationFixtures;

namespace
{

// 60 ticks per second: one tick per fixed frame (exactly 1.0 in float).
SkeletalAnimator ChainAnimator(std::vector<AnimationSequence> clips, bool looping = true)
{
    SkeletalAnimator animator;
    animator.mModel = ChainModel("Chain", "Chain.sa", clips);
    animator.mAnimatorID = "Chain";
    animator.SetAnimations(clips);
    animator.mIsLooping = looping;
    return animator;
}

class SkeletalAnimatorTest : public ::testing::Test
{
protected:
    void SetUp() override { UseFixedFrames(); }
    TolvekTest::EngineLogCapture log;
};

} // namespace

TEST_F(SkeletalAnimatorTest, DefaultsAndPlayList)
{
    SkeletalAnimator fresh;
    EXPECT_EQ(fresh.mPlayPosition, 0);
    EXPECT_EQ(fresh.mTime, 0.0f);
    EXPECT_TRUE(fresh.mIsPlaying);
    EXPECT_FALSE(fresh.mPlayNext);
    EXPECT_TRUE(fresh.mIsLooping);
    EXPECT_EQ(fresh.mAnimatorType, 0);

    const auto walk = ChainClip("Walk", 10, 60, {{0, 0}});
    const auto idle = ChainClip("Idle", 10, 60, {{0, 0}});
    SkeletalAnimator animator = ChainAnimator({walk, idle});
    // The loader sets one animator's clips twice; the play list stays 0 to n-1.
    animator.SetAnimations({walk, idle});
    EXPECT_EQ(animator.mPlayList, (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(animator.GetSequenceIndex("Idle"), 1);
    EXPECT_EQ(animator.GetSequenceIndex("Walk"), 0);
    EXPECT_EQ(animator.GetSequenceIndex("Run"), -1);

    animator.SetAnimations({});
    EXPECT_FALSE(animator.mIsPlaying);
    EXPECT_TRUE(animator.mPlayList.empty());
}

TEST_F(SkeletalAnimatorTest, KeysCatchUpOnePerUpdateWhileTheFactorExtrapolates)
{
    // Mid's x: 0 at tick 0, 1 at 0.5, 2 at 1.0, 2 at 1.5, 2 at 8.
    SkeletalAnimator animator = ChainAnimator(
        {ChainClip("Walk", 10, 60, {{0, 0}, {0.5f, 1}, {1.0f, 2}, {1.5f, 2}, {8, 2}})});
    auto& mid = animator.mSequences[0].mBoneChannels["Mid"];
    struct Step
    {
        int keyBefore;
        float midX;
        int keyAfter;
    };
    // Update n poses at t = (n - 1) ticks with the key index before it moves.
    const Step steps[] = {
        {0, 0.0f, 0}, // t 0
        {0, 2.0f, 1}, // t 1: factor 2 on the span 0 to 0.5
        {1, 4.0f, 2}, // t 2: factor 3 on the span 0.5 to 1
        {2, 2.0f, 3}, // t 3: flat from here
        {3, 2.0f, 3}, // t 4: key 4 lies at 8
    };
    for (size_t n = 0; n < std::size(steps); ++n)
    {
        SCOPED_TRACE(n + 1);
        EXPECT_EQ(mid.mCurrentKey, steps[n].keyBefore);
        animator.Update();
        EXPECT_NEAR(MidX(animator.mModel), steps[n].midX, 1e-4f);
        EXPECT_EQ(mid.mCurrentKey, steps[n].keyAfter);
    }
    EXPECT_NEAR(animator.mTime, 5.0f, 1e-4f);
}

TEST_F(SkeletalAnimatorTest, TheClipEndsOnlyOnceTheTimePassesItsDuration)
{
    SkeletalAnimator animator = ChainAnimator({ChainClip("Walk", 10, 60, {{0, 0}, {5, 5}})});
    auto& mid = animator.mSequences[0].mBoneChannels["Mid"];
    mid.mCurrentKey = 1;
    animator.mTime = 10.0f;
    animator.Update();
    // Equal is not past: the clip goes on and the key stays.
    EXPECT_EQ(mid.mCurrentKey, 1);
    EXPECT_GT(animator.mTime, 10.0f);
    animator.Update();
    // Ended: keys back to 0, time restarted and advanced by one step, still playing (looping).
    EXPECT_EQ(mid.mCurrentKey, 0);
    EXPECT_NEAR(animator.mTime, 1.0f, 1e-4f);
    EXPECT_TRUE(animator.mIsPlaying);
    EXPECT_NEAR(MidX(animator.mModel), 0.0f, 1e-5f); // the time-0 pose
}

TEST_F(SkeletalAnimatorTest, LoopingRepeatsAndANonLoopingClipStopsOnItsTimeZeroPose)
{
    const auto clip = ChainClip("Wave", 3, 60, {{0, 4}, {1.5f, 7}});
    SkeletalAnimator looping = ChainAnimator({clip}, true);
    SkeletalAnimator once = ChainAnimator({clip}, false);
    std::vector<float> loopX;
    for (int i = 0; i < 12; ++i)
    {
        looping.Update();
        once.Update();
        loopX.push_back(MidX(looping.mModel));
    }
    EXPECT_TRUE(looping.mIsPlaying);
    // Ticks 0, 1, 2, 3 (= the duration, not yet the end), then the end shows the time-0 pose
    // and the clip goes on from one step: ticks 1, 2, 3, end, and so on.
    EXPECT_NEAR(loopX[0], 4.0f, 1e-4f);
    EXPECT_NEAR(loopX[4], 4.0f, 1e-4f);
    for (int i = 1; i + 4 < 12; ++i)
        EXPECT_NEAR(loopX[i], loopX[i + 4], 1e-4f) << i;
    EXPECT_FALSE(once.mIsPlaying);
    EXPECT_EQ(once.mPlayPosition, 0);
    EXPECT_NEAR(MidX(once.mModel), 4.0f, 1e-5f);
    const float held = once.mTime;
    once.Update();
    EXPECT_EQ(once.mTime, held);
}

TEST_F(SkeletalAnimatorTest, SelectSequence)
{
    SkeletalAnimator animator = ChainAnimator(
        {ChainClip("Walk", 10, 60, {{0, 0}, {5, 5}}), ChainClip("Idle", 4, 60, {{0, 1}})});
    auto& walkKey = animator.mSequences[0].mBoneChannels["Mid"].mCurrentKey;
    walkKey = 1;
    animator.mTime = 6.0f;

    EXPECT_TRUE(animator.SelectSequence(0)); // the current one: nothing is reset
    EXPECT_EQ(walkKey, 1);
    EXPECT_FALSE(animator.SelectSequence(2));
    EXPECT_FALSE(animator.SelectSequence(-1));
    EXPECT_EQ(animator.mPlayPosition, 0);

    EXPECT_TRUE(animator.SelectSequence(1));
    EXPECT_EQ(animator.mPlayPosition, 1);
    EXPECT_EQ(walkKey, 0);
    EXPECT_EQ(animator.mTime, 6.0f); // kept; reduced by the new clip's duration when played
    animator.Update();
    EXPECT_NEAR(MidX(animator.mModel), 1.0f, 1e-5f);
}

TEST_F(SkeletalAnimatorTest, BrokenClipsGiveNoNaNAndBadPositionsStop)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        const char* what;
        float duration;
        float ticksPerSecond;
    };
    const Case cases[] = {
        {"zero duration", 0.0f, 60.0f},
        {"negative duration", -3.0f, 60.0f},
        {"NaN duration", nan, 60.0f},
        {"infinite ticks per second", 10.0f, std::numeric_limits<float>::infinity()},
        {"NaN ticks per second", 10.0f, nan},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        SkeletalAnimator animator =
            ChainAnimator({ChainClip("Odd", c.duration, c.ticksPerSecond, {{0, 3}, {2, 5}})});
        for (int i = 0; i < 4; ++i)
        {
            animator.Update();
            const float x = MidX(animator.mModel);
            EXPECT_TRUE(std::isfinite(x));
            EXPECT_TRUE(std::isfinite(animator.mTime));
        }
    }

    SkeletalAnimator animator = ChainAnimator({ChainClip("Walk", 10, 60, {{0, 0}})});
    animator.mPlayPosition = 3;
    animator.Update();
    EXPECT_FALSE(animator.mIsPlaying);
    EXPECT_TRUE(log.Contains("SkeletalAnimator::Update (PLAY POSITION OUT OF RANGE)"));

    SkeletalAnimator badEntry = ChainAnimator({ChainClip("Walk", 10, 60, {{0, 0}})});
    badEntry.mPlayList = {7};
    badEntry.Update();
    EXPECT_FALSE(badEntry.mIsPlaying);
}

TEST_F(SkeletalAnimatorTest, LoadReadsSaFilesAndImportsEverythingElseWithAWarning)
{
    struct Case
    {
        const char* path;
        bool external;
    };
    const Case cases[] = {
        {"Assets\\GameAssets\\Animations\\Missing.sa", false},
        {"Assets\\GameAssets\\Animations\\Missing.SA", true},
        {"Assets\\GameAssets\\Animations\\Missing.fbx", true},
        {"NoExtension", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.path);
        log.Clear();
        SkeletalAnimator animator;
        // None of the models exists: every load reports that its model was not read.
        EXPECT_FALSE(animator.Load("Walker", c.path, {ChainClip("Walk", 10, 60, {{0, 0}})}, false));
        EXPECT_EQ(animator.mAnimatorType, 1);
        EXPECT_EQ(animator.mAnimatorID, "Walker");
        EXPECT_FALSE(animator.mIsLooping);
        EXPECT_EQ(animator.mPlayList, std::vector<int32_t>{0});
        EXPECT_EQ(
            log.Contains("USING EXTERNAL ASSETS, PLEASE CONVERT TO ENGINE'S FILE FORMAT (.sa)"),
            c.external);
        EXPECT_TRUE(animator.mModel.mRenderers.empty());
    }
}
