#include "tests/support/ShellSupport.h"

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <poll.h>
#include <sstream>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace
{

namespace fs = std::filesystem;

// The built program started in a folder with its standard output on a pipe; killed with the
// test process whatever ends the test.
class Program
{
public:
    explicit Program(const fs::path& folder)
    {
        std::vector<std::string> environment{"ALSOFT_DRIVERS=null"};
        for (char** e = environ; *e != nullptr; ++e)
            if (std::string(*e).rfind("ALSOFT_DRIVERS=", 0) != 0)
                environment.emplace_back(*e);
        std::vector<char*> envp;
        for (auto& entry : environment)
            envp.push_back(entry.data());
        envp.push_back(nullptr);
        std::string program = TOLVEK_EXECUTABLE;
        char* argv[] = {program.data(), nullptr};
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
                execve(argv[0], argv, envp.data());
            _exit(127);
        }
        close(fds[1]);
        mOutput = fds[0];
    }

    ~Program()
    {
        if (mPid > 0 && !mEnded)
        {
            kill(mPid, SIGKILL);
            waitpid(mPid, nullptr, 0);
        }
        if (mOutput >= 0)
            close(mOutput);
    }

    bool Started() const { return mPid > 0 && mOutput >= 0; }

    // Collects the output for the given time (less when the program ends).
    void Read(std::chrono::milliseconds span)
    {
        const auto end = std::chrono::steady_clock::now() + span;
        for (;;)
        {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                end - std::chrono::steady_clock::now());
            if (left.count() <= 0)
                return;
            pollfd pfd{mOutput, POLLIN, 0};
            if (poll(&pfd, 1, static_cast<int>(left.count())) <= 0)
                continue;
            char buffer[4096];
            const ssize_t n = read(mOutput, buffer, sizeof buffer);
            if (n <= 0)
                return;
            mText.append(buffer, static_cast<size_t>(n));
        }
    }

    // SIGTERM, then the exit status; false when the program outlives the limit.
    bool Terminate(std::chrono::seconds limit, int& status)
    {
        kill(mPid, SIGTERM);
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (waitpid(mPid, &status, WNOHANG) != mPid)
        {
            if (std::chrono::steady_clock::now() >= deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        mEnded = true;
        Read(std::chrono::milliseconds(200));
        return true;
    }

    const std::string& Text() const { return mText; }

private:
    pid_t mPid = -1;
    int mOutput = -1;
    bool mEnded = false;
    std::string mText;
};

// The lines of the output that report an error of any kind.
std::vector<std::string> ErrorLines(const std::string& output)
{
    std::vector<std::string> errors;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);)
        if (line.find("[ERROR]") != std::string::npos ||
            line.find("[CRITICAL]") != std::string::npos || line.rfind("Error", 0) == 0)
            errors.push_back(line);
    return errors;
}

} // namespace

// The game as shipped: its settings start the first level, which plays for a while without a
// single error and ends cleanly when the session ends it.
TEST(TutorialProgram, TheShippedSettingsStartTheFirstLevelWhichRunsCleanUntilSigterm)
{
    const fs::path shipped = fs::path(TOLVEK_SOURCE_DIR) / "Assets";
    const std::string settings = TolvekTest::ReadFile(shipped / "Settings/Settings.ini");
    ASSERT_NE(settings.find("InitialScene Tutorial.scene"), std::string::npos) << settings;

    TolvekTest::TempDir root;
    fs::copy(shipped, root.Path() / "Assets", fs::copy_options::recursive);
    Program program(root.Path());
    ASSERT_TRUE(program.Started());
    program.Read(std::chrono::seconds(5));
    int status = 0;
    ASSERT_TRUE(program.Terminate(std::chrono::seconds(30), status))
        << "the program did not end after SIGTERM\n"
        << program.Text();

    const std::string& output = program.Text();
    EXPECT_NE(output.find("All systems are initialized."), std::string::npos) << output;
    EXPECT_NE(output.find("[SERIALIZER] ECS loaded"), std::string::npos) << output;
    EXPECT_EQ(output.find("Unable to locate scene"), std::string::npos) << output;
    EXPECT_EQ(ErrorLines(output), std::vector<std::string>{}) << output;
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // The clean end records the scene that was running.
    EXPECT_NE(TolvekTest::ReadFile(root.Path() / "Assets/Settings/LastSettings.ini")
                  .find("\"Tutorial.scene\""),
              std::string::npos);
}
