#pragma once

// What the seven material classes share: their fields described once as (file key, field)
// pairs, from which both the file writer and the reader work, and the GL helpers of their
// uniforms and textures.

#include "engine/core/math/MathTypes.h"
#include "engine/graphics/Material.h"

#include <rapidjson/fwd.h>
#include <string>
#include <variant>
#include <vector>

namespace TolvekEngine
{

// One member of a material file's "Structure": a name or id (string), a number or a colour.
struct MaterialField
{
    const char* mKey;
    std::variant<std::string*, float*, float3*> mTarget;
};
using MaterialFields = std::vector<MaterialField>;

// Whether a material id can name its file: a plain file name without control characters.
bool IsMaterialFileName(const std::string& id);
// Root folder + "\\Assets\\GameAssets\\Materials\\" + id + ".material".
std::string MaterialFilePath(const std::string& id);

// Writes {"Material": typeName, "Structure": {fields in order}} whole to the material's file
// below the root folder; see Material::SaveFile.
bool SaveMaterialFile(Material& material, const MaterialFields& fields);
// Reads the members of structure that match a field's key and JSON type; later duplicates win.
void LoadMaterialFields(const rapidjson::Value& structure, const MaterialFields& fields);

// Uniform setters by name on a program (no location cache; an undeclared name is ignored).
void SetIntUniform(unsigned program, const char* name, int value);
void SetFloatUniform(unsigned program, const char* name, float value);
void SetColorUniform(unsigned program, const char* name, const float3& value);
// The sampler gets the unit of the referenced texture, or the default 2D unit (black) when
// the reference is empty, released or holds no texture.
void SetSamplerUniform(unsigned program, const char* name, const TextureReference& texture);

// Binds a live texture on its unit, or unbinds it; an absent one is skipped.
void BindTextureReference(const TextureReference& texture);
void UnbindTextureReference(const TextureReference& texture);

} // namespace TolvekEngine
