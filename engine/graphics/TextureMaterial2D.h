#pragma once

#include "engine/graphics/BlinnTextureMaterial.h"

namespace TolvekEngine
{

// A 2D sprite's material: the fields of BlinnTextureMaterial, drawn by "basic_2d", which
// has no kind uniform.
class TextureMaterial2D : public TexturedBlinnMaterial
{
public:
    explicit TextureMaterial2D(std::string id = {})
        : TexturedBlinnMaterial(std::move(id), "TextureMaterial2D")
    {
    }

    int GetShaderIndex() const override { return 10; }
    void SetUniforms(const Shader& shader, float alpha) override;
    std::shared_ptr<Material> Clone() const override;
};

} // namespace TolvekEngine
