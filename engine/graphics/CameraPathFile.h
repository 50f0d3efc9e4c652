#pragma once

#include "engine/core/math/MathTypes.h"

#include <string>
#include <string_view>
#include <vector>

namespace TolvekEngine
{

// One key of a camera path: where the camera stands, where it looks, and how long the move
// from this key to the next lasts (seconds). 28 bytes in the file.
struct CameraKey
{
    float3 mPosition;
    float3 mLook;
    float mDuration = 1.0f;
};

using CameraPath = std::vector<CameraKey>;

// The camera-movement file (".csl"), little-endian, no header: a u64 path count, then for each
// path a u64 key count and its 28-byte keys (position, look direction, duration as float32).
inline constexpr std::size_t kCameraKeyBytes = 28;

// The paths of a whole file's bytes. Every count is checked against the bytes left and every
// value must be finite; on failure the reason goes to error and paths is left as it was.
// Bytes after the last path are ignored (warning set, result true).
bool ReadCameraPathFile(std::string_view bytes, std::vector<CameraPath>& paths, std::string& error,
                        std::string& warning);

// The bytes of a file holding the paths.
std::string WriteCameraPathFile(const std::vector<CameraPath>& paths);

} // namespace TolvekEngine
