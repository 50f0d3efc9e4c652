#pragma once

// Evaluating a clip down its node hierarchy: the local transform of each node at a time, and the
// walk that turns local transforms into global ones. Skinned meshes use the walk to fill their
// bone matrices.

#include "engine/core/math/MathTypes.h"
#include "engine/systems/AnimatorData.h"

#include <cstdint>
#include <string>
#include <vector>

namespace TolvekEngine
{

// The node's local transform at time t (ticks): translation x rotation x scale blended between
// the channel's current key and the next one, or, when the clip has no keys for the node, the
// node's hierarchy transform (identity when the hierarchy lacks it too). The last key blends
// towards the first over the rest of the clip. The factor is not clamped; a span of zero
// length takes the current key.
float4x4 EvaluateLocalTransform(const AnimationSequence& clip, const std::string& node, float t);

// One node of a resolved walk: its parent's step (-1 for the first), its name, its channel (null
// without keys) and its hierarchy transform (null when the hierarchy lacks the node).
struct PoseStep
{
    int32_t mParent = -1;
    const std::string* mName = nullptr;
    const BoneChannel* mChannel = nullptr;
    const float4x4* mRest = nullptr;
};

// The walk of a clip's hierarchy from one node, resolved once: the nodes depth first with
// children in order, each hierarchy node at most once. It points into the clip, which must
// keep its entries while the plan is used.
struct PosePlan
{
    std::vector<PoseStep> mSteps;
    // False when an entry leading back to a node already reached (a cycle) was cut.
    bool mWhole = true;
};

PosePlan PlanPose(const AnimationSequence& clip, const std::string& node);

// The global transform of every step of the plan at time t, global = parent x local.
void EvaluatePlan(const PosePlan& plan, float duration, float t, const float4x4& parent,
                  std::vector<float4x4>& globals);

// Receives each node the walk reaches with its global transform.
class PoseVisitor
{
public:
    virtual ~PoseVisitor() = default;
    virtual void Visit(const std::string& node, const float4x4& global) = 0;
};

// Walks the clip's hierarchy from node, depth first with children in order, with global =
// parent x local. Each hierarchy node is visited at most once and the walk keeps its own stack,
// so a cyclic (or shared) entry ends without growing with it. Returns false when such an entry
// was cut.
bool WalkPose(const AnimationSequence& clip, const std::string& node, float t,
              const float4x4& parent, PoseVisitor& visitor);

} // namespace TolvekEngine
