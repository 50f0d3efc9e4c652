/*
 * Turns source images into raw-pixel texture files and reads such files back. ConvertTexture
 * derives the output path and passes it to GenerateTextureFile, which gets its pixels from
 * DecodeImage and writes header and pixels in one go. LoadTexture takes the whole file into memory
 * and checks the header against the file's size before it sets an output. Writer and reader share
 * a field order and the little-endian helpers, so a change of layout has to be made in both.
 */
#include "engine/graphics/assets/TextureFile.h"

#include "engine/core/FileSystem.h"
#include "engine/core/FileUtilities.h"
#include "engine/core/Logger.h"

#include <stb/stb_image.h> // decoding of source images (PNG, JPEG, BMP, TGA, ...)

#include <cstdint>
#include <cstring>

namespace TolvekEngine::AssetHelper
{
namespace
{

// Three int32 fields at offsets 0, 4 and 8, then a u64 at 12: 3 x 4 + 8 = 20. The fields are
// written one by one because a struct could be padded before the u64.
constexpr std::size_t kHeaderSize = 20;

bool HasTextureExtension(const std::string& path)
{
    std::string extension = path;
    StripToExtension(extension);
    return extension == "texture";
}

// width x height x channels as a byte count, false when it does not fit in 64 bits.
bool PixelByteCount(std::int32_t width, std::int32_t height, std::int32_t channels,
                    std::uint64_t& count)
{
    // The casts turn a negative size into a huge unsigned one, so callers test for negatives
    // first. 640 x 480 x 3 gives 921600.
    std::uint64_t area = 0;
    return !__builtin_mul_overflow(static_cast<std::uint64_t>(width),
                                   static_cast<std::uint64_t>(height), &area) &&
           !__builtin_mul_overflow(area, static_cast<std::uint64_t>(channels), &count);
}

// Shifts make the result independent of the host's byte order and of alignment: 00 01 00 00 reads
// as 256. The caller must ensure that sizeof(T) bytes are there.
template <typename T> T ReadLittleEndian(const unsigned char* bytes)
{
    std::make_unsigned_t<T> value = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i)
        value |= static_cast<std::make_unsigned_t<T>>(bytes[i]) << (8 * i);
    return static_cast<T>(value);
}

// The inverse of ReadLittleEndian, lowest byte first: 300 as int32 becomes 2C 01 00 00.
template <typename T> void AppendLittleEndian(std::string& out, T value)
{
    const auto bits = static_cast<std::make_unsigned_t<T>>(value);
    for (std::size_t i = 0; i < sizeof(T); ++i)
        out.push_back(static_cast<char>((bits >> (8 * i)) & 0xFF));
}

} // namespace

bool ConvertTexture(const std::string& path, std::string& out)
{
    // The folder and the file name part at the same separator, whichever kind it is, so a
    // path with mixed separators lands beside its image.
    const std::string source = path;
    const std::size_t separator = source.find_last_of("/\\");
    const std::string folder =
        separator == std::string::npos ? std::string() : source.substr(0, separator + 1);
    const std::string fileName =
        separator == std::string::npos ? source : source.substr(separator + 1);

    // Only the file name is searched, so a dot in a folder name does not count: "a.b/wall" gives
    // "a.b/wall.texture", and "a/b.c.png" gives "a/b.c.texture".
    const std::size_t dot = fileName.rfind('.');
    const std::string extension = dot == std::string::npos ? fileName : fileName.substr(dot + 1);
    const std::string stem = dot == std::string::npos ? fileName : fileName.substr(0, dot);
    if (extension == "texture")
    {
        out = source;
        return true;
    }
    // Set before the file is generated, so out holds this path even when the result is false.
    out = folder + stem + ".texture";
    return GenerateTextureFile(source, out);
}

bool DecodeImage(const std::string& sourcePath, int& width, int& height, int& channels,
                 std::vector<unsigned char>& pixels, std::string& reason)
{
    int w = 0;
    int h = 0;
    int c = 0;
    // 0 asks for the image's own channel count: grey, grey-alpha, RGB or RGBA.
    unsigned char* decoded = stbi_load(ToNativePath(sourcePath).c_str(), &w, &h, &c, 0);
    if (!decoded)
    {
        reason = stbi_failure_reason() ? stbi_failure_reason() : "";
        return false;
    }
    std::uint64_t byteCount = 0;
    // Leaves room for the header, because GenerateTextureFile puts header and pixels into one
    // std::string.
    if (w < 0 || h < 0 || c < 1 || c > 4 || !PixelByteCount(w, h, c, byteCount) ||
        byteCount > std::string().max_size() - kHeaderSize)
    {
        stbi_image_free(decoded);
        // GenerateTextureFile compares with this exact text to choose its message; change both
        // together.
        reason = "too large";
        return false;
    }
    pixels.assign(decoded, decoded + static_cast<std::size_t>(byteCount));
    stbi_image_free(decoded);
    width = w;
    height = h;
    channels = c;
    return true;
}

bool GenerateTextureFile(const std::string& sourcePath, const std::string& outputPath)
{
    if (HasTextureExtension(sourcePath))
    {
        TV_ENGINE_LOG()->error("AssetHelper::LoadTexture (WRONG FILE FORMAT GIVEN)");
        return false;
    }
    TV_ENGINE_LOG()->debug("Generating texture file: {0}", outputPath);

    int width = 0;
    int height = 0;
    int channels = 0;
    std::vector<unsigned char> pixels;
    std::string reason;
    if (!DecodeImage(sourcePath, width, height, channels, pixels, reason))
    {
        if (reason == "too large")
            TV_ENGINE_LOG()->error("AssetHelper::GenerateTextureFile (IMAGE TOO LARGE): {0}",
                                   sourcePath);
        else
            TV_ENGINE_LOG()->error(
                "AssetHelper::GenerateTextureFile (UNABLE TO DECODE IMAGE): {0} ({1})", sourcePath,
                reason);
        return false;
    }

    // The order and widths LoadTexture expects. A 2 x 2 RGB image gives 2, 2, 3, 12 and 12 pixel
    // bytes, 32 bytes in all.
    std::string file;
    file.reserve(kHeaderSize + pixels.size());
    AppendLittleEndian<std::int32_t>(file, width);
    AppendLittleEndian<std::int32_t>(file, height);
    AppendLittleEndian<std::int32_t>(file, channels);
    AppendLittleEndian<std::uint64_t>(file, pixels.size());
    file.append(reinterpret_cast<const char*>(pixels.data()), pixels.size());
    return WriteFileWhole(outputPath, file);
}

bool LoadTexture(const std::string& path, int& width, int& height, int& channels,
                 std::vector<unsigned char>& pixels)
{
    if (!HasTextureExtension(path))
    {
        TV_ENGINE_LOG()->error("AssetHelper::LoadTexture (WRONG FILE FORMAT GIVEN)");
        return false;
    }
    std::string file;
    if (!ReadFileWhole(path, file))
    {
        TV_ENGINE_LOG()->error("AssetHelper::LoadTexture (UNABLE TO LOAD FILE): {0}", path);
        return false;
    }
    TV_ENGINE_LOG()->info("Loading texture from: {0}", path);

    const auto* bytes = reinterpret_cast<const unsigned char*>(file.data());
    const auto malformed = [&]
    {
        TV_ENGINE_LOG()->error("AssetHelper::LoadTexture (MALFORMED FILE): {0}", path);
        return false;
    };
    // Has to come before the header reads, which check no bounds, and keeps the subtraction for
    // left from wrapping.
    if (file.size() < kHeaderSize)
        return malformed();
    const auto fileWidth = ReadLittleEndian<std::int32_t>(bytes);
    const auto fileHeight = ReadLittleEndian<std::int32_t>(bytes + 4);
    const auto fileChannels = ReadLittleEndian<std::int32_t>(bytes + 8);
    const auto byteCount = ReadLittleEndian<std::uint64_t>(bytes + 12);
    std::uint64_t expected = 0;
    if (fileWidth < 0 || fileHeight < 0 || fileChannels < 1 || fileChannels > 4 ||
        !PixelByteCount(fileWidth, fileHeight, fileChannels, expected) || byteCount != expected)
        return malformed();
    const std::uint64_t left = file.size() - kHeaderSize;
    if (byteCount > left)
        return malformed();
    if (byteCount < left)
        TV_ENGINE_LOG()->warn("AssetHelper::LoadTexture: {0} bytes after the pixels ignored in {1}",
                              left - byteCount, path);

    // The outputs are set only after the last check, which keeps them untouched on failure.
    width = fileWidth;
    height = fileHeight;
    channels = fileChannels;
    pixels.assign(bytes + kHeaderSize, bytes + kHeaderSize + byteCount);
    return true;
}

} // namespace TolvekEngine::AssetHelper
