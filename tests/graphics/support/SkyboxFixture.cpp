/*
 * Generates a skybox on disk as six face textures and a JSON file that names them. Write and
 * WriteFaces both go through WriteSkybox, which differs only in the texel function, the size and
 * the face left out. The files live in the fixture's temporary folder, so a returned path is of
 * use only while the fixture exists.
 */
#include "tests/graphics/support/SkyboxFixture.h"

#include <cstdint>
#include <cstring>

namespace TolvekTest
{

const float4 SkyboxFixture::kFaceColours[6] = {{1.0f, 0.0f, 0.0f, 1.0f}, {0.0f, 1.0f, 1.0f, 1.0f},
                                               {0.0f, 1.0f, 0.0f, 1.0f}, {1.0f, 0.0f, 1.0f, 1.0f},
                                               {0.0f, 0.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 0.0f, 1.0f}};

namespace
{

// A ".texture" file: width, height, channels (int32), byte count (u64), RGB pixels.
std::string FaceTexture(int face, int size, const SkyboxFixture::FaceTexels& texels)
{
    const std::int32_t header[3] = {size, size, 3};
    const std::uint64_t bytes = static_cast<std::uint64_t>(size) * size * 3;
    // The fields are copied as they lie in memory, 12 bytes and then 8. A 4 x 4 face is 20 + 48 =
    // 68 bytes.
    std::string out(reinterpret_cast<const char*>(header), sizeof(header));
    out.append(reinterpret_cast<const char*>(&bytes), sizeof(bytes));
    for (int y = 0; y < size; ++y)
    {
        for (int x = 0; x < size; ++x)
        {
            const float4 colour = texels(face, x, y);
            // The cast truncates and nothing is clamped: 1.0 gives 255, 0.5 gives 127. Components
            // must stay within 0 to 1.
            out.push_back(static_cast<char>(colour.x * 255.0f));
            out.push_back(static_cast<char>(colour.y * 255.0f));
            out.push_back(static_cast<char>(colour.z * 255.0f));
        }
    }
    return out;
}

} // namespace

std::string SkyboxFixture::Write(const std::string& name, bool missingFace)
{
    // Face 2 is "top" in the key order below; -1 matches no face, so all six are written.
    return WriteSkybox(
        name, 4, [](int face, int, int) { return kFaceColours[face]; }, missingFace ? 2 : -1);
}

std::string SkyboxFixture::WriteFaces(const std::string& name, int size, const FaceTexels& texels)
{
    return WriteSkybox(name, size, texels, -1);
}

std::string SkyboxFixture::WriteSkybox(const std::string& name, int size, const FaceTexels& texels,
                                       int missingFace)
{
    const char* keys[6] = {"right", "left", "top", "bottom", "front", "back"};
    std::string structure = "{\"Structure\": {\"id\": \"" + name + "\"";
    for (int face = 0; face < 6; ++face)
    {
        const std::string file = name + "_" + keys[face] + ".texture";
        // Only the file is left out. The JSON still names its path, so a reader meets a reference
        // to an absent file.
        if (face != missingFace)
            mFolder.Write(file, FaceTexture(face, size, texels));
        std::string path = mFolder.Path().string() + "\\" + file;
        std::string escaped;
        for (char c : path)
        {
            // A backslash starts an escape in JSON, so each one is doubled. Other characters pass
            // unchanged, so the name must hold no quotes.
            if (c == '\\')
                escaped += '\\';
            escaped += c;
        }
        structure += std::string(", \"") + keys[face] + "\": \"" + escaped + "\"";
    }
    structure += "}}";
    mFolder.Write(name + ".skybox", structure);
    return mFolder.Path().string() + "\\" + name + ".skybox";
}

} // namespace TolvekTest
