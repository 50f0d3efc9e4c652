// The scene reader on arbitrary bytes, as the scene manager calls it: entities created, asset
// queues drained. The world is cleared after every input.

#include "FuzzSupport.h"

#include "engine/meta/Serializer.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSupport::SilenceLoggers();
    FuzzSupport::SetUpWorld();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string kPath = "fuzz-input.scene";
    if (!FuzzSupport::WriteInput(kPath, data, size))
        return 0;

    auto& world = TolvekEngine::ECSWorld::GetInstance();
    TolvekEngine::Serializer::GetInstance().LoadScene(world.mRegistry, kPath, true, true);
    // Whatever was read must survive the frame's end and a save.
    world.mRegistry.EndFrameFlush();
    TolvekEngine::Serializer::GetInstance().SaveScene(world.mRegistry, "fuzz-output.scene");
    FuzzSupport::ResetWorld();
    return 0;
}
