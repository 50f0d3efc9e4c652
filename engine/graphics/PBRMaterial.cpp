/*
 * Sends a material made only of an albedo colour and three numbers to a shader program, and saves,
 * loads and copies it. With no textures to look up, loading ends once the fields are read.
 */
#include "engine/graphics/PBRMaterial.h"

#include "engine/graphics/MaterialFields.h"
#include "engine/graphics/Shader.h"

namespace TolvekEngine
{
namespace
{

// A field left out of this list is neither saved nor loaded, since SaveFile and Load both work
// from it.
MaterialFields FieldsOf(PBRMaterial& m)
{
    return {{"id", &m.mId},
            {"mAlbedo", &m.mAlbedo},
            {"mMetallic", &m.mMetallic},
            {"mRoughness", &m.mRoughness},
            {"mAo", &m.mAo}};
}

} // namespace

void PBRMaterial::SetUniforms(const Shader& shader, float alpha)
{
    const unsigned program = shader.mProgram;
    SetIntUniform(program, "materialIndex", 0);
    SetColorUniform(program, "pbrMaterial.albedo", mAlbedo);
    SetFloatUniform(program, "pbrMaterial.metallic", mMetallic);
    SetFloatUniform(program, "pbrMaterial.roughness", mRoughness);
    SetFloatUniform(program, "pbrMaterial.ao", mAo);
    SetFloatUniform(program, "u_alpha", alpha);
}

bool PBRMaterial::SaveFile()
{
    return SaveMaterialFile(*this, FieldsOf(*this));
}

void PBRMaterial::Load(const rapidjson::Value& structure)
{
    LoadMaterialFields(structure, FieldsOf(*this));
}

std::shared_ptr<Material> PBRMaterial::Clone() const
{
    return std::make_shared<PBRMaterial>(*this);
}

} // namespace TolvekEngine
