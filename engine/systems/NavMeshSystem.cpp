#include "engine/systems/NavMeshSystem.h"

namespace TolvekEngine
{

void NavMeshSystem::Update()
{
    // The path-request queue (one request served per frame) comes with the navigation mesh.
}

} // namespace TolvekEngine
