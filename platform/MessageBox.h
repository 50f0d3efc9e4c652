#pragma once

#include <functional>
#include <string>

namespace TolvekEngine::Platform
{

enum class MessageBoxKind
{
    Ok,                // information, one OK button
    YesNoCancelWarning // warning icon, Yes, No and Cancel
};

enum class MessageBoxAnswer
{
    None, // the box could not be shown or was closed without an answer
    Ok,
    Yes,
    No,
    Cancel
};

using MessageBoxFunction = std::function<MessageBoxAnswer(MessageBoxKind, const std::string& text,
                                                          const std::string& caption)>;

// Every message box of the program goes through here. The default shows a modal SDL box and,
// when none can be shown (no display), writes the texts to standard error.
MessageBoxAnswer ShowMessageBox(MessageBoxKind kind, const std::string& text,
                                const std::string& caption);

// Replaces the function behind ShowMessageBox and returns the previous one; an empty function
// restores the default. Tests install one so that no modal box can block a headless run.
MessageBoxFunction SetMessageBoxFunction(MessageBoxFunction function);

MessageBoxAnswer DefaultMessageBox(MessageBoxKind kind, const std::string& text,
                                   const std::string& caption);

} // namespace TolvekEngine::Platform
