/*
 * Keeps a material with one albedo texture and three plain numbers, and passes them to a shader
 * program. Only the texture's name is saved; Set, Refresh and Load each turn it back into a
 * texture reference.
 */
#include "engine/graphics/PBRAlbedoTextureMaterial.h"

#include "engine/graphics/MaterialFields.h"
#include "engine/graphics/Shader.h"

namespace TolvekEngine
{
namespace
{

MaterialFields FieldsOf(PBRAlbedoTextureMaterial& m)
{
    return {{"id", &m.mId},
            {"mAlbedoTextureName", &m.mAlbedoTextureName},
            {"mMetallic", &m.mMetallic},
            {"mRoughness", &m.mRoughness},
            {"mAo", &m.mAo}};
}

// The program reads these numbers as three-component vectors.
float3 Splat(float value)
{
    // For example, a roughness of 0.5 is sent as (0.5, 0.5, 0.5).
    return {value, value, value};
}

} // namespace

void PBRAlbedoTextureMaterial::Set(std::string albedoName, float metallic, float roughness,
                                   float ao)
{
    // The name is moved before the lookup, so the lookup has to read the member and not the
    // emptied parameter.
    mAlbedoTextureName = std::move(albedoName);
    LoadTextureByName(mAlbedoTextureName, mAlbedoTexture);
    mMetallic = metallic;
    mRoughness = roughness;
    mAo = ao;
}

void PBRAlbedoTextureMaterial::SetUniforms(const Shader& shader, float alpha)
{
    const unsigned program = shader.mProgram;
    SetIntUniform(program, "materialIndex", 3);
    // The numbers go under the "material." prefix, while the texture below has a prefix of its
    // own.
    SetColorUniform(program, "material.ao", Splat(mAo));
    SetColorUniform(program, "material.roughness", Splat(mRoughness));
    SetColorUniform(program, "material.metallic", Splat(mMetallic));
    SetSamplerUniform(program, "albedoTexPbrMaterial.albedoTex", mAlbedoTexture);
    SetFloatUniform(program, "u_alpha", alpha);
}

void PBRAlbedoTextureMaterial::BindTextures()
{
    BindTextureReference(mAlbedoTexture);
}

void PBRAlbedoTextureMaterial::UnbindTextures()
{
    UnbindTextureReference(mAlbedoTexture);
}

void PBRAlbedoTextureMaterial::Refresh()
{
    // Passes a copy of the name, so Set can move it into the same member. The numbers are simply
    // written back.
    Set(mAlbedoTextureName, mMetallic, mRoughness, mAo);
}

void PBRAlbedoTextureMaterial::LoadTextures()
{
    LoadTextureByName(mAlbedoTextureName, mAlbedoTexture);
}

bool PBRAlbedoTextureMaterial::SaveFile()
{
    return SaveMaterialFile(*this, FieldsOf(*this));
}

void PBRAlbedoTextureMaterial::Load(const rapidjson::Value& structure)
{
    // Fields first: the texture lookup depends on the name they bring in.
    LoadMaterialFields(structure, FieldsOf(*this));
    LoadTextures();
}

std::shared_ptr<Material> PBRAlbedoTextureMaterial::Clone() const
{
    return std::make_shared<PBRAlbedoTextureMaterial>(*this);
}

} // namespace TolvekEngine
