#include "AppHarness.h"

#include "engine/core/ecs/ECSWorld.h"
#include "engine/core/ecs/IScriptList.h"
#include "tests/support/NullScriptList.h"

#include <cstdlib>
#include <typeindex>

using namespace TolvekEngine;

namespace
{

// A script list that only counts the hooks the frame and the scene manager run on it.
struct CountingList final : TolvekTest::NullScriptList
{
    int mInits = 0;
    int mUpdates = 0;
    int mExits = 0;

    void Init(EntityRegistry*) override { ++mInits; }
    void Update(EntityRegistry*) override { ++mUpdates; }
    void Exit(EntityRegistry*) override { ++mExits; }
};

// The program from its start: the first frame loads the initial scene while playing, the
// second reloads it on request.
[[noreturn]] void CountHooksOverTwoLoads()
{
    TolvekTest::TempDir root;
    root.Write("Assets/Settings/Settings.ini", TolvekTest::kHarnessSettings);
    root.Write(std::string("Assets/Scene/") + TolvekTest::kEmptySceneFile,
               TolvekTest::ReadFile(TolvekTest::EmptySceneFixture()));
    std::filesystem::current_path(root.Path());
    TolvekTest::MessageBoxRecorder boxes;
    auto& app = TolvekApplication::GetInstance();
    auto counter = std::make_shared<CountingList>();
    int frames = 0;
    int initsAfterFirst = -1;
    int initsAfterSecond = -1;
    app.mFrameStepObserver = [&](FrameStep step)
    {
        if (step == FrameStep::Time && frames == 0)
            ECSWorld::GetInstance().mRegistry.mScriptSection.mScriptLists.insert_or_assign(
                std::type_index(typeid(CountingList)), counter);
        if (step != FrameStep::Swap)
            return;
        ++frames;
        if (frames == 1)
        {
            initsAfterFirst = counter->mInits;
            app.mSceneManager.mNextScenePath = "Assets\\Scene\\Empty.scene";
            app.mSceneManager.mChangeScene = true;
        }
        else if (frames == 2)
        {
            initsAfterSecond = counter->mInits;
            app.mRunning = false;
        }
    };
    app.Run();
    std::fprintf(stderr, "Init after the first frame %d, after the reload %d, updates %d\n",
                 initsAfterFirst, initsAfterSecond, counter->mUpdates);
    const bool ok = initsAfterFirst == 1 && initsAfterSecond == 2 && counter->mUpdates == 2 &&
                    counter->mExits == 0;
    std::filesystem::current_path("/");
    std::filesystem::remove_all(root.Path());
    std::exit(ok ? 0 : 1);
}

} // namespace

// The first playing frame runs every Init once, although the initial scene's load already
// ran them before the frame's own play-start step; a later load while playing runs them once.
TEST(PlayHooks, InitRunsOncePerLoadFromTheFirstFrameOn)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(CountHooksOverTwoLoads(), ::testing::ExitedWithCode(0), "");
}
