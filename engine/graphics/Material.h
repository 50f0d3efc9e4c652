#pragma once

#include <array>
#include <memory>
#include <rapidjson/fwd.h> // the "Structure" object a material reads itself from
#include <string>
#include <string_view>

namespace TolvekEngine
{

class ResTexture;
class Shader;

// A material's non-owning reference to a shared texture: the ResourceManager owns textures,
// and a reference whose texture was released is simply empty at its next use.
using TextureReference = std::weak_ptr<ResTexture>;

// The material kinds: kind n is the class named by entry n; 0 is no material. Kind numbers
// are neither shader indices nor the values of the kind uniforms.
inline constexpr std::array<const char*, 8> MaterialTypeNames = {
    "",
    "BlinnMaterial",
    "BlinnTextureMaterial",
    "PBRMaterial",
    "PBRTextureMaterial",
    "PBRAlbedoMaterial",
    "TextureMaterial2D",
    "PBRAlbedoTextureMaterial",
};

// The kind of a class name (exact comparison); 0 for a name in no entry.
int GetMaterialKind(std::string_view className);

// Says with which program of the shader table a mesh is drawn and which values and textures
// the program gets. A draw calls SetUniforms, BindTextures, draws, then UnbindTextures.
class Material
{
public:
    Material(std::string id, std::string typeName)
        : mId(std::move(id)), mTypeName(std::move(typeName))
    {
    }
    virtual ~Material() = default;

    // The slot of the material's program in the shader table.
    virtual int GetShaderIndex() const = 0;
    // Sets the kind uniform, the values, the samplers (each to its texture's unit, or to the
    // default 2D unit when the texture is absent) and "u_alpha" last, on the program the
    // caller has made current.
    virtual void SetUniforms(const Shader& shader, float alpha) = 0;
    // Binds each live texture on its own unit.
    virtual void BindTextures() {}
    // Unbinds each live texture from its unit.
    virtual void UnbindTextures() {}
    // Re-applies the material's own values through its setter, resolving every texture again.
    virtual void Refresh() {}
    // Resolves every texture reference from its name.
    virtual void LoadTextures() {}
    // Writes the material file "Assets\\GameAssets\\Materials\\<id>.material" below the root
    // folder, whole, and makes mPath its relative path. False (logged, old file and mPath
    // kept) when the id is not a plain file name or the write fails.
    virtual bool SaveFile() = 0;
    // Fills the fields from the members of a material file's "Structure" object; a member of
    // the wrong JSON type leaves its field as it was. Textured classes then resolve their
    // textures.
    virtual void Load(const rapidjson::Value& structure) = 0;
    // A new material of the same class with equal fields, its references on the same
    // textures; one allocation.
    virtual std::shared_ptr<Material> Clone() const = 0;

    std::string mId;
    // The file the material was last read from or written to; empty when none.
    std::string mPath;
    // The class name, written as the file's "Material" value.
    std::string mTypeName;
};

// Fills a reference from a texture name, a path whose file name (after the last '/' or
// backslash) is the resource key; the texture is loaded on first registration. An empty
// name gives the default texture. False, logged "LoadMaterial: <name> does not exists", when
// the name is refused (no file name with an extension; the reference keeps what it held) or
// no live texture results.
bool LoadTextureByName(const std::string& name, TextureReference& reference);
// Fills a reference with "Assets\\GameAssets\\Textures\\default.texture"; true.
bool LoadDefaultTexture(TextureReference& reference);

} // namespace TolvekEngine
