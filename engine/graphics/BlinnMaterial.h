/*
 * Gives a material whose state beyond its base is three colours, so it overrides the uniform, file
 * and copy steps but no texture binding.
 */
#pragma once

#include "engine/core/math/MathTypes.h"
#include "engine/graphics/Material.h"

namespace TolvekEngine
{

// Blinn-Phong colours without textures, drawn by "basic" (kind uniform "material.index" 1).
class BlinnMaterial : public Material
{
public:
    explicit BlinnMaterial(std::string id = {}) : Material(std::move(id), "BlinnMaterial") {}

    // BlinnTextureMaterial returns the same index; "material.index" tells the two apart.
    int GetShaderIndex() const override { return 0; }
    void SetUniforms(const Shader& shader, float alpha) override;
    bool SaveFile() override;
    void Load(const rapidjson::Value& structure) override;
    std::shared_ptr<Material> Clone() const override;

    float3 mAmbient;
    float3 mDiffuse;
    float3 mSpecular;
};

} // namespace TolvekEngine
