#include "engine/systems/ParticleSystem.h"

namespace TolvekEngine
{

void ParticleSystem::Init()
{
    mInitialised = true;
}

void ParticleSystem::Update() {}

} // namespace TolvekEngine
