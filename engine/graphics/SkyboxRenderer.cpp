/*
 * Keeps a skybox's six face paths, loads them into one cube map and stores them as a JSON file.
 * SetFaces and LoadFile change only the paths and id, so Reload has to follow before the cube map
 * shows them. Reload also records whether the result is usable, which is judged by asking GL for
 * the size of each face. SaveFile writes the paths held at that moment, whether or not they were
 * ever loaded.
 */
#include "engine/graphics/SkyboxRenderer.h"

#include "engine/core/FileSystem.h"
#include "engine/core/Logger.h"
#include "engine/core/json/Json.h"

#include <glad/gl.h>

namespace TolvekEngine
{
namespace
{

// The face keys in face order.
constexpr const char* kFaceKeys[6] = {"right", "left", "top", "bottom", "front", "back"};

// Every face of the bound-on-its-unit cube map has an image, all of one square size.
bool CubemapComplete(const Texture& cubemap)
{
    if (cubemap.mId == 0)
        return false;
    cubemap.Bind();
    // -1 marks that no face has been measured yet; the first face then sets the size that the
    // others must match.
    GLint size = -1;
    bool complete = true;
    for (int face = 0; face < 6; ++face)
    {
        GLint width = 0, height = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, 0, GL_TEXTURE_WIDTH,
                                 &width);
        glGetTexLevelParameteriv(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, 0, GL_TEXTURE_HEIGHT,
                                 &height);
        if (size == -1)
            size = width;
        // A face without an image reports width 0 and fails here. Five faces of 512 x 512 and one
        // of 256 x 256 fail too, although each is square.
        complete = complete && width > 0 && width == height && width == size;
    }
    glActiveTexture(GL_TEXTURE0);
    return complete;
}

} // namespace

// The id and face paths stay, so Reload can build the cube map again.
void SkyboxRenderer::Destroy()
{
    mCubemap.Release();
    mComplete = false;
}

void SkyboxRenderer::Reload()
{
    // A wrong count returns before anything is touched, so the present cube map and mComplete stay
    // as they were.
    if (mFaces.size() != 6)
    {
        TV_ENGINE_LOG()->error("SkyboxRenderer::Reload::INVALID_FACES: {0}", mFaces.size());
        return;
    }
    mCubemap.LoadCubemap(mFaces);
    mComplete = CubemapComplete(mCubemap);
}

// Checks every path before storing any, so a refused list leaves the old id and faces in place.
// The number of faces is not checked here but in Reload and SaveFile.
bool SkyboxRenderer::SetFaces(const std::string& id, const std::vector<std::string>& faces)
{
    for (const std::string& face : faces)
    {
        // Only the text after the last dot counts: "right.texture" is accepted and
        // "right.texture.png" is refused.
        const auto dot = face.rfind('.');
        const std::string extension = dot == std::string::npos ? face : face.substr(dot + 1);
        if (extension != "texture")
        {
            TV_ENGINE_LOG()->error("AssetHelper::LoadTexture (WRONG FILE FORMAT GIVEN)");
            return false;
        }
    }
    mId = id;
    mFaces = faces;
    return true;
}

bool SkyboxRenderer::SaveFile()
{
    if (mFaces.size() != 6)
    {
        TV_ENGINE_LOG()->error("SkyboxRenderer::SaveFile (NEEDS SIX FACES): {0} given",
                               mFaces.size());
        return false;
    }
    // The id becomes a file name: it must not reach out of the skybox folder.
    if (!IsPlainFileName(mId))
    {
        TV_ENGINE_LOG()->error("SkyboxRenderer::SaveFile (INVALID ID): \"{0}\"", mId);
        return false;
    }
    // The whole document is built in memory first, so the file is written in a single call.
    rapidjson::StringBuffer buffer;
    JsonWriter writer(buffer);
    writer.StartObject();
    writer.Key("Structure");
    writer.StartObject();
    writer.Key("id");
    WriteString(writer, mId);
    for (int face = 0; face < 6; ++face)
    {
        writer.Key(kFaceKeys[face]);
        WriteString(writer, mFaces[face]);
    }
    writer.EndObject();
    writer.EndObject();

    std::string path = FileSystem::GetInstance().mRootFolder.string() +
                       "\\Assets\\GameAssets\\Skybox\\" + mId + ".skybox";
    if (!WriteFileWhole(path, std::string_view(buffer.GetString(), buffer.GetSize())))
    {
        TV_ENGINE_LOG()->error("SkyboxRenderer::SaveFile (UNABLE TO SAVE FILE): {0}", path);
        return false;
    }
    // Runs after the write, which needs the path under the root folder. mFilePath changes only
    // once the file has been saved.
    FileSystem::GetInstance().MakeRelative(path);
    mFilePath = path;
    TV_CLIENT_LOG()->info("Skybox saved as {0}", mFilePath);
    return true;
}

bool SkyboxRenderer::LoadFile(const std::string& path)
{
    std::string text;
    // A failed read does not return at once: the text is emptied so that no partial content is
    // parsed, and the parse below settles the result.
    if (!ReadFileWhole(path, text))
    {
        TV_ENGINE_LOG()->warn("SkyboxRenderer::LoadFile::UNABLE_TO_LOCATE_FILE");
        text.clear();
    }
    // Parsed without recursion and refused past the nesting limit: a deeply nested file
    // cannot exhaust the stack.
    rapidjson::Document document;
    if (!ParseJsonDocument(document, text))
    {
        TV_ENGINE_LOG()->warn("SkyboxRenderer::LoadFile::UNABLE_TO_PARSE_DOCUMENT");
        return false;
    }
    if (!document.IsObject())
        return false;
    const rapidjson::Value& root = document;
    const auto structure = root.FindMember("Structure");
    if (structure == root.MemberEnd())
    {
        TV_ENGINE_LOG()->error("SkyboxRenderer::LoadFile::NO_STRUCTURE_FOUND");
        return false;
    }
    if (!structure->value.IsObject())
    {
        TV_ENGINE_LOG()->error("SkyboxRenderer::LoadFile::FAILED_TO_LOAD_STRUCTURE");
        return false;
    }
    // Reached only after all the checks, so a file refused by them leaves the id, faces and path
    // unchanged.
    ReadStructure(structure->value);
    mFilePath = path;
    return true;
}

void SkyboxRenderer::ReadStructure(const rapidjson::Value& structure)
{
    // Starting from six empty paths keeps the count at six when keys are missing and drops the
    // faces held before. The id is not reset, so a file without one keeps the old id.
    mFaces.assign(6, std::string());
    for (const auto& member : structure.GetObject())
    {
        // Passing the length keeps names that contain a zero character whole.
        const std::string name(member.name.GetString(), member.name.GetStringLength());
        std::string* target = name == "id" ? &mId : nullptr;
        for (int face = 0; face < 6 && !target; ++face)
        {
            if (name == kFaceKeys[face])
                target = &mFaces[face];
        }
        // Unknown keys are skipped without a message.
        if (!target)
            continue;
        if (!member.value.IsString())
        {
            TV_ENGINE_LOG()->warn("SkyboxRenderer::ReadStructure (NOT A STRING): \"{0}\" ignored",
                                  name);
            continue;
        }
        // When a key occurs twice, the later string replaces the earlier one.
        target->assign(member.value.GetString(), member.value.GetStringLength());
    }
}

} // namespace TolvekEngine
