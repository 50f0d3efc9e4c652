#pragma once

#include "engine/core/math/MathTypes.h"
#include "engine/graphics/Material.h"

namespace TolvekEngine
{

// The fields and texture handling that BlinnTextureMaterial and TextureMaterial2D share:
// Blinn-Phong colours with a diffuse and a specular texture named by path.
class TexturedBlinnMaterial : public Material
{
public:
    using Material::Material;

    // Stores the colours, resolves the diffuse then the specular texture from the names,
    // then stores the names.
    void Set(const float3& ambient, const float3& diffuse, const float3& specular,
             std::string diffuseName, std::string specularName);

    void BindTextures() override;
    void UnbindTextures() override;
    void Refresh() override;
    void LoadTextures() override;
    bool SaveFile() override;
    void Load(const rapidjson::Value& structure) override;

    float3 mAmbient;
    float3 mDiffuse;
    float3 mSpecular;
    TextureReference mDiffuseTexture;
    TextureReference mSpecularTexture;
    std::string mDiffuseTextureName;
    std::string mSpecularTextureName;

protected:
    // The colours and both samplers, as both programs name them.
    void SetSharedUniforms(unsigned program) const;
};

// Blinn-Phong with textures, drawn by "basic" (kind uniform "material.index" 0).
class BlinnTextureMaterial : public TexturedBlinnMaterial
{
public:
    explicit BlinnTextureMaterial(std::string id = {})
        : TexturedBlinnMaterial(std::move(id), "BlinnTextureMaterial")
    {
    }

    int GetShaderIndex() const override { return 0; }
    void SetUniforms(const Shader& shader, float alpha) override;
    std::shared_ptr<Material> Clone() const override;
};

} // namespace TolvekEngine
