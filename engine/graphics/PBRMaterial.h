/*
 * Declares a material whose values are all plain public fields, so a changed one takes effect at
 * the next SetUniforms.
 */
#pragma once

#include "engine/core/math/MathTypes.h"
#include "engine/graphics/Material.h"

namespace TolvekEngine
{

// Physically based values without textures, drawn by "pbr" ("materialIndex" 0).
class PBRMaterial : public Material
{
public:
    explicit PBRMaterial(std::string id = {}) : Material(std::move(id), "PBRMaterial") {}

    // The other PBR materials return 1 as well; the "materialIndex" uniform tells them apart.
    int GetShaderIndex() const override { return 1; }
    void SetUniforms(const Shader& shader, float alpha) override;
    bool SaveFile() override;
    void Load(const rapidjson::Value& structure) override;
    std::shared_ptr<Material> Clone() const override;

    float3 mAlbedo;
    float mMetallic = 0.0f;
    float mRoughness = 0.0f;
    float mAo = 0.0f;
};

} // namespace TolvekEngine
