// Skeletal animation per frame, under xvfb-run: 100 bound animators of a 50-bone chain built in
// code, and the bone upload of their draw. Each engine figure has its anchor in the same run:
// - BM_AnimatorFrame (AnimationSystem::Update + UpdateTimers) against BM_FlatPose, a bare loop
//   computing the same bone matrices from flat arrays: the goal is a ratio of at most 2;
// - BM_BoneUpload (the draw pass's SkeletalMesh::UploadBoneMatrices of every renderer) against
// BM_ArrayUpload,
//   one glUniformMatrix4fv array call per renderer at a known location: at most 1.5.
#include "engine/core/Application.h"
#include "engine/core/FileSystem.h"
#include "engine/core/Logger.h"
#include "engine/core/TimeSystem.h"
#include "engine/core/components/SkeletalAnimationComponent.h"
#include "engine/core/components/Transform.h"
#include "engine/core/ecs/ComponentRegistration.h"
#include "engine/core/ecs/ECSWorld.h"
#include "engine/graphics/RenderEngine.h"
#include "engine/scripting/RegisterScripts.h"
#include "engine/systems/AnimationSystem.h"

#include <benchmark/benchmark.h>
#include <glad/gl.h>

#include <cmath>
#include <string>
#include <vector>

using namespace TolvekEngine;

namespace
{

// The engine's model, the flat arrays and both uploads take their sizes from these constants, so
// the two sides of a pair do the same amount of work: 100 animators of 50 bones make 5000 matrices
// a frame. The shader in BoneProgram has room for 100 matrices, so kBones must not go above that.
constexpr int kBones = 50;
constexpr int kAnimators = 100;
constexpr float kDuration = 40.0f;
constexpr int kKeys = 9;

std::string BoneName(int i)
{
    return std::string("Bone").append(std::to_string(i));
}

// Spaces the keys evenly from 0 and leaves none at the clip's end: 9 keys over 40 ticks lie about
// 4.44 apart, and the last, k = 8, is at about 35.56. BM_FlatPose spends the remaining stretch
// blending back to key 0.
float KeyTime(int k)
{
    return kDuration * static_cast<float>(k) / static_cast<float>(kKeys);
}

// The half angle runs from 0 to 0.3 in steps of 0.05, so neighbouring keys differ and the blend
// has real work to do. Bone 3 at key 5 gives 8 % 7 = 1 and a half angle of 0.05. Taking sine and
// cosine of the same angle keeps the quaternion at unit length.
Quaternion KeyRotation(int bone, int k)
{
    const float half = 0.05f * static_cast<float>((bone + k) % 7);
    return Quaternion(0.0f, std::sin(half), 0.0f, std::cos(half));
}

float3 KeyPosition(int bone, int k)
{
    return {0.0f, 1.0f + 0.01f * static_cast<float>(k), 0.001f * static_cast<float>(bone)};
}

// Bone0 -> Bone1 -> ... -> Bone49, every bone with kKeys keys over the clip.
SkeletalModel ChainModel()
{
    AnimationSequence clip;
    clip.mName = "Wave";
    clip.mDuration = kDuration;
    clip.mTicksPerSecond = 30.0f;
    clip.mRootNode = BoneName(0);
    SkeletalMesh mesh;
    mesh.mVertices.resize(3);
    mesh.mIndices = {0, 1, 2};
    for (int b = 0; b < kBones; ++b)
    {
        // The test on b + 1 gives the last bone an empty child list; without it the chain would
        // name a bone that has no hierarchy entry.
        clip.mHierarchy[BoneName(b)] =
            HierarchyNode{float4x4{}, b + 1 < kBones ? std::vector<std::string>{BoneName(b + 1)}
                                                     : std::vector<std::string>{}};
        BoneChannel& channel = clip.mBoneChannels[BoneName(b)];
        for (int k = 0; k < kKeys; ++k)
            channel.mKeys.emplace_back(KeyTime(k), KeyPosition(b, k), KeyRotation(b, k),
                                       float3{1, 1, 1});
        // The bone's index equals its place in the chain, and one matrix is added per bone.
        // BM_ArrayUpload relies on that count when it reads kBones matrices from the front of the
        // vector.
        mesh.mBoneMap[BoneName(b)] = BoneInfo{float4x4{}, b};
        mesh.mBoneMatrices.emplace_back();
    }
    SkeletalModel model;
    model.Build("Chain", "Chain.sa", {mesh}, {clip}, float4x4{});
    return model;
}

// The function-local static runs the set-up once per process: benchmarks and repetitions share one
// window and one set of animators, and a failed start is remembered, not tried again. A true
// result also means that exactly kAnimators animators are active, so callers may index the first
// one.
bool StartEngine()
{
    static const bool started = []
    {
        Logger::GetInstance().Init();
        TolvekApplication::GetInstance().mWidth = 64;
        TolvekApplication::GetInstance().mHeight = 64;
        // Without a window there is no GL context, so the start gives up here, before the render
        // engine is touched.
        if (!CreateAppWindow())
            return false;
        FileSystem::GetInstance().Init();
        RenderEngine::GetInstance().Init();
        RegisterComponents();
        RegisterScripts();
        auto& time = TimeSystem::GetInstance();
        time.SetFixedStep(true);
        time.Update();
        time.Update();
        AnimationSystem& system = AnimationSystem::GetInstance();
        system.AddSkeletalModel(ChainModel());
        system.AddStaticSkeletalAnimator("Chain");
        auto& registry = ECSWorld::GetInstance().mRegistry;
        for (int i = 0; i < kAnimators; ++i)
        {
            const int e = registry.CreateEntity();
            registry.AddComponent<Transform>(e);
            registry.AddComponent<SkeletalAnimationComponent>(e);
            registry.GetComponent<SkeletalAnimationComponent>(e).mAnimator = "Chain";
        }
        // The count is taken after an Update, so the animators are already bound when the first
        // timed loop starts and their creation is not measured.
        system.Update();
        return system.mActiveSkeletalAnimators.size() == kAnimators;
    }();
    return started;
}

void BM_AnimatorFrame(benchmark::State& state)
{
    if (!StartEngine())
    {
        state.SkipWithError("no GL context");
        return;
    }
    AnimationSystem& system = AnimationSystem::GetInstance();
    for (auto _ : state)
    {
        system.Update();
        system.UpdateTimers();
    }
    // Element 12 starts the translation column of the last bone, whose matrix depends on all the
    // bones before it in the chain.
    benchmark::DoNotOptimize(system.mActiveSkeletalAnimators[0]
                                 .mModel.mRenderers[0]
                                 .mMesh.mBoneMatrices[kBones - 1]
                                 .Data()[12]);
}
BENCHMARK(BM_AnimatorFrame)->Unit(benchmark::kMicrosecond);

// The same clip in flat arrays: per animator (each plays its own copy of the clip, as the
// engine's animators do) the keys of every bone, its time and key indices; the same blend,
// matrices and products as the engine's evaluation.
void BM_FlatPose(benchmark::State& state)
{
    struct FlatAnimator
    {
        std::vector<float> mKeyTimes = std::vector<float>(size_t(kBones) * kKeys);
        std::vector<float3> mPositions = std::vector<float3>(size_t(kBones) * kKeys);
        std::vector<Quaternion> mRotations = std::vector<Quaternion>(size_t(kBones) * kKeys);
        std::vector<int> mKeys = std::vector<int>(kBones, 0);
        std::vector<float4x4> mBones = std::vector<float4x4>(kBones);
        float mTime = 0.0f;
    };
    std::vector<FlatAnimator> animators(kAnimators);
    for (FlatAnimator& a : animators)
        for (int b = 0; b < kBones; ++b)
            for (int k = 0; k < kKeys; ++k)
            {
                // The three arrays share one layout, bone by bone: key 3 of bone 2 is at 2 * 9 + 3
                // = 21.
                a.mKeyTimes[size_t(b) * kKeys + k] = KeyTime(k);
                a.mPositions[size_t(b) * kKeys + k] = KeyPosition(b, k);
                a.mRotations[size_t(b) * kKeys + k] = KeyRotation(b, k);
            }
    // Default matrices, like the bone offsets and the last argument of Build in ChainModel. They
    // are still multiplied in, so that the loop pays for those two products per bone.
    const float4x4 offset;
    const float4x4 inverse;
    // Clip ticks per frame: nanoseconds to seconds, then the clip's 30 ticks per second. A period
    // of 20 ms, for example, would give 0.6 ticks.
    const float step = static_cast<float>(TimeSystem::kFramePeriod * 1e-9) * 30.0f;
    for (auto _ : state)
    {
        for (FlatAnimator& a : animators)
        {
            const float t = std::fmod(a.mTime, kDuration);
            // Each bone's parent is the bone before it, so one running product replaces a walk
            // over the hierarchy. This holds only while the bones are visited in index order.
            float4x4 parent;
            for (int b = 0; b < kBones; ++b)
            {
                int& key = a.mKeys[b];
                const size_t i = size_t(b) * kKeys;
                // After the last key the blend goes to key 0 and ends at kDuration. At t = 37.78
                // with key 8, f is (37.78 - 35.56) / 4.44, about 0.5.
                const int next = key + 1 < kKeys ? key + 1 : 0;
                const float t0 = a.mKeyTimes[i + key];
                const float t1 = key + 1 < kKeys ? a.mKeyTimes[i + next] : kDuration;
                const float f = (t - t0) / (t1 - t0);
                const float3& p0 = a.mPositions[i + key];
                const float3& p1 = a.mPositions[i + next];
                float4x4 local;
                Quaternion::Slerp(a.mRotations[i + key], a.mRotations[i + next], f).ToMatrix(local);
                // The blended position goes straight into the fourth column, which spares a
                // product with a translation matrix. The clip's scales are all 1, so they are left
                // out here.
                local.mColumns[3] = {p0.x + (p1.x - p0.x) * f, p0.y + (p1.y - p0.y) * f,
                                     p0.z + (p1.z - p0.z) * f, 1.0f};
                parent = parent * local;
                a.mBones[b] = inverse * parent * offset;
                // The index moves after the pose is computed and by one key at most, so the new
                // pair of keys is used from the next frame on.
                if (key + 1 < kKeys && t > a.mKeyTimes[i + key + 1])
                    ++key;
            }
            a.mTime += step;
            if (a.mTime > kDuration)
            {
                // Time and key indices must go back together: a late key with a time near 0 would
                // put t far before t0.
                a.mTime = 0.0f;
                std::fill(a.mKeys.begin(), a.mKeys.end(), 0);
            }
        }
        // The pointer escapes and memory counts as read, so the compiler cannot drop the matrices
        // that nothing else uses.
        benchmark::DoNotOptimize(animators.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FlatPose)->Unit(benchmark::kMicrosecond);

// Needs a current GL context, so callers run StartEngine first. Both upload benchmarks get the
// same program, which is built on the first call.
unsigned BoneProgram()
{
    static const unsigned program = []
    {
        // The array is indexed by a vertex attribute, so its use cannot be resolved when the
        // program is linked and the uniform stays active with a valid location.
        const char* vertex = "#version 330 core\nuniform mat4 u_modelBones[100];\n"
                             "layout (location = 4) in vec3 a_position;\n"
                             "void main() { gl_Position = u_modelBones[int(a_position.x)] * "
                             "vec4(a_position, 1.0); }\n";
        const char* fragment = "#version 330 core\nout vec4 c;\nvoid main() { c = vec4(1.0); }\n";
        const unsigned p = glCreateProgram();
        for (auto [type, source] :
             {std::pair{GL_VERTEX_SHADER, vertex}, std::pair{GL_FRAGMENT_SHADER, fragment}})
        {
            const unsigned s = glCreateShader(type);
            glShaderSource(s, 1, &source, nullptr);
            glCompileShader(s);
            glAttachShader(p, s);
            // An attached shader is only marked for deletion here; it lives on until the program
            // lets go of it, so linking still works.
            glDeleteShader(s);
        }
        glLinkProgram(p);
        return p;
    }();
    return program;
}

void BM_BoneUpload(benchmark::State& state)
{
    if (!StartEngine())
    {
        state.SkipWithError("no GL context");
        return;
    }
    const unsigned program = BoneProgram();
    // glUniform calls act on the program in use, so it has to be bound before the loop.
    glUseProgram(program);
    AnimationSystem& system = AnimationSystem::GetInstance();
    for (auto _ : state)
    {
        // As a draw pass does it: the array's location once per pass.
        const int bones = SkeletalMesh::BoneArrayLocation(program);
        for (SkeletalAnimator& animator : system.mActiveSkeletalAnimators)
            for (SkeletalMeshRenderer& renderer : animator.mModel.mRenderers)
                renderer.mMesh.UploadBoneMatrices(bones);
        // Waits until GL has carried out the uploads, so that their cost falls inside the
        // iteration and does not pile up in a queue.
        glFinish();
    }
    glUseProgram(0);
}
BENCHMARK(BM_BoneUpload)->Unit(benchmark::kMicrosecond);

void BM_ArrayUpload(benchmark::State& state)
{
    if (!StartEngine())
    {
        state.SkipWithError("no GL context");
        return;
    }
    const unsigned program = BoneProgram();
    glUseProgram(program);
    const int location = glGetUniformLocation(program, "u_modelBones");
    AnimationSystem& system = AnimationSystem::GetInstance();
    for (auto _ : state)
    {
        // Each call sends 50 * 16 = 800 floats from the first matrix on, which needs the matrices
        // to lie in the vector without gaps. GL_FALSE passes them as they are, column by column.
        for (SkeletalAnimator& animator : system.mActiveSkeletalAnimators)
            for (SkeletalMeshRenderer& renderer : animator.mModel.mRenderers)
                glUniformMatrix4fv(location, kBones, GL_FALSE,
                                   renderer.mMesh.mBoneMatrices.front().Data());
        glFinish();
    }
    glUseProgram(0);
}
BENCHMARK(BM_ArrayUpload)->Unit(benchmark::kMicrosecond);

} // namespace

// This main prints the table only; the ratios named at the top are worked out from the two rows of
// each pair.
BENCHMARK_MAIN();
