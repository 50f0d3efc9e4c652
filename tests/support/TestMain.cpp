#include "engine/core/Logger.h"
#include "platform/MessageBox.h"

#include <cstdio>
#include <gtest/gtest.h>

// The system's D-Bus library, which the platform's video start-up uses, keeps a buffer until
// process exit; the leak checker of the sanitizer build is told so.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libdbus-1.so\n";
}

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    TolvekEngine::Logger::GetInstance().Init();
    // A modal box would block a headless run for ever; tests see the texts on standard error.
    TolvekEngine::Platform::SetMessageBoxFunction(
        [](TolvekEngine::Platform::MessageBoxKind, const std::string& text,
           const std::string& caption)
        {
            std::fprintf(stderr, "[message box] %s: %s\n", caption.c_str(), text.c_str());
            return TolvekEngine::Platform::MessageBoxAnswer::None;
        });
    return RUN_ALL_TESTS();
}
