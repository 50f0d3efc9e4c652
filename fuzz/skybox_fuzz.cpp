// The skybox-file reader on arbitrary bytes. Whatever it accepts has six faces and the path it
// was read from; whatever it refuses leaves the skybox as it was.

#include "FuzzSupport.h"

#include "engine/graphics/SkyboxRenderer.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSupport::SilenceLoggers();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string kPath = "fuzz-input.skybox";
    if (!FuzzSupport::WriteInput(kPath, data, size))
        return 0;
    TolvekEngine::SkyboxRenderer skybox;
    skybox.mId = "before";
    skybox.LoadFile(kPath);
    if (skybox.mFilePath.empty())
    {
        if (skybox.mId != "before" || !skybox.mFaces.empty())
            __builtin_trap();
    }
    else if (skybox.mFilePath != kPath || skybox.mFaces.size() != 6)
    {
        __builtin_trap();
    }
    return 0;
}
