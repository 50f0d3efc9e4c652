#pragma once

// The modal boxes the engine and the editor ask the user with.

#include <string>

namespace TolvekEngine
{

// A modal box with an OK button.
void ShowMessageBox(const std::string& text, const std::string& caption);

struct YesNoCancel
{
    bool mCancelled = false;
    bool mNo = false;
    bool mYes = false;
};
// A modal warning box with Yes, No and Cancel.
YesNoCancel AskYesNoCancel(const std::string& text, const std::string& caption);

} // namespace TolvekEngine
