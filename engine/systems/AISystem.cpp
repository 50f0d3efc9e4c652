/*
 * Init seeds both lists with one "walk" entry each, and does nothing once either list holds an
 * entry from elsewhere.
 */
#include "engine/systems/AISystem.h"

namespace TolvekEngine
{

AISystem::~AISystem()
{
    mMachines.clear();
    mStates.clear();
}

void AISystem::Init()
{
    if (!mStates.empty() || !mMachines.empty())
        return;
    AIStateRecord walk;
    walk.mName = "walk";
    mStates.push_back(walk);
    auto machine = std::make_unique<AIStateMachine>();
    machine->mName = "walk";
    mMachines.push_back(std::move(machine));
}

} // namespace TolvekEngine
