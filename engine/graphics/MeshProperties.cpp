/*
 * Forwards to SetupModelMatrixAttributes, whose 64-byte stride equals this record's size.
 */
#include "engine/graphics/MeshProperties.h"

#include "engine/graphics/Mesh.h"

namespace TolvekEngine
{

void MeshProperties::SetupAttributes()
{
    SetupModelMatrixAttributes();
}

} // namespace TolvekEngine
