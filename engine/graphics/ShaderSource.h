#pragma once

// The text a stage file compiles from: the file with its include lines expanded. A line
// `#include "name.glsl"` stands for the whole text of that file, which lies in the stage
// file's own folder: the name is a plain file name of letters, digits, '_', '-' and '.' ending
// in ".glsl" (no folder, no ".."). Included files may include others the same way. Each
// inserted text is framed by "#line" directives, so the driver's messages give the file's own
// line under a source number of its own (0 the stage file, then the included files in order
// of first inclusion).

#include <string>
#include <vector>

namespace TolvekEngine
{

// How deep includes may nest below a stage file: a file at this depth includes no other.
inline constexpr int kMaxShaderIncludeDepth = 8;

struct ShaderSource
{
    // The expanded text; empty when mGood is false.
    std::string mText;
    // The path of each source number: [0] the stage file, then every included file once.
    std::vector<std::string> mFiles;
    // Whether the stage file and every include it names could be read and were allowed.
    bool mGood = false;
};

// Reads the stage file at path and expands its includes. A stage file that cannot be read
// logs "ERROR::SHADER::COULD_NOT_OPEN_ FILE: " + path; a refused or unreadable include logs
// "ERROR::SHADER::COULD_NOT_INCLUDE: " + file + ":" + line + ": " + the reason, naming the
// file and line of the include. Either way the result is not good and its text is empty, so
// the stage fails to build as a missing one does.
ShaderSource ReadShaderSource(const std::string& path);

} // namespace TolvekEngine
