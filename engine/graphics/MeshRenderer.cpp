#include "engine/graphics/MeshRenderer.h"

#include "engine/graphics/MeshRendererOps.h"

namespace TolvekEngine
{

void MeshRenderer::Init()
{
    MeshRendererOps::Init(*this);
}

void MeshRenderer::Draw()
{
    MeshRendererOps::Draw(*this);
}

void MeshRenderer::Destroy()
{
    MeshRendererOps::Destroy(*this);
}

} // namespace TolvekEngine
