#pragma once

#include <string>
#include <vector>

namespace TolvekEditor
{

// The editor's console window: every line in "All", and lines that name a logger also under
// that logger.
class Console
{
public:
    static constexpr std::size_t kMaxLines = 500;

    // Appends the text; when more than kMaxLines lines are held, every buffer is emptied.
    void AddLog(const std::string& text);

    std::vector<std::string> mAll;
    std::vector<std::string> mEngine;
    std::vector<std::string> mClient;
};

} // namespace TolvekEditor
