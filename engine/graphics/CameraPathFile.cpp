/*
 * Converts between the bytes of a camera path file and CameraPath vectors in memory. Reading moves
 * one ByteReader from front to back, checks each count against the bytes left before sizing
 * anything by it, and builds the result in a local vector that replaces the caller's at the very
 * end. Writing emits the same sequence through the two append helpers, so both directions must
 * agree on field order and byte order.
 */
#include "engine/graphics/CameraPathFile.h"

#include <bit>
#include <cmath>
#include <cstdint>

namespace TolvekEngine
{
namespace
{

// Reads little-endian values from the front of a byte range; each read says whether the bytes
// were there.
class ByteReader
{
public:
    explicit ByteReader(std::string_view bytes) : mBytes(bytes) {}

    std::size_t Left() const { return mBytes.size() - mAt; }

    bool ReadU64(std::uint64_t& value)
    {
        if (Left() < 8)
            return false;
        value = 0;
        // Goes from the last byte down because the last one is the most significant: 02 01
        // followed by six zero bytes gives 0x0102, 258.
        for (int i = 7; i >= 0; --i)
            value = (value << 8) | static_cast<unsigned char>(mBytes[mAt + i]);
        mAt += 8;
        return true;
    }

    bool ReadFloat(float& value)
    {
        if (Left() < 4)
            return false;
        std::uint32_t bits = 0;
        for (int i = 3; i >= 0; --i)
            bits = (bits << 8) | static_cast<unsigned char>(mBytes[mAt + i]);
        // Keeps the bit pattern as it is, so a NaN or an infinity comes through and the caller has
        // to test for it.
        value = std::bit_cast<float>(bits);
        mAt += 4;
        return true;
    }

private:
    std::string_view mBytes;
    std::size_t mAt = 0;
};

void AppendU64(std::string& out, std::uint64_t value)
{
    for (int i = 0; i < 8; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

void AppendFloat(std::string& out, float value)
{
    const auto bits = std::bit_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((bits >> (8 * i)) & 0xFF));
}

} // namespace

bool ReadCameraPathFile(std::string_view bytes, std::vector<CameraPath>& paths, std::string& error,
                        std::string& warning)
{
    ByteReader reader(bytes);
    std::uint64_t pathCount = 0;
    if (!reader.ReadU64(pathCount))
    {
        error = "no path count";
        return false;
    }
    // Every path takes at least its own 8-byte key count.
    if (pathCount > reader.Left() / 8)
    {
        error = "path count " + std::to_string(pathCount) + " larger than the file";
        return false;
    }
    // The check above bounds this allocation: a 24-byte file has 16 bytes left after the count, so
    // at most 2 paths are made.
    std::vector<CameraPath> read(static_cast<std::size_t>(pathCount));
    for (std::size_t p = 0; p < read.size(); ++p)
    {
        std::uint64_t keyCount = 0;
        if (!reader.ReadU64(keyCount))
        {
            error = "path " + std::to_string(p) + " has no key count";
            return false;
        }
        // Divides rather than multiplying keyCount by 28, since a huge count could wrap around and
        // pass. With 60 bytes left, 2 keys pass and 3 are refused.
        if (keyCount > reader.Left() / kCameraKeyBytes)
        {
            error = "path " + std::to_string(p) + " key count " + std::to_string(keyCount) +
                    " larger than the bytes left";
            return false;
        }
        CameraPath& path = read[p];
        path.resize(static_cast<std::size_t>(keyCount));
        for (std::size_t k = 0; k < path.size(); ++k)
        {
            CameraKey& key = path[k];
            float* values[7] = {&key.mPosition.x, &key.mPosition.y, &key.mPosition.z, &key.mLook.x,
                                &key.mLook.y,     &key.mLook.z,     &key.mDuration};
            for (float* value : values)
            {
                // The count check above guarantees the bytes; a failed read cannot happen.
                reader.ReadFloat(*value);
                if (!std::isfinite(*value))
                {
                    error = "path " + std::to_string(p) + " key " + std::to_string(k) +
                            " holds a value that is not a finite number";
                    return false;
                }
            }
        }
    }
    if (reader.Left() > 0)
        warning = std::to_string(reader.Left()) + " bytes after the last path ignored";
    // The first write to the caller's list, so each failure return above leaves it untouched.
    paths = std::move(read);
    return true;
}

std::string WriteCameraPathFile(const std::vector<CameraPath>& paths)
{
    std::string out;
    // An empty list gives just eight zero bytes, which the reader accepts as no paths.
    AppendU64(out, paths.size());
    for (const CameraPath& path : paths)
    {
        AppendU64(out, path.size());
        for (const CameraKey& key : path)
        {
            // Seven floats of 4 bytes make up kCameraKeyBytes. A new field has to be added here,
            // in the reader's pointer table and in that constant together.
            for (float value : {key.mPosition.x, key.mPosition.y, key.mPosition.z, key.mLook.x,
                                key.mLook.y, key.mLook.z, key.mDuration})
                AppendFloat(out, value);
        }
    }
    return out;
}

} // namespace TolvekEngine
