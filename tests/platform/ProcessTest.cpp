/*
 * Starts real programs and checks that arguments arrive unchanged, that failures to start are
 * reported, and that the starter can be swapped out.
 */
#include "platform/Process.h"
#include "tests/support/ShellSupport.h"

#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <thread>

using TolvekEngine::Platform::DefaultStartProcess;

namespace
{

// The started program runs on its own; its result is waited for here by its file.
bool AppearsSoon(const std::filesystem::path& path)
{
    // 500 tries 10 ms apart wait about five seconds at most, and the loop returns as soon as the
    // file shows up.
    for (int i = 0; i < 500; ++i)
    {
        if (std::filesystem::exists(path))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

TEST(StartProcess, TheArgumentsReachTheProgramAsTheyStandWithoutAShell)
{
    TolvekTest::TempDir dir;
    // A shell would expand the variable and split at the blank.
    const auto target = dir.Path() / "a file $HOME";
    ASSERT_TRUE(DefaultStartProcess({"touch", target.string()}));
    EXPECT_TRUE(AppearsSoon(target));
    // Split at the blank, the first piece would have made a file named "a".
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "a"));
}

TEST(StartProcess, NothingToStartIsRefused)
{
    EXPECT_FALSE(DefaultStartProcess({}));
    EXPECT_FALSE(DefaultStartProcess({""}));
    EXPECT_FALSE(DefaultStartProcess({"/no/such/program/anywhere"}));
}

TEST(StartProcess, AReplacedStarterIsCalledInstead)
{
    std::vector<std::string> seen;
    // The lambda holds seen by reference, so the previous starter must be put back before this
    // test's locals go.
    auto previous = TolvekEngine::Platform::SetProcessStarter(
        [&](const std::vector<std::string>& arguments)
        {
            seen = arguments;
            return true;
        });
    EXPECT_TRUE(TolvekEngine::Platform::StartProcess({"prog", "x"}));
    EXPECT_EQ(seen, (std::vector<std::string>{"prog", "x"}));
    TolvekEngine::Platform::SetProcessStarter(previous);
}

} // namespace
