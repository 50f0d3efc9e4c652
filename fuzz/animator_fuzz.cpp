// The animator-file reader on arbitrary bytes. An accepted file is queued in the asset loader;
// the queue is emptied after every input so that memory stays flat.

#include "FuzzSupport.h"

#include "engine/graphics/assets/AssetsLoader.h"
#include "engine/meta/Serializer.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSupport::SilenceLoggers();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string kPath = "fuzz-input.animator";
    if (!FuzzSupport::WriteInput(kPath, data, size))
        return 0;

    auto& loader = TolvekEngine::AssetsLoader::GetInstance();
    const bool queued = TolvekEngine::Serializer::LoadAnimator(kPath);
    // A rejected file leaves nothing behind; an accepted one adds exactly one request.
    if (loader.mAnimators.size() != (queued ? 1u : 0u))
        __builtin_trap();
    loader.Clear();
    return 0;
}
