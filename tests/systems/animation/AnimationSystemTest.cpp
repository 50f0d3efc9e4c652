// The animation system: binding components to slots, advancing and drawing frame animations and
// skinned models, and the named animators it files.

#include "tests/systems/animation/AnimationFixtures.h"

#include "engine/core/components/AnimationComponent.h"
#include "engine/core/components/SkeletalAnimationComponent.h"
#include "engine/core/components/Transform.h"
#include "engine/core/ecs/ECSWorld.h"
#include "engine/graphics/Mesh.h"
#include "engine/graphics/RenderEngine.h"
#include "engine/graphics/ShaderTable.h"
#include "engine/systems/AnimationSystem.h"
#include "tests/graphics/support/GLHarness.h"
#include "tests/support/EngineState.h"

#include <glad/gl.h>

#include <set>

using namespace AnimationFixtures;
using namespace TolvekTest;

namespace
{

// Gives each test a GL context, fixed frame times and an animation system whose catalogue holds
// one model and one animator, both called Chain. The system and the registry are singletons, so
// they are emptied before and after each test. The Chain clip runs 10 ticks at 60 ticks a second;
// a frame of 16,666,667 ns therefore advances it by 0.016666667 * 60 = 1 tick, the step the time
// checks below rely on.
class AnimationSystemTest : public GLTest
{
protected:
    void SetUp() override
    {
        // The base comes first, since binding an animator creates vertex arrays and needs a GL
        // context.
        GLTest::SetUp();
        RegisterTypesOnce();
        UseFixedFrames();
        Reset();
        mSystem.AddSkeletalModel(
            ChainModel("Chain", "Chain.sa", {ChainClip("Walk", 10, 60, {{0, 0}, {5, 5}})}));
        mSystem.AddStaticSkeletalAnimator("Chain");
    }
    void TearDown() override
    {
        // Runs before the base tears down, because clearing the system deletes GL objects.
        Reset();
        GLTest::TearDown();
    }

    // Clear frees the active animators and their slots but keeps the catalogue, so the lists of
    // named animators, models and frame animations are emptied separately.
    void Reset()
    {
        Registry().ClearEntities();
        mSystem.Clear();
        mSystem.mSkeletalAnimators.clear();
        mSystem.mSkeletalModels.clear();
        mSystem.mFrameAnimations.clear();
        mSystem.mFrameModelSets.clear();
    }

    static EntityRegistry& Registry() { return ECSWorld::GetInstance().mRegistry; }

    // Adds a component of type A that only names its animator. Nothing is bound yet: the slot is
    // assigned by the system's next Update.
    template <typename A> int MakeEntity(const char* animator)
    {
        const int e = Registry().CreateEntity();
        Registry().AddComponent<Transform>(e);
        Registry().AddComponent<A>(e);
        Registry().GetComponent<A>(e).mAnimator = animator;
        return e;
    }
    static SkeletalAnimationComponent& Skeletal(int e)
    {
        return Registry().GetComponent<SkeletalAnimationComponent>(e);
    }
    static AnimationComponent& Frames(int e)
    {
        return Registry().GetComponent<AnimationComponent>(e);
    }

    AnimationSystem& mSystem = AnimationSystem::GetInstance();
    EngineLogCapture mLog;
};

} // namespace

// Follows three components through binding: two that name the same animator get slots 0 and 1, and
// one with an unknown name stays at -1 and invisible. Each bound component owns a copy of the
// catalogue animator, so its time and GL objects are separate.
TEST_F(AnimationSystemTest, ComponentsBindPrivateCopiesAndCopiesBindTheirOwnSlot)
{
    const int a = MakeEntity<SkeletalAnimationComponent>("Chain");
    const int b = MakeEntity<SkeletalAnimationComponent>("Chain");
    const int unknown = MakeEntity<SkeletalAnimationComponent>("Nobody");
    mSystem.Update();
    EXPECT_EQ(Skeletal(a).mInstanceIndex, 0);
    EXPECT_EQ(Skeletal(b).mInstanceIndex, 1);
    EXPECT_EQ(Skeletal(unknown).mInstanceIndex, -1);
    EXPECT_FALSE(Skeletal(unknown).mIsVisible);
    EXPECT_EQ(Skeletal(a).mMaterialIndex, -1); // no material named: resolved again each frame

    SkeletalAnimator* first = mSystem.GetActiveSkeletalAnimator(0);
    SkeletalAnimator* second = mSystem.GetActiveSkeletalAnimator(1);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // Own GL objects, bones at the time-0 pose, the catalogue animator without GL objects.
    EXPECT_NE(first->mModel.mRenderers[0].mVAO, 0u);
    EXPECT_NE(first->mModel.mRenderers[0].mVAO, second->mModel.mRenderers[0].mVAO);
    EXPECT_EQ(mSystem.mSkeletalAnimators[0].mModel.mRenderers[0].mVAO, 0u);
    EXPECT_EQ(MidX(first->mModel), 0.0f);

    // Independent: advancing one leaves the other.
    first->mTime = 4.0f;
    EXPECT_EQ(second->mTime, 0.0f);
    const auto used = mSystem.GetUsedAnimators();
    ASSERT_EQ(used.size(), 1u);
    // Two components use Chain, yet it is listed once; the component with the unknown name adds
    // nothing.
    EXPECT_EQ(used[0], (AnimatorInfo{0, "Chain", "Chain.sa"}));

    // A copy for another entity binds a slot of its own; nothing advances twice a frame.
    const int copy = Registry().CreateEntity();
    Registry().AddComponent<Transform>(copy);
    Registry().GetComponentList<SkeletalAnimationComponent>()->CopyTo(a, copy);
    // The copied component must not keep its source's index. If both pointed to slot 0, one
    // animator would serve two entities and could be advanced twice in a frame.
    EXPECT_EQ(Skeletal(copy).mInstanceIndex, -1);
    mSystem.Update();
    EXPECT_EQ(Skeletal(copy).mInstanceIndex, 2);
    mSystem.UpdateTimers();
    // Looked up again because binding the copy has added an animator to the active list.
    first = mSystem.GetActiveSkeletalAnimator(0);
    // The first animator was set to 4 and gains one tick. The copy started at 0 rather than at its
    // source's time, so it stands at 1.
    EXPECT_NEAR(first->mTime, 5.0f, 1e-5f);
    EXPECT_NEAR(mSystem.GetActiveSkeletalAnimator(2)->mTime, 1.0f, 1e-5f);
    EXPECT_GE(TimeSystem::GetInstance().mTimings[5], 0);

    // The world matrix reaches the instance buffer: 64 bytes.
    Transform& transform = Registry().GetComponent<Transform>(a);
    transform.mPosition = {3, 4, 5};
    // The position is written directly, so the flag is raised by hand; the next Update passes the
    // matrix on and lowers it.
    transform.mDirty = true;
    mSystem.Update();
    // Sixteen floats of 4 bytes make the 64 bytes read here. The matrix is stored column by
    // column, so the translation sits in elements 12 to 14.
    float stored[16] = {};
    glBindBuffer(GL_ARRAY_BUFFER, first->mModel.mRenderers[0].mVBO);
    glGetBufferSubData(GL_ARRAY_BUFFER, 0, 64, stored);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    EXPECT_EQ(stored[12], 3.0f);
    EXPECT_EQ(stored[13], 4.0f);
    EXPECT_EQ(stored[14], 5.0f);
    EXPECT_EQ(stored[15], 1.0f);
    EXPECT_FALSE(transform.mDirty);
}

// Creates one entity more than the 400 slots, so that the last one finds none free.
TEST_F(AnimationSystemTest, FourHundredSlotsThenClearFreesThemAndTheirVertexArrays)
{
    std::vector<int> entities;
    for (int i = 0; i < 401; ++i)
        entities.push_back(MakeEntity<SkeletalAnimationComponent>("Chain"));
    mSystem.Update();
    std::set<int> slots;
    std::vector<unsigned> vertexArrays;
    for (int i = 0; i < 400; ++i)
    {
        slots.insert(Skeletal(entities[i]).mInstanceIndex);
        vertexArrays.push_back(
            mSystem.GetActiveSkeletalAnimator(Skeletal(entities[i]).mInstanceIndex)
                ->mModel.mRenderers[0]
                .mVAO);
    }
    // The set drops duplicates, so 400 entries between 0 and 399 mean that each slot was given out
    // exactly once.
    EXPECT_EQ(slots.size(), 400u);
    EXPECT_EQ(*slots.begin(), 0);
    EXPECT_EQ(*slots.rbegin(), 399);
    // Running out of slots is treated like an unknown name: the component stays unbound and
    // hidden.
    EXPECT_EQ(Skeletal(entities[400]).mInstanceIndex, -1);
    EXPECT_FALSE(Skeletal(entities[400]).mIsVisible);

    mSystem.Clear();
    EXPECT_TRUE(mSystem.mActiveSkeletalAnimators.empty());
    for (int32_t slot : mSystem.mSkeletalSlots)
        EXPECT_EQ(slot, -1);
    // The names were collected before Clear, since the animators that held them are gone.
    // glIsVertexArray answers false for a deleted name.
    for (unsigned vertexArray : vertexArrays)
        EXPECT_FALSE(glIsVertexArray(vertexArray)) << vertexArray;
    EXPECT_EQ(mSystem.GetSkeletalAnimatorIndex("Chain"), 0); // the catalogue stays

    // Components whose slot was freed bind again.
    mSystem.Update();
    EXPECT_NE(Skeletal(entities[0]).mInstanceIndex, -1);
    // An index alone does not show that its slot is occupied, so the number of active animators is
    // checked too. One entity is again left without a slot.
    EXPECT_EQ(mSystem.mActiveSkeletalAnimators.size(), 400u);
}

// The slot table maps a slot number to a position in the active list, with -1 for a free slot.
// Components keep slot numbers, so the list can be compacted without touching them.
TEST_F(AnimationSystemTest, SlotsStayStableWhileTheActiveListIsCompacted)
{
    const int a = MakeEntity<SkeletalAnimationComponent>("Chain");
    const int b = MakeEntity<SkeletalAnimationComponent>("Chain");
    const int c = MakeEntity<SkeletalAnimationComponent>("Chain");
    mSystem.Update();
    mSystem.GetActiveSkeletalAnimator(2)->mTime = 7.0f;

    // The last active animator: only its slot goes.
    mSystem.DeactivateSkeletalAnimator(2);
    EXPECT_EQ(mSystem.mActiveSkeletalAnimators.size(), 2u);
    EXPECT_EQ(mSystem.mSkeletalSlots[0], 0);
    EXPECT_EQ(mSystem.mSkeletalSlots[1], 1);
    EXPECT_EQ(mSystem.mSkeletalSlots[2], -1);

    // A middle one: the last moves into its place and its slot follows.
    Skeletal(c).mInstanceIndex = -1;
    mSystem.Update();
    // The time serves as a mark that identifies this animator after it has moved.
    mSystem.GetActiveSkeletalAnimator(2)->mTime = 7.0f;
    // The active list holds the animators of slots 0, 1 and 2. Removing the first moves the last
    // into position 0, so slot 2 now maps to 0 while slot 1 keeps its position.
    mSystem.DeactivateSkeletalAnimator(0);
    EXPECT_EQ(mSystem.GetActiveSkeletalAnimator(0), nullptr);
    ASSERT_NE(mSystem.GetActiveSkeletalAnimator(2), nullptr);
    EXPECT_EQ(mSystem.GetActiveSkeletalAnimator(2)->mTime, 7.0f);
    EXPECT_EQ(mSystem.mSkeletalSlots[2], 0);

    // Free and unknown slots: no animator, and deactivating them does nothing.
    for (int slot : {-1, 0, 3, 399, 400, 100000})
    {
        EXPECT_EQ(mSystem.GetActiveSkeletalAnimator(slot), nullptr) << slot;
        mSystem.DeactivateSkeletalAnimator(slot);
    }
    EXPECT_EQ(mSystem.mActiveSkeletalAnimators.size(), 2u);
    (void)a;
    (void)b;
}

// Update raises the visibility flag, ResetVisibility lowers it, and UpdateTimers advances only
// animators whose flag is up when it runs. An animator hidden in the last frame therefore still
// advances if Update comes before the timers.
TEST_F(AnimationSystemTest, ACulledAnimatorStillAdvancesButIsNotDrawn)
{
    const int e = MakeEntity<SkeletalAnimationComponent>("Chain");
    mSystem.Update();
    mSystem.ResetVisibility(); // culled last frame
    EXPECT_FALSE(Skeletal(e).mIsVisible);
    mSystem.Update();
    EXPECT_TRUE(Skeletal(e).mIsVisible);
    mSystem.UpdateTimers();
    EXPECT_NEAR(mSystem.GetActiveSkeletalAnimator(0)->mTime, 1.0f, 1e-5f);
    mSystem.ResetVisibility();
    mSystem.UpdateTimers(); // invisible at the timers: not advanced
    // Still 1 rather than 2, as no Update raised the flag between the reset and the timers.
    EXPECT_NEAR(mSystem.GetActiveSkeletalAnimator(0)->mTime, 1.0f, 1e-5f);
}

// An animator made from a model takes the model's id, or, when that is taken, the id with the
// lowest free number behind it. With Cell and Cell_1 filed it becomes Cell_2; with Cell and Cell_2
// filed it fills the gap as Cell_1.
TEST_F(AnimationSystemTest, NamedAnimatorsFromModels)
{
    struct Case
    {
        const char* what;
        std::vector<std::pair<std::string, std::string>> filed; // id, path (type 1)
        std::string expected;
    };
    const Case cases[] = {
        {"Cell, Cell_1 and Bacteria",
         {{"Cell", "a"}, {"Cell_1", "b"}, {"Bacteria", "c"}},
         "Cell_2"},
        {"Cell, Cell_1 and Ox", {{"Cell", "a"}, {"Cell_1", "b"}, {"Ox", "c"}}, "Cell_2"},
        {"a gap is filled", {{"Cell", "a"}, {"Cell_2", "b"}}, "Cell_1"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Also removes the Chain model and animator filed by SetUp, so the counts below are the
        // case's own animators plus one.
        Reset();
        for (const auto& [id, path] : c.filed)
        {
            SkeletalAnimator animator;
            animator.mAnimatorType = 1;
            animator.mAnimatorID = id;
            animator.mAnimatorPath = path;
            mSystem.AddStaticSkeletalAnimator(animator);
        }
        mSystem.AddSkeletalModel(ChainModel("Cell", "Cell.sa", {}));
        mSystem.AddStaticSkeletalAnimator("Cell");
        ASSERT_EQ(mSystem.mSkeletalAnimators.size(), c.filed.size() + 1);
        const SkeletalAnimator& added = mSystem.mSkeletalAnimators.back();
        EXPECT_EQ(added.mAnimatorID, c.expected);
        EXPECT_EQ(added.mAnimatorPath, "Cell.sa");
        EXPECT_EQ(added.mAnimatorType, 0);
        EXPECT_FALSE(added.mIsPlaying); // no clips
        // The same model again (a scene loaded twice) files nothing more.
        mSystem.AddSkeletalModel(ChainModel("Cell", "Cell.sa", {}));
        // A repeated request must not take the next free number: in the first case there is no
        // Cell_3.
        mSystem.AddStaticSkeletalAnimator("Cell");
        EXPECT_EQ(mSystem.mSkeletalAnimators.size(), c.filed.size() + 1);
    }
    // The log belongs to the fixture and is not emptied by Reset, so these checks cover the three
    // cases together.
    EXPECT_TRUE(mLog.Contains("AnimationSystem::AddStaticSkeletalAnimator (duplicate id found)"));
    EXPECT_TRUE(mLog.Contains("AnimationSystem::AddSkeletalModel (duplicate id found)"));
    EXPECT_TRUE(mLog.Contains("Adding skeletal animator: Cell"));

    mSystem.AddStaticSkeletalAnimator("Missing");
    EXPECT_TRUE(mLog.Contains(
        "AnimationSystem::AddStaticSkeletalAnimator::GetSkeletalAnimationIndex (does not exists)"));
    // A finished animator keeps the id it was given: when that is taken, a duplicate is reported
    // instead of a number being added. Cell is still filed from the last case.
    SkeletalAnimator duplicate;
    duplicate.mAnimatorID = "Cell";
    mSystem.AddStaticSkeletalAnimator(duplicate);
    EXPECT_TRUE(mLog.Contains(
        "AnimationSystem::AddStaticSkeletalAnimator::SkeletalAnimator (duplicate id found)"));
}

// An animation is accepted only with at least one frame, as many durations as model indices, and a
// name not yet used.
TEST_F(AnimationSystemTest, FrameAnimationsAdvanceOneFramePerUpdate)
{
    FrameModelSet models;
    models.mCount = 2;
    FrameAnimation empty;
    empty.mName = "Empty";
    EXPECT_FALSE(mSystem.AddFrameAnimation(empty, models));
    FrameAnimation uneven;
    uneven.mName = "Uneven";
    // One duration against two model indices, so the lists do not match.
    uneven.mDurations = {1.0f};
    uneven.mModelIndices = {0, 1};
    EXPECT_FALSE(mSystem.AddFrameAnimation(uneven, models));

    FrameAnimation blink;
    blink.mName = "Blink";
    blink.mDurations = {0.001f, 0.001f, 0.001f};
    blink.mModelIndices = {0, 1, 0};
    blink.mLoop = false;
    ASSERT_TRUE(mSystem.AddFrameAnimation(blink, models));
    EXPECT_FALSE(mSystem.AddFrameAnimation(blink, models)); // the name is taken

    const int e = MakeEntity<AnimationComponent>("Blink");
    const int unknown = MakeEntity<AnimationComponent>("Nothing");
    mSystem.Update();
    EXPECT_EQ(Frames(e).mInstanceIndex, 0);
    EXPECT_EQ(Frames(unknown).mInstanceIndex, -1);
    EXPECT_FALSE(Frames(unknown).mIsVisible);

    // Each frame lasts 1 ms, far below the 16.7 ms step: exactly one frame per update.
    FrameAnimation& instance = mSystem.mActiveFrameAnimations[mSystem.mFrameSlots[0]];
    // From frame 0 the updates show frames 1 and 2; the third passes the end, returns to frame 0
    // and stops, since the animation does not loop. The fourth changes nothing.
    const uint32_t expected[] = {1, 2, 0, 0};
    const bool playing[] = {true, true, false, false};
    for (size_t i = 0; i < std::size(expected); ++i)
    {
        mSystem.UpdateTimers();
        EXPECT_EQ(instance.mCurrentFrame, expected[i]) << i;
        EXPECT_EQ(instance.mIsPlaying, playing[i]) << i;
    }
}

TEST_F(AnimationSystemTest, TwoFrameAnimationShowsQuadAThenQuadB)
{
    // Quad A left of the centre, quad B right of it, each a model of the set.
    FrameModelSet models;
    models.mCount = 2;
    for (int m = 0; m < 2; ++m)
    {
        Mesh quad = CreateQuadMesh();
        // Moves the quads to x = -0.5 and 0.5. With identity matrices these are clip coordinates,
        // so the quads' centres fall at a quarter and three quarters of the width, where the
        // pixels are read.
        for (MeshVertex& v : quad.mVertices)
            v.mPosition.x += m == 0 ? -0.5f : 0.5f;
        models.mModels[m].Build(m == 0 ? "A" : "B", "", {quad}, false);
        // Creates the GL objects of each renderer; they are destroyed at the end of the test.
        for (MeshRenderer& renderer : *models.mModels[m].mRenderers)
            renderer.Init();
    }
    FrameAnimation ab;
    ab.mName = "AB";
    ab.mDurations = {0.02f, 0.02f};
    ab.mModelIndices = {0, 1};
    ab.mLoop = true;
    ASSERT_TRUE(mSystem.AddFrameAnimation(ab, models));
    MakeEntity<AnimationComponent>("AB");
    mSystem.Update();

    const Shader& basic = RenderEngine::GetInstance().mShaders[kShaderBasic];
    const float4 clear{0.0f, 0.0f, 1.0f, 1.0f};
    // Draws into a fresh target and returns the left and right pixels, read while the target is
    // still alive. The view and projection are identity and fog is off, so neither shifts the
    // quads or tints the result.
    const auto draw = [&]
    {
        OffscreenTarget target;
        target.Clear(clear);
        glUseProgram(basic.mProgram);
        basic.SetMat4(float4x4{}, "viewMatrix");
        basic.SetMat4(float4x4{}, "projectionMatrix");
        basic.SetInt(0, "u_fogActive");
        mSystem.Draw(basic);
        glUseProgram(0);
        // The default material (slot 0, as for index -1) lit by no light: black.
        return std::pair{ReadPixel(kHarnessWidth / 4, kHarnessHeight / 2),
                         ReadPixel(3 * kHarnessWidth / 4, kHarnessHeight / 2)};
    };
    // Nearly pure blue, with a margin of 10 out of 255 in each colour channel. A black quad fails
    // on the blue channel.
    const auto isClear = [](Pixel p) { return p.r < 10 && p.g < 10 && p.b > 245; };
    auto [left, right] = draw();
    EXPECT_FALSE(isClear(left));
    EXPECT_TRUE(isClear(right));
    mSystem.UpdateTimers(); // 16.7 ms of 20: still A
    std::tie(left, right) = draw();
    EXPECT_FALSE(isClear(left));
    // Two steps add up to 33.3 ms, past the 20 ms of the first frame, so B is shown.
    mSystem.UpdateTimers();
    std::tie(left, right) = draw();
    EXPECT_TRUE(isClear(left));
    EXPECT_FALSE(isClear(right));
    ExpectNoGLError();
    // Reached through the sets the system holds, and done while the GL context still exists.
    for (FrameModelSet& set : mSystem.mFrameModelSets)
        for (int m = 0; m < set.mCount; ++m)
            for (MeshRenderer& renderer : *set.mModels[m].mRenderers)
                renderer.Destroy();
}

TEST_F(AnimationSystemTest, BoneMatricesReachTheProgramsBoneArray)
{
    // The shader reads elements 0 and 99, which keeps the array in use up to its last element; GL
    // may drop uniforms that do not affect the output.
    TestProgram program(R"(#version 330 core
uniform mat4 u_modelBones[100];
layout (location = 4) in vec3 a_position;
void main() { gl_Position = u_modelBones[99] * u_modelBones[0] * vec4(a_position, 1.0); })",
                        R"(#version 330 core
out vec4 color;
void main() { color = vec4(1.0); })");
    SkeletalMesh mesh = ChainMesh();
    for (size_t i = 0; i < mesh.mBoneMatrices.size(); ++i)
        mesh.mBoneMatrices[i] = AnimationFixtures::Translation(float(i) + 1.0f, 0, 0);
    // Uniforms are set on the program in use, so it has to be bound before the upload.
    glUseProgram(program.mProgram);
    mesh.UploadBoneMatrices(program.mProgram);
    for (int i = 0; i < 3; ++i)
    {
        const std::string name = "u_modelBones[" + std::to_string(i) + "]";
        float got[16] = {};
        glGetUniformfv(program.mProgram, glGetUniformLocation(program.mProgram, name.c_str()), got);
        // Element 12 is the x translation, different for each bone (1, 2, 3), so a matrix stored
        // under the wrong index would show.
        EXPECT_EQ(got[12], float(i) + 1.0f) << name;
        EXPECT_EQ(got[0], 1.0f) << name;
    }
    // Bones past the program's array are ignored; a mesh with more bones than the array causes
    // no GL error.
    mesh.mBoneMatrices.resize(150, AnimationFixtures::Translation(9, 9, 9));
    mesh.UploadBoneMatrices(program.mProgram);
    float last[16] = {};
    glGetUniformfv(program.mProgram, glGetUniformLocation(program.mProgram, "u_modelBones[99]"),
                   last);
    EXPECT_EQ(last[12], 9.0f);
    glUseProgram(0);
    ExpectNoGLError();
}
