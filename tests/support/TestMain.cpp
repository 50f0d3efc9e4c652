#include "engine/core/Logger.h"
#include "platform/MessageBox.h"

#include <cstdio>
#include <dlfcn.h> // dlopen: keeps the GL driver mapped until exit (below)
#include <gtest/gtest.h>

// Libraries of the system that keep allocations until process exit; the leak checker of the
// sanitizer build is told so. The platform's video start-up uses D-Bus; Mesa's software
// rasteriser and its LLVM back end keep compiled-shader and screen caches.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libdbus-1.so\n"
           "leak:swrast_dri.so\n"
           "leak:libLLVM\n"
           "leak:libgallium\n";
}

namespace
{

// Mesa loads its driver with dlopen and unloads it when the last context goes. A leak report
// made at exit then shows the driver's frames as an unnamed module, which no suppression can
// name, so the sanitizer build keeps the driver loaded for the whole run.
void KeepGLDriverLoaded()
{
#if defined(__SANITIZE_ADDRESS__)
    for (const char* path :
         {"/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so",
          "/usr/lib/aarch64-linux-gnu/dri/swrast_dri.so", "/usr/lib/dri/swrast_dri.so"})
    {
        if (dlopen(path, RTLD_LAZY | RTLD_NODELETE) != nullptr)
            return;
    }
#endif
}

} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    KeepGLDriverLoaded();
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
