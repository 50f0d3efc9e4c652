// The camera-movement file reader on arbitrary bytes. A file it accepts is written again and
// must read back to the same paths; a refused one must leave the list as it was.

#include "FuzzSupport.h"

#include "engine/graphics/CameraPathFile.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSupport::SilenceLoggers();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::vector<TolvekEngine::CameraPath> paths(1);
    std::string error, warning;
    if (!TolvekEngine::ReadCameraPathFile(bytes, paths, error, warning))
    {
        if (paths.size() != 1 || !paths[0].empty() || error.empty())
            __builtin_trap();
        return 0;
    }
    // What was read was all there: the written form is the input without its trailing bytes.
    const std::string written = TolvekEngine::WriteCameraPathFile(paths);
    if (written.size() > size || bytes.substr(0, written.size()) != written)
        __builtin_trap();
    if (warning.empty() != (written.size() == size))
        __builtin_trap();
    return 0;
}
