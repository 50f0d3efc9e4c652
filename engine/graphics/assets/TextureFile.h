#pragma once

#include <string>
#include <vector>

// The engine's texture files (".texture"): the decoded pixels of a source image, so that no
// image format is decoded at run time. Little-endian: width (int32), height (int32), channels
// (int32, 1 to 4), byte count B (u64, width x height x channels), then B pixel bytes, rows top
// first, 8-bit channels interleaved, no row padding.
namespace TolvekEngine::AssetHelper
{

// out = the ".texture" path that belongs to path: path itself when its extension is already
// "texture" (true), else the file beside the image named after its stem, which is generated
// (true when it was written). path and out may be the same string.
bool ConvertTexture(const std::string& path, std::string& out);

// Decodes the image sourcePath (any format the image decoder reads) into 8-bit interleaved
// pixels, rows top first. False, with the outputs untouched, when it cannot be decoded or is
// too large; reason then names why.
bool DecodeImage(const std::string& sourcePath, int& width, int& height, int& channels,
                 std::vector<unsigned char>& pixels, std::string& reason);

// Decodes the image sourcePath and writes it whole as the texture file outputPath. False,
// with nothing written, when the source is a texture file, cannot be decoded or the write
// fails.
bool GenerateTextureFile(const std::string& sourcePath, const std::string& outputPath);

// Reads a texture file. On success pixels holds exactly width x height x channels bytes; on
// any failure (logged) the outputs are left untouched and the result is false.
bool LoadTexture(const std::string& path, int& width, int& height, int& channels,
                 std::vector<unsigned char>& pixels);

} // namespace TolvekEngine::AssetHelper
