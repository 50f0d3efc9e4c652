#include "engine/core/Application.h"

#include <cstdio>
#include <cstdlib>
#include <exception>

// The system's D-Bus library, which the platform's video start-up uses, keeps a buffer until
// process exit; the leak checker of the sanitizer build is told so.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libdbus-1.so\n";
}

int main(int, char**)
{
    // A start-up that cannot go on (no OpenGL loader, no FreeType) ends the program with its
    // reason rather than an abort.
    try
    {
        TolvekEngine::TolvekApplication::GetInstance().Run();
    }
    catch (const std::exception& error)
    {
        std::fprintf(stderr, "%s\n", error.what());
        return EXIT_FAILURE;
    }
    return 0;
}
