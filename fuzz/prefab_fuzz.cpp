// The prefab reader on arbitrary bytes. Whatever templates it makes are instantiated and saved
// again, so that what the reader lets through is also used the way the game uses it.

#include "FuzzSupport.h"

#include "engine/meta/ArchetypeManager.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSupport::SilenceLoggers();
    FuzzSupport::SetUpWorld();
    std::filesystem::create_directories("Assets/Archetypes");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string kPath = "fuzz-input.prefab";
    if (!FuzzSupport::WriteInput(kPath, data, size))
        return 0;

    auto& archetypes = TolvekEngine::ArchetypeManager::GetInstance();
    auto& registry = TolvekEngine::ECSWorld::GetInstance().mRegistry;
    if (archetypes.LoadArchetype(kPath) >= 0)
    {
        const int root = registry.InstantiateArchetype("fuzz-input.prefab");
        if (root != -1)
            archetypes.SaveArchetype(root, "FuzzOutput");
    }
    registry.EndFrameFlush();
    FuzzSupport::ResetWorld();
    return 0;
}
