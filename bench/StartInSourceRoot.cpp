// Linked into every benchmark program. Before main runs, the program moves to the root of the
// source tree it was built from, so that it finds Assets/ and the settings file whatever
// directory it was started in; and a message box is written to standard error instead of
// waiting for a click that no one under a virtual display can give. The game itself keeps its
// boxes.

#include "platform/MessageBox.h"

#include <cstdio>
#include <filesystem>
#include <string>

namespace
{

struct StartInSourceRoot
{
    StartInSourceRoot()
    {
        std::error_code error;
        std::filesystem::current_path(TOLVEK_SOURCE_DIR, error);
        if (error)
            std::fprintf(stderr, "bench: cannot enter the source root %s: %s\n", TOLVEK_SOURCE_DIR,
                         error.message().c_str());
        using namespace TolvekEngine::Platform;
        SetMessageBoxFunction(
            [](MessageBoxKind, const std::string& text, const std::string& caption)
            {
                std::fprintf(stderr, "bench: message box \"%s\": %s\n", caption.c_str(),
                             text.c_str());
                return MessageBoxAnswer::None;
            });
    }
};

const StartInSourceRoot gStartInSourceRoot;

} // namespace
