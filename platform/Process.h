#pragma once

#include <functional>
#include <string>
#include <vector>

namespace TolvekEngine::Platform
{

using ProcessStarter = std::function<bool(const std::vector<std::string>& arguments)>;

// Starts the program arguments[0] (searched on PATH when it has no slash) with the whole
// vector as its arguments, without a shell, and does not wait for it; the child is reaped
// when it ends. False when the vector is empty or the program could not be started.
bool StartProcess(const std::vector<std::string>& arguments);

// Replaces the function behind StartProcess and returns the previous one; an empty function
// restores the default. Tests install one so that nothing is really started.
ProcessStarter SetProcessStarter(ProcessStarter starter);

bool DefaultStartProcess(const std::vector<std::string>& arguments);

} // namespace TolvekEngine::Platform
