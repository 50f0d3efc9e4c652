/*
 * Supplies a box reaching half a unit from the origin on each axis, so that scaling by a side
 * length yields a box of that length.
 */
#include "engine/systems/navigation/NavInputMesh.h"

namespace TolvekEngine
{

NavInputMesh MakeUnitBoxMesh()
{
    NavInputMesh mesh;
    // Vertex i + 4 lies straight below vertex i.
    mesh.mVertices = {{-0.5f, 0.5f, 0.5f}, {-0.5f, 0.5f, -0.5f}, {0.5f, 0.5f, 0.5f},
                      {0.5f, 0.5f, -0.5f}, {-0.5f, -0.5f, 0.5f}, {-0.5f, -0.5f, -0.5f},
                      {0.5f, -0.5f, 0.5f}, {0.5f, -0.5f, -0.5f}};
    // Top, then the four sides, then the bottom.
    mesh.mIndices = {0, 1, 2, 2, 1, 3, 0, 4, 1, 1, 4, 5, 1, 5, 3, 3, 5, 7,
                     3, 7, 2, 2, 7, 6, 2, 6, 0, 0, 6, 4, 4, 6, 7, 4, 7, 5};
    return mesh;
}

} // namespace TolvekEngine
