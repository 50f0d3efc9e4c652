/*
 * Holds the behaviour of a material with two textures and sends its values to a shader program.
 * Each texture is kept twice, as a name in the field list and as a reference resolved from that
 * name, so new names need a new lookup before the references match them. SetUniforms adds the kind
 * index and alpha around the colours and samplers that SetSharedUniforms sends.
 */
#include "engine/graphics/BlinnTextureMaterial.h"

#include "engine/graphics/MaterialFields.h"
#include "engine/graphics/Shader.h"

namespace TolvekEngine
{
namespace
{

MaterialFields FieldsOf(TexturedBlinnMaterial& m)
{
    return {{"id", &m.mId},
            {"mAmbient", &m.mAmbient},
            {"mDiffuse", &m.mDiffuse},
            {"mSpecular", &m.mSpecular},
            {"mDiffuseTextureName", &m.mDiffuseTextureName},
            {"mSpecularTextureName", &m.mSpecularTextureName}};
}

} // namespace

void TexturedBlinnMaterial::Set(const float3& ambient, const float3& diffuse,
                                const float3& specular, std::string diffuseName,
                                std::string specularName)
{
    mAmbient = ambient;
    mDiffuse = diffuse;
    mSpecular = specular;
    // Both lookups have to come before the moves below, which leave the parameters with
    // unspecified contents.
    LoadTextureByName(diffuseName, mDiffuseTexture);
    LoadTextureByName(specularName, mSpecularTexture);
    mDiffuseTextureName = std::move(diffuseName);
    mSpecularTextureName = std::move(specularName);
}

void TexturedBlinnMaterial::BindTextures()
{
    BindTextureReference(mDiffuseTexture);
    BindTextureReference(mSpecularTexture);
}

void TexturedBlinnMaterial::UnbindTextures()
{
    UnbindTextureReference(mDiffuseTexture);
    UnbindTextureReference(mSpecularTexture);
}

void TexturedBlinnMaterial::Refresh()
{
    // The names are passed as copies, so Set can resolve them and then move them back into the
    // same members.
    Set(mAmbient, mDiffuse, mSpecular, mDiffuseTextureName, mSpecularTextureName);
}

void TexturedBlinnMaterial::LoadTextures()
{
    LoadTextureByName(mDiffuseTextureName, mDiffuseTexture);
    LoadTextureByName(mSpecularTextureName, mSpecularTexture);
}

bool TexturedBlinnMaterial::SaveFile()
{
    return SaveMaterialFile(*this, FieldsOf(*this));
}

void TexturedBlinnMaterial::Load(const rapidjson::Value& structure)
{
    // The fields come first, since LoadTextures reads the two names they fill in.
    LoadMaterialFields(structure, FieldsOf(*this));
    LoadTextures();
}

void TexturedBlinnMaterial::SetSharedUniforms(unsigned program) const
{
    SetColorUniform(program, "material.ambient", mAmbient);
    SetColorUniform(program, "material.diffuse", mDiffuse);
    SetColorUniform(program, "material.specular", mSpecular);
    SetSamplerUniform(program, "material.diffuseTex", mDiffuseTexture);
    SetSamplerUniform(program, "material.specularTex", mSpecularTexture);
}

void BlinnTextureMaterial::SetUniforms(const Shader& shader, float alpha)
{
    SetIntUniform(shader.mProgram, "material.index", 0);
    SetSharedUniforms(shader.mProgram);
    SetFloatUniform(shader.mProgram, "u_alpha", alpha);
}

std::shared_ptr<Material> BlinnTextureMaterial::Clone() const
{
    return std::make_shared<BlinnTextureMaterial>(*this);
}

} // namespace TolvekEngine
