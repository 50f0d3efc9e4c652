#pragma once

// The scene files the program ships (Assets/Scene of the source tree), by file name, sorted.

#include <string>
#include <vector>

namespace TolvekTest
{

std::vector<std::string> ShippedScenes();

// A test name part made of the file name's letters and digits.
std::string SceneTestName(const std::string& file);

} // namespace TolvekTest
