#pragma once

#include "engine/core/math/MathTypes.h"
#include "engine/graphics/Material.h"

namespace TolvekEngine
{

// Physically based with an albedo colour and the other maps as textures, drawn by "pbr"
// ("materialIndex" 2).
class PBRAlbedoMaterial : public Material
{
public:
    explicit PBRAlbedoMaterial(std::string id = {}) : Material(std::move(id), "PBRAlbedoMaterial")
    {
    }

    // Stores the albedo, resolves the four textures from the names in this order, then stores
    // the names.
    void Set(const float3& albedo, std::string metallicName, std::string roughnessName,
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

    float3 mAlbedo;
    TextureReference mMetallicTexture;
    TextureReference mRoughnessTexture;
    TextureReference mNormalTexture;
    TextureReference mAoTexture;
    std::string mMetallicName;
    std::string mRoughnessName;
    std::string mNormalName;
    std::string mAoName;
};

} // namespace TolvekEngine
