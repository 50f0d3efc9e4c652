/*
 * Keeps a material's albedo colour together with four texture names and the textures found from
 * them, and hands both to a shader program. The names are what is saved and loaded; the texture
 * references are derived from them through LoadTextureByName. Whoever changes a name directly must
 * therefore call LoadTextures or Refresh before the new texture is used.
 */
#include "engine/graphics/PBRAlbedoMaterial.h"

#include "engine/graphics/MaterialFields.h"
#include "engine/graphics/Shader.h"

namespace TolvekEngine
{
namespace
{

// Pairs each stored key with a pointer into the material, so saving and loading share one list.
// The pointers hold only while m lives.
MaterialFields FieldsOf(PBRAlbedoMaterial& m)
{
    return {{"id", &m.mId},
            {"mAlbedo", &m.mAlbedo},
            {"mMetallicName", &m.mMetallicName},
            {"mRoughnessName", &m.mRoughnessName},
            {"mNormalName", &m.mNormalName},
            {"mAoName", &m.mAoName}};
}

} // namespace

void PBRAlbedoMaterial::Set(const float3& albedo, std::string metallicName,
                            std::string roughnessName, std::string normalName, std::string aoName)
{
    mAlbedo = albedo;
    // The lookups come before the moves below, which leave the parameters without their text.
    LoadTextureByName(metallicName, mMetallicTexture);
    LoadTextureByName(roughnessName, mRoughnessTexture);
    LoadTextureByName(normalName, mNormalTexture);
    LoadTextureByName(aoName, mAoTexture);
    mMetallicName = std::move(metallicName);
    mRoughnessName = std::move(roughnessName);
    mNormalName = std::move(normalName);
    mAoName = std::move(aoName);
}

void PBRAlbedoMaterial::SetUniforms(const Shader& shader, float alpha)
{
    const unsigned program = shader.mProgram;
    SetIntUniform(program, "materialIndex", 2);
    SetColorUniform(program, "albedoPbrMaterial.albedo", mAlbedo);
    SetSamplerUniform(program, "albedoPbrMaterial.metallicTex", mMetallicTexture);
    SetSamplerUniform(program, "albedoPbrMaterial.roughnessTex", mRoughnessTexture);
    SetSamplerUniform(program, "albedoPbrMaterial.normalTex", mNormalTexture);
    SetSamplerUniform(program, "albedoPbrMaterial.aoTex", mAoTexture);
    SetFloatUniform(program, "u_alpha", alpha);
}

void PBRAlbedoMaterial::BindTextures()
{
    for (const TextureReference* texture :
         {&mMetallicTexture, &mRoughnessTexture, &mNormalTexture, &mAoTexture})
        BindTextureReference(*texture);
}

void PBRAlbedoMaterial::UnbindTextures()
{
    for (const TextureReference* texture :
         {&mMetallicTexture, &mRoughnessTexture, &mNormalTexture, &mAoTexture})
        UnbindTextureReference(*texture);
}

void PBRAlbedoMaterial::Refresh()
{
    // The string parameters of Set are taken by value, so the members are copied first and moving
    // the copies back into them is harmless.
    Set(mAlbedo, mMetallicName, mRoughnessName, mNormalName, mAoName);
}

void PBRAlbedoMaterial::LoadTextures()
{
    LoadTextureByName(mMetallicName, mMetallicTexture);
    LoadTextureByName(mRoughnessName, mRoughnessTexture);
    LoadTextureByName(mNormalName, mNormalTexture);
    LoadTextureByName(mAoName, mAoTexture);
}

bool PBRAlbedoMaterial::SaveFile()
{
    return SaveMaterialFile(*this, FieldsOf(*this));
}

void PBRAlbedoMaterial::Load(const rapidjson::Value& structure)
{
    // The names must be read first, because LoadTextures looks the textures up by them.
    LoadMaterialFields(structure, FieldsOf(*this));
    LoadTextures();
}

std::shared_ptr<Material> PBRAlbedoMaterial::Clone() const
{
    return std::make_shared<PBRAlbedoMaterial>(*this);
}

} // namespace TolvekEngine
