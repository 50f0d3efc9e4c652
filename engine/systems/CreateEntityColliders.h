#pragma once

namespace TolvekEngine
{

class EntityRegistry;

// Brings an entity that was just read from a file (or instantiated from a prefab) to life in
// the physics world: gives it a picking box, derives its Transform's quaternion from the Euler
// degrees, and builds the rigid body and the ghost volume its components describe.
void CreateEntityColliders(EntityRegistry& registry, int entity);

} // namespace TolvekEngine
