/*
 * Keeps five texture names and the five texture references found from them, and gives the
 * references to a shader program. The names are the lasting state: they are what is saved, and
 * Set, LoadTextures and Load rebuild the references from them. Binding and unbinding go over the
 * same five references in the same order.
 */
#include "engine/graphics/PBRTextureMaterial.h"

#include "engine/graphics/MaterialFields.h"
#include "engine/graphics/Shader.h"

namespace TolvekEngine
{
namespace
{

// Only names are listed, no texture references, so a loaded material has no current textures until
// they are looked up again.
MaterialFields FieldsOf(PBRTextureMaterial& m)
{
    return {{"id", &m.mId},
            {"mAlbedoName", &m.mAlbedoName},
            {"mMetallicName", &m.mMetallicName},
            {"mRoughnessName", &m.mRoughnessName},
            {"mNormalName", &m.mNormalName},
            {"mAoName", &m.mAoName}};
}

} // namespace

void PBRTextureMaterial::Set(std::string albedoName, std::string metallicName,
                             std::string roughnessName, std::string normalName, std::string aoName)
{
    // All lookups use the parameters and so must finish before the moves below empty them.
    LoadTextureByName(albedoName, mAlbedoTexture);
    LoadTextureByName(metallicName, mMetallicTexture);
    LoadTextureByName(roughnessName, mRoughnessTexture);
    LoadTextureByName(normalName, mNormalTexture);
    LoadTextureByName(aoName, mAoTexture);
    mAlbedoName = std::move(albedoName);
    mMetallicName = std::move(metallicName);
    mRoughnessName = std::move(roughnessName);
    mNormalName = std::move(normalName);
    mAoName = std::move(aoName);
}

void PBRTextureMaterial::SetUniforms(const Shader& shader, float alpha)
{
    const unsigned program = shader.mProgram;
    SetIntUniform(program, "materialIndex", 1);
    SetSamplerUniform(program, "texPbrMaterial.albedoTex", mAlbedoTexture);
    SetSamplerUniform(program, "texPbrMaterial.metallicTex", mMetallicTexture);
    SetSamplerUniform(program, "texPbrMaterial.roughnessTex", mRoughnessTexture);
    SetSamplerUniform(program, "texPbrMaterial.normalTex", mNormalTexture);
    SetSamplerUniform(program, "texPbrMaterial.aoTex", mAoTexture);
    SetFloatUniform(program, "u_alpha", alpha);
}

void PBRTextureMaterial::BindTextures()
{
    // The list holds pointers, so the references are not copied. A map added to the material has
    // to be added here, in UnbindTextures and in SetUniforms.
    for (const TextureReference* texture :
         {&mAlbedoTexture, &mMetallicTexture, &mRoughnessTexture, &mNormalTexture, &mAoTexture})
        BindTextureReference(*texture);
}

void PBRTextureMaterial::UnbindTextures()
{
    for (const TextureReference* texture :
         {&mAlbedoTexture, &mMetallicTexture, &mRoughnessTexture, &mNormalTexture, &mAoTexture})
        UnbindTextureReference(*texture);
}

void PBRTextureMaterial::Refresh()
{
    // Each name is copied into a parameter of Set, so moving it back into its member loses
    // nothing.
    Set(mAlbedoName, mMetallicName, mRoughnessName, mNormalName, mAoName);
}

void PBRTextureMaterial::LoadTextures()
{
    LoadTextureByName(mAlbedoName, mAlbedoTexture);
    LoadTextureByName(mMetallicName, mMetallicTexture);
    LoadTextureByName(mRoughnessName, mRoughnessTexture);
    LoadTextureByName(mNormalName, mNormalTexture);
    LoadTextureByName(mAoName, mAoTexture);
}

bool PBRTextureMaterial::SaveFile()
{
    return SaveMaterialFile(*this, FieldsOf(*this));
}

void PBRTextureMaterial::Load(const rapidjson::Value& structure)
{
    // Reading the names has to precede LoadTextures, or it would look up the former ones.
    LoadMaterialFields(structure, FieldsOf(*this));
    LoadTextures();
}

std::shared_ptr<Material> PBRTextureMaterial::Clone() const
{
    // The copy takes over the id and the texture references as they are, without new lookups.
    return std::make_shared<PBRTextureMaterial>(*this);
}

} // namespace TolvekEngine
