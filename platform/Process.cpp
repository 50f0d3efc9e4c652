/*
 * Starts child programs without waiting for them. StartProcess forwards to the function installed
 * through SetProcessStarter or, when none is, to DefaultStartProcess, which spawns the program and
 * leaves collecting its exit to a detached thread.
 */
#include "platform/Process.h"

#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <utility>

extern char** environ;

namespace TolvekEngine::Platform
{
namespace
{
ProcessStarter& Starter()
{
    static ProcessStarter starter;
    return starter;
}
} // namespace

bool StartProcess(const std::vector<std::string>& arguments)
{
    if (Starter())
        return Starter()(arguments);
    return DefaultStartProcess(arguments);
}

ProcessStarter SetProcessStarter(ProcessStarter starter)
{
    return std::exchange(Starter(), std::move(starter));
}

bool DefaultStartProcess(const std::vector<std::string>& arguments)
{
    if (arguments.empty() || arguments.front().empty())
        return false;
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 1);
    // The pointers borrow the strings' storage, which lives until the spawn call returns.
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    // posix_spawnp finds the end of the arguments by this null.
    argv.push_back(nullptr);
    pid_t child = 0;
    if (posix_spawnp(&child, argv.front(), nullptr, nullptr, argv.data(), environ) != 0)
        return false;
    // The program runs on its own; a waiting thread collects its exit so that no zombie stays.
    std::thread([child] { waitpid(child, nullptr, 0); }).detach();
    return true;
}

} // namespace TolvekEngine::Platform
