/*
 * Routes message boxes through one replaceable function, which starts as the SDL default.
 * ShowMessageBox calls whatever is installed; the default maps SDL's result to an answer, or
 * writes the texts to standard error and answers None when SDL reports failure.
 */
#include "platform/MessageBox.h"

#include <SDL2/SDL.h>

#include <cstdio>

namespace TolvekEngine::Platform
{
namespace
{

// A function-local static is built on first use, so a call during another file's static
// initialisation still finds the default in place.
MessageBoxFunction& Current()
{
    static MessageBoxFunction function = DefaultMessageBox;
    return function;
}

} // namespace

MessageBoxAnswer ShowMessageBox(MessageBoxKind kind, const std::string& text,
                                const std::string& caption)
{
    return Current()(kind, text, caption);
}

MessageBoxFunction SetMessageBoxFunction(MessageBoxFunction function)
{
    // Copied before the assignment below overwrites it, so the caller can put it back later.
    MessageBoxFunction previous = Current();
    Current() = function ? std::move(function) : MessageBoxFunction(DefaultMessageBox);
    return previous;
}

MessageBoxAnswer DefaultMessageBox(MessageBoxKind kind, const std::string& text,
                                   const std::string& caption)
{
    if (kind == MessageBoxKind::Ok)
    {
        if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, caption.c_str(), text.c_str(),
                                     nullptr) == 0)
            return MessageBoxAnswer::Ok;
        std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
        return MessageBoxAnswer::None;
    }

    enum
    {
        kYes = 1,
        kNo = 2,
        kCancel = 3
    };
    const SDL_MessageBoxButtonData buttons[] = {
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, kYes, "Yes"},
        {0, kNo, "No"},
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, kCancel, "Cancel"},
    };
    SDL_MessageBoxData data{};
    data.flags = SDL_MESSAGEBOX_WARNING;
    data.title = caption.c_str();
    data.message = text.c_str();
    data.numbuttons = 3;
    data.buttons = buttons;
    // No button id is -1, so a box closed without a press ends in the default case as None.
    int pressed = -1;
    if (SDL_ShowMessageBox(&data, &pressed) != 0)
    {
        std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
        return MessageBoxAnswer::None;
    }
    switch (pressed)
    {
    case kYes:
        return MessageBoxAnswer::Yes;
    case kNo:
        return MessageBoxAnswer::No;
    case kCancel:
        return MessageBoxAnswer::Cancel;
    default:
        return MessageBoxAnswer::None;
    }
}

} // namespace TolvekEngine::Platform
