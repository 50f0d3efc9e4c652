#include "engine/systems/BonePose.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

using TolvekEngine::EvaluateLocalTransform;
using TolvekEngine::PoseVisitor;
using TolvekEngine::WalkPose;

namespace
{

constexpr float kHalfSqrt2 = 0.70710678f;

Quaternion AboutZ(float degrees)
{
    const float half = degrees * 3.14159265f / 360.0f;
    return Quaternion(0.0f, 0.0f, std::sin(half), std::cos(half));
}

float3 Apply(const float4x4& m, float3 p)
{
    return {m.At(0, 0) * p.x + m.At(0, 1) * p.y + m.At(0, 2) * p.z + m.At(0, 3),
            m.At(1, 0) * p.x + m.At(1, 1) * p.y + m.At(1, 2) * p.z + m.At(1, 3),
            m.At(2, 0) * p.x + m.At(2, 1) * p.y + m.At(2, 2) * p.z + m.At(2, 3)};
}

void ExpectPoint(const float3& got, float x, float y, float z)
{
    EXPECT_NEAR(got.x, x, 1e-4f);
    EXPECT_NEAR(got.y, y, 1e-4f);
    EXPECT_NEAR(got.z, z, 1e-4f);
}

float4x4 Translation(float x, float y, float z)
{
    float4x4 m;
    m.mColumns[3] = {x, y, z, 1.0f};
    return m;
}

struct RecordingVisitor : PoseVisitor
{
    void Visit(const std::string& node, const float4x4& global) override
    {
        mOrder.push_back(node);
        mGlobals[node] = global;
    }
    std::vector<std::string> mOrder;
    std::map<std::string, float4x4> mGlobals;
};

// Root (no channel, translated by 1 in x) -> Mid (two keys) -> Tip (one key).
AnimationSequence ThreeNodeChain()
{
    AnimationSequence clip;
    clip.mName = "Bend";
    clip.mDuration = 20.0f;
    clip.mTicksPerSecond = 10.0f;
    clip.mRootNode = "Root";
    clip.mHierarchy["Root"] = {Translation(1, 0, 0), {"Mid"}};
    clip.mHierarchy["Mid"] = {Translation(50, 50, 50), {"Tip"}}; // replaced by the keys
    clip.mHierarchy["Tip"] = {float4x4{}, {}};
    BoneChannel& mid = clip.mBoneChannels["Mid"];
    mid.mKeys.emplace_back(0.0f, float3{0, 2, 0}, Quaternion(), float3{1, 1, 1});
    mid.mKeys.emplace_back(10.0f, float3{0, 4, 0}, AboutZ(90), float3{2, 2, 2});
    BoneChannel& tip = clip.mBoneChannels["Tip"];
    const float half = 3.14159265f / 4.0f;
    tip.mKeys.emplace_back(1.0f, float3{0, 0, 1}, Quaternion(std::sin(half), 0, 0, std::cos(half)),
                           float3{1, 1, 1});
    return clip;
}

} // namespace

TEST(BonePose, ThreeNodeChainGivesTheHandWorkedGlobals)
{
    const AnimationSequence clip = ThreeNodeChain();
    RecordingVisitor visitor;
    // At t = 5 Mid stands halfway: position (0, 3, 0), 45 degrees about z, scale 1.5.
    EXPECT_TRUE(WalkPose(clip, "Root", 5.0f, float4x4{}, visitor));
    EXPECT_EQ(visitor.mOrder, (std::vector<std::string>{"Root", "Mid", "Tip"}));

    ExpectPoint(Apply(visitor.mGlobals["Root"], {0, 0, 0}), 1, 0, 0);
    ExpectPoint(Apply(visitor.mGlobals["Mid"], {0, 0, 0}), 1, 3, 0);
    // Mid's x axis: scaled by 1.5, turned by 45 degrees, moved to (1, 3, 0).
    ExpectPoint(Apply(visitor.mGlobals["Mid"], {1, 0, 0}), 1 + 1.5f * kHalfSqrt2,
                3 + 1.5f * kHalfSqrt2, 0);
    // Tip: (0, 0, 1) in Mid's frame, turned 90 degrees about x.
    ExpectPoint(Apply(visitor.mGlobals["Tip"], {0, 0, 0}), 1, 3, 1.5f);
    ExpectPoint(Apply(visitor.mGlobals["Tip"], {0, 1, 0}), 1, 3, 3);
    ExpectPoint(Apply(visitor.mGlobals["Tip"], {1, 0, 0}), 1 + 1.5f * kHalfSqrt2,
                3 + 1.5f * kHalfSqrt2, 1.5f);

    // The parent applies last.
    RecordingVisitor moved;
    WalkPose(clip, "Root", 5.0f, Translation(0, 0, -10), moved);
    ExpectPoint(Apply(moved.mGlobals["Tip"], {0, 0, 0}), 1, 3, -8.5f);
}

TEST(BonePose, KeyBlendRules)
{
    AnimationSequence clip = ThreeNodeChain();
    BoneChannel& mid = clip.mBoneChannels["Mid"];
    struct Case
    {
        const char* what;
        int currentKey;
        float t;
        float3 origin;
    };
    const Case cases[] = {
        {"first key", 0, 0.0f, {0, 2, 0}},
        {"factor beyond 1 extrapolates", 0, 15.0f, {0, 5, 0}},
        // The last key blends towards the first over the rest of the clip (10 to 20).
        {"last key towards the first", 1, 15.0f, {0, 3, 0}},
        {"a key index past the end reads the last key", 7, 10.0f, {0, 4, 0}},
        {"a negative key index reads the first", -3, 0.0f, {0, 2, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        mid.mCurrentKey = c.currentKey;
        const float4x4 local = EvaluateLocalTransform(clip, "Mid", c.t);
        ExpectPoint(Apply(local, {0, 0, 0}), c.origin.x, c.origin.y, c.origin.z);
    }

    // One key before the end blends with itself: constant whatever the time.
    for (float t : {0.0f, 1.0f, 7.5f, 19.9f})
    {
        const float4x4 tip = EvaluateLocalTransform(clip, "Tip", t);
        ExpectPoint(Apply(tip, {0, 1, 0}), 0, 0, 2);
    }

    // Zero-length spans take the current key instead of dividing by zero.
    AnimationSequence flat = ThreeNodeChain();
    flat.mBoneChannels["Mid"].mKeys[1].mTime = 0.0f;
    const float4x4 same = EvaluateLocalTransform(flat, "Mid", 0.0f);
    ExpectPoint(Apply(same, {0, 0, 0}), 0, 2, 0);
    flat.mDuration = 1.0f; // single key at the clip's duration
    flat.mBoneChannels["Tip"].mKeys[0].mTime = 1.0f;
    const float4x4 atEnd = EvaluateLocalTransform(flat, "Tip", 1.0f);
    ExpectPoint(Apply(atEnd, {0, 0, 0}), 0, 0, 1);
    EXPECT_FALSE(std::isnan(atEnd.At(0, 0)));
}

TEST(BonePose, MissingNodesAreIdentityLeavesAndCyclesEnd)
{
    AnimationSequence clip = ThreeNodeChain();
    clip.mHierarchy["Tip"].mChildren = {"Ghost"};
    clip.mBoneChannels.erase("Tip");
    RecordingVisitor visitor;
    EXPECT_TRUE(WalkPose(clip, "Root", 0.0f, float4x4{}, visitor));
    // Ghost is in no map: identity local transform, no children.
    EXPECT_EQ(visitor.mOrder, (std::vector<std::string>{"Root", "Mid", "Tip", "Ghost"}));
    ExpectPoint(Apply(visitor.mGlobals["Ghost"], {0, 0, 0}), 1, 2, 0);

    // A root that the hierarchy does not have: one visit, nothing below it.
    RecordingVisitor lone;
    EXPECT_TRUE(WalkPose(clip, "Nowhere", 0.0f, float4x4{}, lone));
    EXPECT_EQ(lone.mOrder, std::vector<std::string>{"Nowhere"});

    // Tip -> Root closes a cycle; a self-loop on Mid too. Each node is visited once.
    clip.mHierarchy["Tip"].mChildren = {"Root"};
    clip.mHierarchy["Mid"].mChildren = {"Mid", "Tip"};
    RecordingVisitor cyclic;
    EXPECT_FALSE(WalkPose(clip, "Root", 0.0f, float4x4{}, cyclic));
    EXPECT_EQ(cyclic.mOrder, (std::vector<std::string>{"Root", "Mid", "Tip"}));

    // A long cycle ends as well, without recursion that grows with it.
    AnimationSequence ring;
    const auto name = [](int i) { return std::string("N").append(std::to_string(i)); };
    for (int i = 0; i < 20000; ++i)
        ring.mHierarchy[name(i)] = {float4x4{}, {name((i + 1) % 20000)}};
    RecordingVisitor around;
    EXPECT_FALSE(WalkPose(ring, "N0", 0.0f, float4x4{}, around));
    EXPECT_EQ(around.mOrder.size(), 20000u);
}
