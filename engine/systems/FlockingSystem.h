#pragma once

#include "engine/core/Singleton.h"

namespace TolvekEngine
{

class EntityRegistry;

// The cells' flocking around the player: in every playing, unpaused frame.
class FlockingSystem : public Singleton<FlockingSystem>
{
public:
    void Update(EntityRegistry& registry);

private:
    friend class Singleton<FlockingSystem>;
    FlockingSystem() = default;
    ~FlockingSystem() override = default;
};

} // namespace TolvekEngine
