#include "tests/support/ShellSupport.h"

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace
{

// Reads what the child writes until the text appears or the time is up.
bool ReadUntil(int fd, std::string& output, const std::string& wanted,
               std::chrono::milliseconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (output.find(wanted) == std::string::npos)
    {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            end - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return false;
        pollfd pfd{fd, POLLIN, 0};
        if (poll(&pfd, 1, static_cast<int>(left.count())) <= 0)
            continue;
        char buffer[4096];
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0)
            return false;
        output.append(buffer, static_cast<size_t>(n));
    }
    return true;
}

} // namespace

// The built program, started from the repository root and ended by SIGTERM as a session
// manager would end it.
TEST(Program, EndsCleanlyOnSigtermAndWritesTheLastScene)
{
    namespace fs = std::filesystem;
    const fs::path root = TOLVEK_SOURCE_DIR;
    const fs::path lastSettings = root / "Assets/Settings/LastSettings.ini";
    const fs::path temporaryScene = root / "Assets/Scene/TMP_DEL_SCN.scene";
    fs::remove(lastSettings);
    {
        std::ofstream(temporaryScene) << "{}";
    }

    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    posix_spawn_file_actions_addchdir_np(&actions, root.c_str());
    std::string program = TOLVEK_EXECUTABLE;
    char* argv[] = {program.data(), nullptr};
    pid_t child = 0;
    ASSERT_EQ(posix_spawn(&child, program.c_str(), &actions, nullptr, argv, environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);

    std::string output;
    const bool started =
        ReadUntil(pipeFds[0], output, "All systems are initialized.", std::chrono::seconds(20));
    // Let it run its loop for a while before it is told to end.
    std::this_thread::sleep_for(std::chrono::seconds(2));
    kill(child, SIGTERM);

    int status = 0;
    pid_t waited = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while ((waited = waitpid(child, &status, WNOHANG)) == 0 &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (waited == 0)
    {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
        FAIL() << "the program did not end after SIGTERM\n" << output;
    }
    ReadUntil(pipeFds[0], output, "\x01never", std::chrono::milliseconds(200));
    close(pipeFds[0]);

    EXPECT_TRUE(started) << output;
    EXPECT_NE(output.find("] [ENGINE] [INFO ] All systems are initialized.\r\n"), std::string::npos)
        << output;
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(TolvekTest::ReadFile(lastSettings),
              "{\n    \"LastSavedScene\": \"MainMenu.scene\"\n}");
    EXPECT_FALSE(fs::exists(temporaryScene));
}
