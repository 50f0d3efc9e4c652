#pragma once

#include "engine/graphics/Material.h"

namespace TolvekEngine
{

// Physically based with an albedo texture and plain numbers for the other maps, drawn by
// "pbr" ("materialIndex" 3).
class PBRAlbedoTextureMaterial : public Material
{
public:
    explicit PBRAlbedoTextureMaterial(std::string id = {})
        : Material(std::move(id), "PBRAlbedoTextureMaterial")
    {
    }

    // Stores the name's texture, resolved, then the three numbers.
    void Set(std::string albedoName, float metallic, float roughness, float ao);

    int GetShaderIndex() const override { return 1; }
    void SetUniforms(const Shader& shader, float alpha) override;
    void BindTextures() override;
    void UnbindTextures() override;
    void Refresh() override;
    void LoadTextures() override;
    bool SaveFile() override;
    void Load(const rapidjson::Value& structure) override;
    std::shared_ptr<Material> Clone() const override;

    TextureReference mAlbedoTexture;
    float mMetallic = 0.0f;
    float mRoughness = 0.0f;
    float mAo = 0.0f;
    std::string mAlbedoTextureName;
};

} // namespace TolvekEngine
