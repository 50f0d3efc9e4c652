/*
 * Passes the engine's two kinds of question to the platform's message box and turns the answer
 * into flags.
 */
#include "engine/core/Dialogs.h"

#include "platform/MessageBox.h"

namespace TolvekEngine
{

void ShowMessageBox(const std::string& text, const std::string& caption)
{
    Platform::ShowMessageBox(Platform::MessageBoxKind::Ok, text, caption);
}

YesNoCancel AskYesNoCancel(const std::string& text, const std::string& caption)
{
    // One flag at most gets set; an unexpected answer leaves all three false, so callers should
    // test for the answer they need.
    YesNoCancel result;
    switch (Platform::ShowMessageBox(Platform::MessageBoxKind::YesNoCancelWarning, text, caption))
    {
    case Platform::MessageBoxAnswer::Cancel:
        result.mCancelled = true;
        break;
    case Platform::MessageBoxAnswer::Yes:
        result.mYes = true;
        break;
    case Platform::MessageBoxAnswer::No:
        result.mNo = true;
        break;
    default:
        break;
    }
    return result;
}

} // namespace TolvekEngine
