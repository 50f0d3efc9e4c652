#pragma once

// Helpers of the tests that set up and empty the engine's global state.

#include "engine/core/ecs/ComponentRegistration.h"
#include "engine/core/ecs/ECSWorld.h"
#include "engine/graphics/assets/AssetsLoader.h"
#include "engine/scripting/RegisterScripts.h"

namespace TolvekTest
{

// Registers the component and script types, once for the whole program.
inline void RegisterTypesOnce()
{
    static const bool registered = []
    {
        TolvekEngine::RegisterComponents();
        TolvekEngine::RegisterScripts();
        return true;
    }();
    (void)registered;
}

// Drops the asset loads queued by the scene readers.
inline void DropQueuedAssets()
{
    TolvekEngine::AssetsLoader::GetInstance().Clear();
}

} // namespace TolvekTest
