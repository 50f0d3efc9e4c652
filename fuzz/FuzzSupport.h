#pragma once

// Shared set-up of the fuzz targets. Each target runs in a scratch working directory of its
// own (scripts/fuzz.sh sees to that), because the readers resolve their paths against it.

#include "engine/core/Logger.h"
#include "engine/core/SceneManager.h"
#include "engine/core/components/Components.h"
#include "engine/core/ecs/ComponentRegistration.h"
#include "engine/core/ecs/ECSWorld.h"
#include "engine/graphics/assets/AssetsLoader.h"
#include "engine/meta/ArchetypeManager.h"
#include "engine/meta/ReflectedTypes.h"
#include "engine/scripting/RegisterScripts.h"
#include "engine/systems/PhysicsSystem.h"
#include "game/scripts/Scripts.h"

#include <spdlog/sinks/null_sink.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

namespace FuzzSupport
{

// Messages are still formatted (their arguments come from the input) but not printed: a
// terminal line per rejected input would slow the run down by orders of magnitude.
inline void SilenceLoggers()
{
    auto& logger = TolvekEngine::Logger::GetInstance();
    logger.Init();
    for (auto* l : {&logger.GetEngineLogger(), &logger.GetClientLogger()})
    {
        (*l)->sinks().clear();
        (*l)->sinks().push_back(std::make_shared<spdlog::sinks::null_sink_mt>());
        (*l)->set_level(spdlog::level::trace);
    }
}

// The world as the program has it after start-up: the physics world, the 22 component types
// and the 37 script types. Standard output (the scene reader prints every path it opens) goes
// to /dev/null; libFuzzer reports on standard error.
inline void SetUpWorld()
{
    std::freopen("/dev/null", "w", stdout);
    TolvekEngine::PhysicsSystem::GetInstance().Init();
    TolvekEngine::RegisterComponents();
    TolvekEngine::RegisterScripts();
}

namespace Kind
{
struct component
{
};
struct script
{
};
} // namespace Kind

template <typename T> void ForgetTemplates(TolvekEngine::EntityRegistry& registry, Kind::component)
{
    if (auto list = registry.GetComponentList<T>())
        list->mArchetypes.clear();
}

template <typename T> void ForgetTemplates(TolvekEngine::EntityRegistry& registry, Kind::script)
{
    if (auto list = registry.mScriptSection.GetList<T>())
        list->mArchetypes.clear();
}

// Back to the state after start-up, so that every input is read by the same program and
// nothing an input named (prefab templates, tag names, queued assets) piles up over a run.
inline void ResetWorld()
{
    using namespace TolvekEngine;
    ClearScene();
    EntityRegistry& registry = ECSWorld::GetInstance().mRegistry;
#define TOLVEK_FUZZ_FORGET(kind, keyword, name) ForgetTemplates<::name>(registry, Kind::kind{});
    TOLVEK_REFLECTED_TYPES(TOLVEK_FUZZ_FORGET)
#undef TOLVEK_FUZZ_FORGET
    registry.mArchetypeIds.clear();
    registry.mArchetypeChildren.clear();
    registry.mNextArchetypeId = 0;
    const std::string unknownTag = registry.mTagManager.mUnknownName;
    registry.mTagManager = TagManager();
    registry.mTagManager.mUnknownName = unknownTag;
    ArchetypeManager::GetInstance().Clear();
    AssetsLoader::GetInstance().Clear();
}

// The readers take a path, so the input goes through a file. Returns false when it cannot be
// written (the run is then pointless, not a finding).
inline bool WriteInput(const std::string& path, const uint8_t* data, size_t size)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    const bool ok = size == 0 || std::fwrite(data, 1, size, file) == size;
    return std::fclose(file) == 0 && ok;
}

} // namespace FuzzSupport
