// FlockingSystem::Update with 300 steered members in a 30 x 30 area (goal: at most 2 ms, and
// within 2 times the plain loop), next to a plain loop over packed arrays that makes the same
// neighbour lists and the same steering terms. At the end the program prints the ratio.

#include "engine/core/Logger.h"
#include "engine/core/Random.h"
#include "engine/core/components/Components.h"
#include "engine/core/ecs/ComponentRegistration.h"
#include "engine/core/ecs/ECSWorld.h"
#include "engine/systems/FlockingSystem.h"
#include "engine/systems/PhysicsSystem.h"

#include "bench/RatioReporter.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

using namespace TolvekEngine;

namespace
{

constexpr int kMembers = 300;
constexpr float kArea = 30.0f;

// The cast precedes the division, so the fraction is kept: a draw of half kRandMax gives 15.
float Coordinate()
{
    return static_cast<float>(Rand()) / kRandMax * kArea;
}

// Index i means the same member in both vectors. The target sits in the middle of the area.
struct Layout
{
    std::vector<float3> mPositions;
    std::vector<int> mStates;
    float3 mTarget{15.0f, 0.0f, 15.0f};
};

// Made once from a fixed seed, so both benchmarks steer the same members from the same places in
// every run.
const Layout& TheLayout()
{
    static const Layout layout = []
    {
        Layout l;
        SeedRand(3);
        for (int i = 0; i < kMembers; ++i)
        {
            // Separate statements fix the order of the draws, x and then z. Swapping them would
            // give another layout for the same seed.
            const float x = Coordinate();
            const float z = Coordinate();
            l.mPositions.push_back(float3{x, 0.0f, z});
            // Alternates 0 and 1, so 150 members take the plain loop's extra steering branch and
            // 150 don't.
            l.mStates.push_back(i % 2);
        }
        return l;
    }();
    return layout;
}

// The flag makes repeated entries into the benchmark reuse the first world instead of adding
// another 300 members. Components are registered before any is added, and physics is started
// before any body is created.
void BuildWorld()
{
    static bool built = false;
    if (built)
        return;
    built = true;
    RegisterComponents();
    PhysicsSystem::GetInstance().Init();
    EntityRegistry& registry = ECSWorld::GetInstance().mRegistry;
    const Layout& layout = TheLayout();
    const int player = registry.CreateEntity();
    registry.AddComponent<Transform>(player);
    // The player stands on the layout's target, so the system and the plain loop steer toward the
    // same point.
    registry.GetComponent<Transform>(player).mPosition = layout.mTarget;
    registry.AddComponent<Tags>(player);
    registry.mTagManager.GetOrCreateTagId("Player");
    registry.mTagManager.SetTag(registry.GetComponent<Tags>(player), "Player", player);
    for (int i = 0; i < kMembers; ++i)
    {
        const int entity = registry.CreateEntity();
        registry.AddComponent<Transform>(entity);
        Transform& transform = registry.GetComponent<Transform>(entity);
        transform.mPosition = layout.mPositions[static_cast<size_t>(i)];
        registry.AddComponent<RigidBody>(entity);
        RigidBody& body = registry.GetComponent<RigidBody>(entity);
        body.mMass = 1.0f;
        body.mHalfExtent = float3{0.25f, 0.25f, 0.25f};
        // Create is given the transform, so the position, mass and half extent are filled in
        // beforehand.
        body.Create(transform, float3{}, float3{});
        registry.AddComponent<Flock>(entity);
        Flock& flock = registry.GetComponent<Flock>(entity);
        // This holds the player's entity id, not a position.
        flock.mTarget = player;
        flock.mFlockState = layout.mStates[static_cast<size_t>(i)];
    }
}

// Only Update is timed, and the loop has no physics step between iterations.
void BM_FlockingUpdate(benchmark::State& state)
{
    BuildWorld();
    EntityRegistry& registry = ECSWorld::GetInstance().mRegistry;
    FlockingSystem& flocking = FlockingSystem::GetInstance();
    for (auto _ : state)
        flocking.Update(registry);
}

// The same work on packed arrays: positions by index, lists of indices, one velocity array.
void BM_PlainArrays(benchmark::State& state)
{
    const Layout& layout = TheLayout();
    const std::vector<float3>& p = layout.mPositions;
    const float3 t = layout.mTarget;
    const float3 heading{0.0f, 0.0f, 1.0f};
    // Sized once, outside the timed loop, so no iteration allocates. Each list has a fixed room of
    // 50 indices, which the fill below must respect.
    std::vector<std::array<int, 50>> cohesion(kMembers);
    std::vector<std::array<int, 50>> align(kMembers);
    std::vector<std::array<int, 50>> avoid(kMembers);
    std::vector<float3> velocities(kMembers);
    // A zero vector comes back as zero instead of being divided by its length.
    const auto normalise = [](float3 v)
    {
        const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
        return length > 0.0f ? float3{v.x / length, v.y / length, v.z / length} : float3{};
    };
    // True when the other point lies within about 135 degrees of direction h. One straight behind
    // has an angle of 3.14, above 2.356, and is not seen. A zero offset or zero direction has no
    // angle and also counts as unseen.
    const auto visible = [](const float3& self, const float3& other, const float3& h)
    {
        const float3 d{other.x - self.x, other.y - self.y, other.z - self.z};
        const float lengths = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z) *
                              std::sqrt(h.x * h.x + h.y * h.y + h.z * h.z);
        if (!(lengths > 0.0f))
            return false;
        // Rounding can push the quotient slightly past 1, where acos would return NaN.
        const float c = std::clamp((d.x * h.x + d.y * h.y + d.z * h.z) / lengths, -1.0f, 1.0f);
        return std::acos(c) <= 2.3561926f;
    };
    for (auto _ : state)
    {
        for (int i = 0; i < kMembers; ++i)
        {
            int nc = 0;
            int na = 0;
            int nv = 0;
            for (int j = 0; j < kMembers; ++j)
            {
                if (j == i)
                    continue;
                const float dx = p[j].x - p[i].x;
                const float dy = p[j].y - p[i].y;
                const float dz = p[j].z - p[i].z;
                const float d2 = dx * dx + dy * dy + dz * dz;
                // Squared distances avoid a root: 9 stands for a radius of 3. With 300 members on
                // 900 square units, about nine fall in such a circle, so the limit of 50 is seldom
                // met. When it is, the lowest indices stay.
                if (d2 < 9.0f && nc < 50)
                    cohesion[i][nc++] = j;
                if (d2 < 9.0f && na < 50)
                    align[i][na++] = j;
                if (d2 < 9.0f && nv < 50)
                    avoid[i][nv++] = j;
            }
            // Serves both as the pull toward the target and as the facing for the visibility
            // tests. For a member exactly on the target it is zero, so it sees no neighbours.
            const float3 dir = normalise(float3{t.x - p[i].x, t.y - p[i].y, t.z - p[i].z});
            float3 sum;
            int k = 0;
            for (int n = 0; n < nc; ++n)
            {
                const float3& q = p[cohesion[i][n]];
                if (!visible(p[i], q, dir))
                    continue;
                sum = float3{sum.x + q.x, sum.y + q.y, sum.z + q.z};
                ++k;
            }
            // Unit direction from the member to the average position of the neighbours it sees.
            // The k > 0 test guards the division.
            const float3 K =
                k > 0
                    ? normalise(float3{sum.x / k - p[i].x, sum.y / k - p[i].y, sum.z / k - p[i].z})
                    : float3{};
            // Starts from the member's own direction and adds each visible neighbour's
            // unnormalised offset to the target, so neighbours farther from the target weigh more.
            float3 A = dir;
            k = 0;
            for (int n = 0; n < na; ++n)
            {
                const float3& q = p[align[i][n]];
                if (!visible(p[i], q, dir))
                    continue;
                A = float3{A.x + t.x - q.x, A.y + t.y - q.y, A.z + t.z - q.z};
                ++k;
            }
            A = k > 0 ? normalise(float3{A.x / k, A.y / k, A.z / k}) : dir;
            // Both are reused from the earlier passes and must be cleared, or old positions would
            // leak into the separation sum.
            sum = float3{};
            k = 0;
            for (int n = 0; n < nv; ++n)
            {
                const float3& q = p[avoid[i][n]];
                if (!visible(p[i], q, dir))
                    continue;
                sum = float3{sum.x + p[i].x - q.x, sum.y + p[i].y - q.y, sum.z + p[i].z - q.z};
                ++k;
            }
            const float3 S = k > 0 ? normalise(float3{sum.x / k, sum.y / k, sum.z / k}) : float3{};
            // Each term has length 0 or 1, but the weighted sum is not normalised again. It can
            // reach 1 + 0.5 + 1.5 + 1 = 4, so a velocity can reach 24 at speed 6.
            float vx = dir.x + 0.5f * K.x + 1.5f * S.x + A.x;
            float vz = dir.z + 0.5f * K.z + 1.5f * S.z + A.z;
            float speed = 6.0f;
            if (layout.mStates[static_cast<size_t>(i)] == 1)
            {
                // A point 25 units behind the target along the fixed heading: (15, 0, 15) becomes
                // (15, 0, -10).
                const float3 q{t.x - heading.x * 25.0f, t.y - heading.y * 25.0f,
                               t.z - heading.z * 25.0f};
                float3 w{q.x - p[i].x, q.y - p[i].y, q.z - p[i].z};
                // Inside about 20.9 units of that point the extra pull is dropped. A member at
                // (15, 0, 0) has a squared distance of 100 and gets none; one at (15, 0, 30) has
                // 1600 and gets a unit pull.
                w = w.x * w.x + w.y * w.y + w.z * w.z < 437.5f ? float3{} : normalise(w);
                vx += w.x;
                vz += w.z;
                speed = 3.0f;
            }
            velocities[static_cast<size_t>(i)] = float3{vx * speed, 0.0f, vz * speed};
        }
        // Together these make the compiler treat the velocities as read, so it can't drop the
        // work.
        benchmark::DoNotOptimize(velocities.data());
        benchmark::ClobberMemory();
    }
}

BENCHMARK(BM_FlockingUpdate)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainArrays)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return TolvekBench::RunWithRatios(
        argc, argv,
        {
            {"BM_FlockingUpdate", "BM_PlainArrays",
             "flocking update / plain arrays, us (goal 2x, update at most 2000 us)"},
        });
}
