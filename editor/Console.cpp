#include "editor/Console.h"

namespace TolvekEditor
{

void Console::AddLog(const std::string& text)
{
    mAll.push_back(text);
    if (text.find("CLIENT") != std::string::npos)
        mClient.push_back(text);
    if (text.find("ENGINE") != std::string::npos)
        mEngine.push_back(text);
    if (mAll.size() > kMaxLines)
    {
        mAll.clear();
        mEngine.clear();
        mClient.clear();
    }
}

} // namespace TolvekEditor
