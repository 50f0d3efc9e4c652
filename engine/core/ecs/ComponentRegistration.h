#pragma once

namespace TolvekEngine
{

// Registers the 22 component types with the world, in their fixed order (EntityNameComponent
// first, PickingComponent last): for each, its list and short name in the registry, its
// inspector adaptor and its serializer adaptors. A second registration replaces the list
// (dropping every value held so far); the name entry stays as it was. The application calls it
// once at start-up, after the window and its OpenGL context exist and before the systems are
// initialised.
void RegisterComponents();

} // namespace TolvekEngine
