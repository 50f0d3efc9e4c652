#include "tests/support/ShellSupport.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace
{

namespace fs = std::filesystem;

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

// A program started by a test, its standard output read through a pipe. It is killed with the
// test process, whatever ends the test.
class ChildProcess
{
public:
    ChildProcess(const std::vector<std::string>& argv, const fs::path& folder,
                 const std::vector<std::string>& extraEnvironment = {})
    {
        // Everything the child needs is made before the fork.
        std::vector<std::string> environment = extraEnvironment;
        for (char** e = environ; *e; ++e)
        {
            const std::string entry = *e;
            const std::string name = entry.substr(0, entry.find('='));
            bool replaced = false;
            for (const auto& extra : extraEnvironment)
                replaced = replaced || extra.substr(0, extra.find('=')) == name;
            if (!replaced)
                environment.push_back(entry);
        }
        std::vector<char*> args, envp;
        for (const auto& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        for (const auto& e : environment)
            envp.push_back(const_cast<char*>(e.c_str()));
        envp.push_back(nullptr);
        const std::string directory = folder.string();

        int fds[2];
        if (pipe(fds) != 0)
            return;
        mPid = fork();
        if (mPid == 0)
        {
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            dup2(fds[1], STDOUT_FILENO);
            close(fds[0]);
            close(fds[1]);
            if (chdir(directory.c_str()) == 0)
                execvpe(args[0], args.data(), envp.data());
            _exit(127);
        }
        close(fds[1]);
        mOutput = fds[0];
    }

    ~ChildProcess()
    {
        if (mPid > 0 && !mEnded)
        {
            kill(mPid, SIGKILL);
            waitpid(mPid, nullptr, 0);
        }
        if (mOutput >= 0)
            close(mOutput);
    }

    bool Started() const { return mPid > 0; }
    pid_t Pid() const { return mPid; }
    int Output() const { return mOutput; }

    // Waits for the end; false when the time is up first.
    bool WaitForExit(std::chrono::seconds limit, int& status)
    {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        for (;;)
        {
            const pid_t waited = waitpid(mPid, &status, WNOHANG);
            if (waited == mPid)
            {
                mEnded = true;
                return true;
            }
            if (std::chrono::steady_clock::now() >= deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }

private:
    pid_t mPid = -1;
    int mOutput = -1;
    bool mEnded = false;
};

} // namespace

// The built program, started in a copy of the shipped Assets and ended by SIGTERM as a session
// manager would end it. A copy, so that the files it writes and removes never appear in the
// source tree that other tests read at the same time.
TEST(Program, EndsCleanlyOnSigtermAndWritesTheLastScene)
{
    TolvekTest::TempDir folder;
    const fs::path root = folder.Path();
    fs::copy(fs::path(TOLVEK_SOURCE_DIR) / "Assets", root / "Assets", fs::copy_options::recursive);
    const fs::path lastSettings = root / "Assets/Settings/LastSettings.ini";
    const fs::path temporaryScene = root / "Assets/Scene/TMP_DEL_SCN.scene";
    fs::remove(lastSettings);
    {
        std::ofstream(temporaryScene) << "{}";
    }

    ChildProcess program({TOLVEK_EXECUTABLE}, root);
    ASSERT_TRUE(program.Started());
    std::string output;
    const bool started = ReadUntil(program.Output(), output, "All systems are initialized.",
                                   std::chrono::seconds(30));
    // Let it run its loop for a while before it is told to end.
    std::this_thread::sleep_for(std::chrono::seconds(2));
    kill(program.Pid(), SIGTERM);
    int status = 0;
    ASSERT_TRUE(program.WaitForExit(std::chrono::seconds(30), status))
        << "the program did not end after SIGTERM\n"
        << output;
    ReadUntil(program.Output(), output, "\x01never", std::chrono::milliseconds(200));

    EXPECT_TRUE(started) << output;
    EXPECT_NE(output.find("] [ENGINE] [INFO ] All systems are initialized.\r\n"), std::string::npos)
        << output;
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(TolvekTest::ReadFile(lastSettings),
              "{\n    \"LastSavedScene\": \"Tutorial.scene\"\n}");
    EXPECT_FALSE(fs::exists(temporaryScene));
}

// A display that goes away (its server ends) ends the program instead of leaving it waiting on
// the dead connection for ever.
TEST(Program, EndsWhenTheDisplayGoesAway)
{
    int displayPipe[2];
    ASSERT_EQ(pipe(displayPipe), 0);
    // The server writes the display number it took to the descriptor it is given.
    ChildProcess server({"Xvfb", "-displayfd", std::to_string(displayPipe[1]), "-screen", "0",
                         "1280x1024x24", "-nolisten", "tcp"},
                        fs::temp_directory_path());
    close(displayPipe[1]);
    ASSERT_TRUE(server.Started());
    std::string number;
    ASSERT_TRUE(ReadUntil(displayPipe[0], number, "\n", std::chrono::seconds(20)))
        << "no virtual display";
    close(displayPipe[0]);
    number.pop_back();

    ChildProcess program({TOLVEK_EXECUTABLE}, TOLVEK_SOURCE_DIR,
                         {"DISPLAY=:" + number, "XAUTHORITY=/dev/null"});
    ASSERT_TRUE(program.Started());
    std::string output;
    ASSERT_TRUE(ReadUntil(program.Output(), output, "All systems are initialized.",
                          std::chrono::seconds(30)))
        << output;
    kill(server.Pid(), SIGKILL);
    int status = 0;
    ASSERT_TRUE(program.WaitForExit(std::chrono::seconds(20), status))
        << "the program waits on a display that is gone";
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_NE(WEXITSTATUS(status), 0);
}

// Without a 3.3 context the loader cannot start: the program logs it and ends with a failure
// status instead of aborting.
TEST(Program, WithoutAnOpenGL33ContextItEndsWithTheLoaderError)
{
    ChildProcess program({TOLVEK_EXECUTABLE}, TOLVEK_SOURCE_DIR, {"MESA_GL_VERSION_OVERRIDE=3.0"});
    ASSERT_TRUE(program.Started());
    int status = 0;
    ASSERT_TRUE(program.WaitForExit(std::chrono::seconds(30), status));
    std::string output;
    ReadUntil(program.Output(), output, "\x01never", std::chrono::milliseconds(200));
    ASSERT_TRUE(WIFEXITED(status)) << output;
    EXPECT_NE(WEXITSTATUS(status), 0);
    EXPECT_NE(output.find("[ENGINE] [ERROR] Fail to load GLAD"), std::string::npos) << output;
    EXPECT_EQ(output.find("All systems are initialized."), std::string::npos) << output;
}
