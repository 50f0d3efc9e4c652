#pragma once

#include "engine/graphics/Material.h"

namespace TolvekEngine
{

// Physically based, every map a texture, drawn by "pbr" ("materialIndex" 1).
class PBRTextureMaterial : public Material
{
public:
    explicit PBRTextureMaterial(std::string id = {}) : Material(std::move(id), "PBRTextureMaterial")
    {
    }

    // Resolves the five textures from the names in this order, then stores the names.
    void Set(std::string albedoName, std::string metallicName, std::string roughnessName,
             std::string normalName, std::string aoName);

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
    TextureReference mMetallicTexture;
    TextureReference mRoughnessTexture;
    TextureReference mNormalTexture;
    TextureReference mAoTexture;
    std::string mAlbedoName;
    std::string mMetallicName;
    std::string mRoughnessName;
    std::string mNormalName;
    std::string mAoName;
};

} // namespace TolvekEngine
