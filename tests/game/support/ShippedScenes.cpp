/*
 * Lists the .scene files of one folder in a fixed order and reduces a file name to characters that
 * suit a test name.
 */
#include "tests/game/support/ShippedScenes.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace TolvekTest
{

std::vector<std::string> ShippedScenes()
{
    std::vector<std::string> scenes;
    // With the error code a missing folder gives an empty list instead of an exception.
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(
             std::filesystem::path(TOLVEK_SOURCE_DIR) / "Assets/Scene", error))
    {
        if (entry.path().extension() == ".scene")
            scenes.push_back(entry.path().filename().string());
    }
    std::sort(scenes.begin(), scenes.end());
    return scenes;
}

std::string SceneTestName(const std::string& file)
{
    std::string name;
    // "level_01.scene" becomes "level01".
    for (const char c : file.substr(0, file.rfind('.')))
        if (std::isalnum(static_cast<unsigned char>(c)) != 0)
            name += c;
    return name;
}

} // namespace TolvekTest
