/*
 * Saves and loads materials through a list of keys paired with pointers to their fields, and
 * passes values and textures to GL. Saving walks the list and writes each field by its pointer
 * type; loading walks the JSON members and looks each key up in the list, so one list serves both
 * directions. The pointers must stay valid during the call. The GL helpers keep no state of their
 * own and treat a texture without a GL name like a missing one.
 */
#include "engine/graphics/MaterialFields.h"

#include "engine/core/FileSystem.h"
#include "engine/core/Logger.h"
#include "engine/core/json/Json.h"
#include "engine/graphics/TextureUnits.h"
#include "engine/graphics/assets/ResourceManager.h"

#include <glad/gl.h>

#include <algorithm>
#include <cfloat>

namespace TolvekEngine
{
namespace
{

// A JSON number as a float, clamped to the float range; any other value is no number.
void ReadNumber(const rapidjson::Value& value, float& out)
{
    // The clamp is done in double, before the cast, because converting a double beyond the float
    // range is undefined: 1e300 becomes FLT_MAX.
    if (value.IsNumber())
        out = static_cast<float>(std::clamp(value.GetDouble(), -static_cast<double>(FLT_MAX),
                                            static_cast<double>(FLT_MAX)));
}

// A missing component becomes 0, but one of the wrong type keeps its value: {"x": 0.5, "y": "a"}
// read over (1, 1, 1) gives (0.5, 1, 0). A value that is no object leaves the whole colour alone.
void ReadColor(const rapidjson::Value& value, float3& out)
{
    if (!value.IsObject())
        return;
    float* components[3] = {&out.x, &out.y, &out.z};
    const char* keys[3] = {"x", "y", "z"};
    for (int i = 0; i < 3; ++i)
    {
        const auto member = value.FindMember(keys[i]);
        if (member == value.MemberEnd())
            *components[i] = 0.0f;
        else
            ReadNumber(member->value, *components[i]);
    }
}

// Returns a shared pointer rather than a bare one, so the texture can't be released while the
// caller uses it.
std::shared_ptr<ResTexture> Live(const TextureReference& texture)
{
    auto resource = texture.lock();
    return resource && resource->mTexture.mId != 0 ? resource : nullptr;
}

} // namespace

bool IsMaterialFileName(const std::string& id)
{
    return IsPlainFileName(id) &&
           std::none_of(id.begin(), id.end(),
                        [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
}

std::string MaterialFilePath(const std::string& id)
{
    return FileSystem::GetInstance().mRootFolder.string() + "\\Assets\\GameAssets\\Materials\\" +
           id + ".material";
}

bool SaveMaterialFile(Material& material, const MaterialFields& fields)
{
    // The id becomes part of the path, so it is checked before anything is built or written.
    if (!IsMaterialFileName(material.mId))
    {
        TV_ENGINE_LOG()->error("Material::SaveFile (INVALID ID): \"{0}\" is not a file name",
                               material.mId);
        return false;
    }
    // The whole text is built in memory first, so the file is touched by a single write at the
    // end.
    rapidjson::StringBuffer buffer;
    JsonWriter writer(buffer);
    writer.StartObject();
    writer.Key("Material");
    WriteString(writer, material.mTypeName);
    writer.Key("Structure");
    writer.StartObject();
    for (const MaterialField& field : fields)
    {
        writer.Key(field.mKey);
        if (auto* text = std::get_if<std::string*>(&field.mTarget))
            WriteString(writer, **text);
        else if (auto* number = std::get_if<float*>(&field.mTarget))
            WriteFloat(writer, **number);
        else
        {
            // The variant has three alternatives, so what is neither string nor number is a
            // colour.
            const float3& color = *std::get<float3*>(field.mTarget);
            writer.StartObject();
            writer.Key("x");
            WriteFloat(writer, color.x);
            writer.Key("y");
            WriteFloat(writer, color.y);
            writer.Key("z");
            WriteFloat(writer, color.z);
            writer.EndObject();
        }
    }
    writer.EndObject();
    writer.EndObject();

    std::string path = MaterialFilePath(material.mId);
    if (!WriteFileWhole(path, std::string_view(buffer.GetString(), buffer.GetSize())))
    {
        TV_ENGINE_LOG()->error("Material::SaveFile (UNABLE TO WRITE FILE): {0}", path);
        return false;
    }
    // Reached only after a successful write, so a failure leaves mPath as it was. The error above
    // logs the full path, the message below the stored one.
    FileSystem::GetInstance().MakeRelative(path);
    material.mPath = path;
    TV_CLIENT_LOG()->info("Material saved as {0}", material.mPath);
    return true;
}

// The structure must be a JSON object. Members are taken in file order, which lets a later
// duplicate overwrite an earlier one. Members with an unknown key are skipped, and fields without
// a member keep their values.
void LoadMaterialFields(const rapidjson::Value& structure, const MaterialFields& fields)
{
    for (auto member = structure.MemberBegin(); member != structure.MemberEnd(); ++member)
    {
        if (!member->name.IsString())
            continue;
        // Built with the stored length, so a name containing a null character is compared in full
        // and not cut short.
        const std::string_view key(member->name.GetString(), member->name.GetStringLength());
        for (const MaterialField& field : fields)
        {
            if (key != field.mKey)
                continue;
            const rapidjson::Value& value = member->value;
            if (auto* text = std::get_if<std::string*>(&field.mTarget))
            {
                if (value.IsString())
                    (*text)->assign(value.GetString(), value.GetStringLength());
            }
            else if (auto* number = std::get_if<float*>(&field.mTarget))
                ReadNumber(value, **number);
            else
                ReadColor(value, *std::get<float3*>(field.mTarget));
        }
    }
}

void SetIntUniform(unsigned program, const char* name, int value)
{
    // glUniform1i writes to the current program, not to the one named here, so program must
    // already be current. An unknown name gives location -1, which GL ignores silently. The float
    // and colour setters work alike.
    glUniform1i(glGetUniformLocation(program, name), value);
}

void SetFloatUniform(unsigned program, const char* name, float value)
{
    glUniform1f(glGetUniformLocation(program, name), value);
}

void SetColorUniform(unsigned program, const char* name, const float3& value)
{
    // Passes the address of x and lets GL read three floats from there, so x, y and z must lie
    // next to each other in float3.
    glUniform3fv(glGetUniformLocation(program, name), 1, &value.x);
}

void SetSamplerUniform(unsigned program, const char* name, const TextureReference& texture)
{
    const auto resource = Live(texture);
    SetIntUniform(program, name,
                  resource ? resource->mTexture.mUnit : TextureUnits::kDefault2DUnit);
}

void BindTextureReference(const TextureReference& texture)
{
    if (const auto resource = Live(texture))
        resource->mTexture.Bind();
}

void UnbindTextureReference(const TextureReference& texture)
{
    if (const auto resource = Live(texture))
    {
        // glBindTexture acts on the active unit, so the texture's unit is selected first; it stays
        // active afterwards.
        glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(resource->mTexture.mUnit));
        glBindTexture(resource->mTexture.mTarget, 0);
    }
}

} // namespace TolvekEngine
