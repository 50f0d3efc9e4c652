#pragma once

namespace TolvekEngine
{
class EntityRegistry;
} // namespace TolvekEngine

// A script for trying things out; neither member is read.
class TestScript
{
public:
    explicit TestScript(int owner) : mOwner(owner) {}

    void Init(TolvekEngine::EntityRegistry*) {}
    void Update(TolvekEngine::EntityRegistry*) {}
    void Exit(TolvekEngine::EntityRegistry*) {}

    int mOwner;
    int some_entity_i_might_need = 0;
    int like_settings_where_you_need_to_touch_some_volume_bar = 0;
};
