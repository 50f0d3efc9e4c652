#pragma once

// A script list whose every operation does nothing, for tests to derive stand-ins from that
// only override the hooks they watch.

#include "engine/core/ecs/IScriptList.h"

namespace TolvekTest
{

struct NullScriptList : TolvekEngine::IScriptList
{
    void RemoveDeferred(int) override {}
    void Remove(int) override {}
    void Add(int) override {}
    void Clear() override {}
    bool Has(int) const override { return false; }
    void CopyTo(int, int) override {}
    void CopyOver(int, int) override {}
    void Init(TolvekEngine::EntityRegistry*) override {}
    void Update(TolvekEngine::EntityRegistry*) override {}
    void Exit(TolvekEngine::EntityRegistry*) override {}
    void FlushRemovals() override {}
    void Enable(int) override {}
    void Disable(int) override {}
    void AddIfInArchetype(int, int) override {}
    void StoreInArchetype(int, int) override {}
    void ApplyArchetype(int, int) override {}
    void InitEntity(int, TolvekEngine::EntityRegistry*) override {}
};

} // namespace TolvekTest
