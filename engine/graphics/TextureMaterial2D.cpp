/*
 * Passes a sprite material's inherited fields and the given alpha to the shader's program, and
 * clones the material as its own type.
 */
#include "engine/graphics/TextureMaterial2D.h"

#include "engine/graphics/MaterialFields.h"
#include "engine/graphics/Shader.h"

namespace TolvekEngine
{

void TextureMaterial2D::SetUniforms(const Shader& shader, float alpha)
{
    SetSharedUniforms(shader.mProgram);
    SetFloatUniform(shader.mProgram, "u_alpha", alpha);
}

std::shared_ptr<Material> TextureMaterial2D::Clone() const
{
    return std::make_shared<TextureMaterial2D>(*this);
}

} // namespace TolvekEngine
