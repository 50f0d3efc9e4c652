#include "engine/core/Application.h"

// The system's D-Bus library, which the platform's video start-up uses, keeps a buffer until
// process exit; the leak checker of the sanitizer build is told so.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libdbus-1.so\n";
}

int main(int, char**)
{
    TolvekEngine::TolvekApplication::GetInstance().Run();
    return 0;
}
