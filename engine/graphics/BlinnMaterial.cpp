/*
 * Sends three colours to a shader program and gives saving and loading one list of fields to work
 * from. SaveFile and Load both go through FieldsOf, so a field added there takes part in both
 * directions.
 */
#include "engine/graphics/BlinnMaterial.h"

#include "engine/graphics/MaterialFields.h"
#include "engine/graphics/Shader.h"

namespace TolvekEngine
{
namespace
{

// The list points into m, so m has to outlive it, and loading writes straight into the members.
MaterialFields FieldsOf(BlinnMaterial& m)
{
    return {{"id", &m.mId},
            {"mAmbient", &m.mAmbient},
            {"mDiffuse", &m.mDiffuse},
            {"mSpecular", &m.mSpecular}};
}

} // namespace

void BlinnMaterial::SetUniforms(const Shader& shader, float alpha)
{
    const unsigned program = shader.mProgram;
    SetIntUniform(program, "material.index", 1);
    SetColorUniform(program, "material.ambient", mAmbient);
    SetColorUniform(program, "material.diffuse", mDiffuse);
    SetColorUniform(program, "material.specular", mSpecular);
    SetFloatUniform(program, "u_alpha", alpha);
}

bool BlinnMaterial::SaveFile()
{
    return SaveMaterialFile(*this, FieldsOf(*this));
}

void BlinnMaterial::Load(const rapidjson::Value& structure)
{
    LoadMaterialFields(structure, FieldsOf(*this));
}

std::shared_ptr<Material> BlinnMaterial::Clone() const
{
    return std::make_shared<BlinnMaterial>(*this);
}

} // namespace TolvekEngine
