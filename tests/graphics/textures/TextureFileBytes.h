#pragma once

// Texture files written byte by byte, so that the reader is checked against the format
// rather than against the engine's own writer.

#include <cstdint>
#include <string>
#include <vector>

namespace TolvekTest
{

inline void AppendInt32(std::string& out, std::int32_t value)
{
    const auto bits = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((bits >> (8 * i)) & 0xFF));
}

inline void AppendUInt64(std::string& out, std::uint64_t value)
{
    for (int i = 0; i < 8; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// Header (width, height, channels, byte count) followed by the given pixel bytes.
inline std::string TextureFileBytes(std::int32_t width, std::int32_t height, std::int32_t channels,
                                    std::uint64_t byteCount,
                                    const std::vector<unsigned char>& pixels)
{
    std::string file;
    AppendInt32(file, width);
    AppendInt32(file, height);
    AppendInt32(file, channels);
    AppendUInt64(file, byteCount);
    file.append(pixels.begin(), pixels.end());
    return file;
}

// A well-formed file of width x height x channels bytes.
inline std::string TextureFileBytes(std::int32_t width, std::int32_t height, std::int32_t channels,
                                    const std::vector<unsigned char>& pixels)
{
    return TextureFileBytes(width, height, channels,
                            static_cast<std::uint64_t>(width) * height * channels, pixels);
}

} // namespace TolvekTest
