#pragma once

#include "engine/meta/ReflectedTypes.h"
namespace TolvekEngine
{
class EntityRegistry;
} // namespace TolvekEngine

// A script for trying things out; neither member is read.
class TestScript
{
public:
    explicit TestScript(int owner) : mOwner(owner) {}

    // Each hook prints its name and the owner on standard output, one line each.
    void Init(TolvekEngine::EntityRegistry* registry);
    void Update(TolvekEngine::EntityRegistry* registry);
    void Exit(TolvekEngine::EntityRegistry* registry);

    int mOwner;
    int some_entity_i_might_need = 0;
    int like_settings_where_you_need_to_touch_some_volume_bar = 0;
};

// The saved members, in the order of their keys in scene and prefab files.
TOLVEK_MEMBER_LIST(TestScript, TOLVEK_MEMBER(TestScript, some_entity_i_might_need),
                   TOLVEK_MEMBER(TestScript, like_settings_where_you_need_to_touch_some_volume_bar))
