#include "engine/systems/AISystem.h"

namespace TolvekEngine
{

void AISystem::Init()
{
    AIStateRecord walk;
    walk.mName = "walk";
    mStates.push_back(walk);
    AIStateMachine machine;
    machine.mName = "walk";
    mMachines.push_back(machine);
}

} // namespace TolvekEngine
