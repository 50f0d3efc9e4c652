/*
 * Turns a clip's key frames into node transforms at a given time. PlanPose resolves the hierarchy
 * once into a flat list of steps with parents ahead of their children; EvaluatePlan then fills the
 * global transforms in one forward pass, and WalkPose does both and hands the results to a
 * visitor. The current key of a channel is only read here, so playback has to advance it before a
 * pose is evaluated.
 */
#include "engine/systems/BonePose.h"

#include <algorithm>
#include <unordered_set>
#include <vector>

namespace TolvekEngine
{

namespace
{

// The factor is not limited, so a value outside 0 to 1 extends the line beyond a or b.
float3 Lerp(const float3& a, const float3& b, float f)
{
    return {a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f, a.z + (b.z - a.z) * f};
}

// Needs at least one key, since the clamp below has no valid range for an empty list; the callers
// test for that first.
float4x4 KeyBlend(const BoneChannel& channel, float duration, float t)
{
    const int n = static_cast<int>(channel.mKeys.size());
    // The index comes from files and playback alike; one outside the keys reads the nearest.
    const int i = std::clamp(channel.mCurrentKey, 0, n - 1);
    float t0;
    float t1;
    int next;
    // The last key wraps to the first: with a duration of 100 and the last key at 80, t = 90 is
    // halfway back to key 0. A single key blends with itself and so holds its pose.
    if (n == 1 || i == n - 1)
    {
        t0 = channel.mKeys[n - 1].mTime;
        t1 = duration;
        next = 0;
    }
    else
    {
        t0 = channel.mKeys[i].mTime;
        t1 = channel.mKeys[i + 1].mTime;
        next = i + 1;
    }
    // Keys at 10 and 20 give 0.5 at t = 15. Two keys at the same time would divide by zero, so the
    // current one is used.
    const float f = t1 != t0 ? (t - t0) / (t1 - t0) : 0.0f;
    const BoneKey& a = channel.mKeys[i];
    const BoneKey& b = channel.mKeys[next];

    const float3 position = Lerp(a.mPosition, b.mPosition, f);
    const float3 scale = Lerp(a.mScale, b.mScale, f);
    float4x4 local;
    Quaternion::Slerp(a.mRotation, b.mRotation, f).ToMatrix(local);
    // T x R x S: scale the rotation's columns, then put the translation in the last column.
    for (int r = 0; r < 3; ++r)
    {
        local.mColumns[0][r] *= scale.x;
        local.mColumns[1][r] *= scale.y;
        local.mColumns[2][r] *= scale.z;
    }
    local.mColumns[3] = {position.x, position.y, position.z, 1.0f};
    return local;
}

// Keys win over the hierarchy transform, the same order as in EvaluateLocalTransform.
float4x4 LocalTransform(const PoseStep& step, float duration, float t)
{
    if (step.mChannel)
        return KeyBlend(*step.mChannel, duration, t);
    return step.mRest ? *step.mRest : float4x4{};
}

} // namespace

float4x4 EvaluateLocalTransform(const AnimationSequence& clip, const std::string& node, float t)
{
    const auto channel = clip.mBoneChannels.find(node);
    if (channel != clip.mBoneChannels.end() && !channel->second.mKeys.empty())
        return KeyBlend(channel->second, clip.mDuration, t);
    const auto entry = clip.mHierarchy.find(node);
    return entry != clip.mHierarchy.end() ? entry->second.mTransform : float4x4{};
}

// The first step keeps a pointer to the caller's node string, so that string must outlive the plan
// just as the clip must.
PosePlan PlanPose(const AnimationSequence& clip, const std::string& node)
{
    struct Pending
    {
        const std::string* mName;
        int32_t mParent;
    };
    PosePlan plan;
    std::vector<Pending> pending{{&node, -1}};
    // Keyed by the address of the hierarchy entry, so a name without an entry is not tracked; it
    // gets a step but has no children to follow.
    std::unordered_set<const HierarchyNode*> visited;
    while (!pending.empty())
    {
        const Pending current = pending.back();
        pending.pop_back();
        const auto entry = clip.mHierarchy.find(*current.mName);
        const HierarchyNode* hierarchy = entry != clip.mHierarchy.end() ? &entry->second : nullptr;
        if (hierarchy && !visited.insert(hierarchy).second)
        {
            // A child shared by two parents lands here as well as a cycle; it keeps the parent
            // that reached it first.
            plan.mWhole = false;
            continue;
        }
        PoseStep step;
        step.mParent = current.mParent;
        step.mName = current.mName;
        step.mRest = hierarchy ? &hierarchy->mTransform : nullptr;
        const auto channel = clip.mBoneChannels.find(*current.mName);
        if (channel != clip.mBoneChannels.end() && !channel->second.mKeys.empty())
            step.mChannel = &channel->second;
        // A parent's index is smaller than its children's. A with children B and C, and D under B,
        // gives A, B, D, C with parents -1, 0, 1, 0.
        const auto index = static_cast<int32_t>(plan.mSteps.size());
        plan.mSteps.push_back(step);
        if (!hierarchy)
            continue;
        // Last child first onto the stack, so the children are visited in order.
        for (auto child = hierarchy->mChildren.rbegin(); child != hierarchy->mChildren.rend();
             ++child)
            pending.push_back({&*child, index});
    }
    return plan;
}

void EvaluatePlan(const PosePlan& plan, float duration, float t, const float4x4& parent,
                  std::vector<float4x4>& globals)
{
    // Sized before the loop so that the reference to the parent's matrix stays valid while later
    // entries are written.
    globals.resize(plan.mSteps.size());
    const size_t count = plan.mSteps.size();
    for (size_t i = 0; i < count; ++i)
    {
        // Every animator plays its own copy of its clips, spread over the heap: ask for the
        // keys of the next steps before they are needed.
        if (i + 1 < count && plan.mSteps[i + 1].mChannel)
            __builtin_prefetch(plan.mSteps[i + 1].mChannel->mKeys.data());
        // Two steps ahead only the channel itself is fetched; the next round reads its key pointer
        // to fetch the keys.
        if (i + 2 < count && plan.mSteps[i + 2].mChannel)
            __builtin_prefetch(plan.mSteps[i + 2].mChannel);
        const PoseStep& step = plan.mSteps[i];
        // The parent's global is already computed, because its step comes earlier in the plan.
        const float4x4& above = step.mParent < 0 ? parent : globals[step.mParent];
        globals[i] = above * LocalTransform(step, duration, t);
    }
}

// All globals are ready before the first Visit. The names point into the clip, so a visitor must
// not remove its entries.
bool WalkPose(const AnimationSequence& clip, const std::string& node, float t,
              const float4x4& parent, PoseVisitor& visitor)
{
    const PosePlan plan = PlanPose(clip, node);
    std::vector<float4x4> globals;
    EvaluatePlan(plan, clip.mDuration, t, parent, globals);
    for (size_t i = 0; i < plan.mSteps.size(); ++i)
        visitor.Visit(*plan.mSteps[i].mName, globals[i]);
    return plan.mWhole;
}

} // namespace TolvekEngine
