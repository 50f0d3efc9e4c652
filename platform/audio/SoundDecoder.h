#pragma once

// Decoding sound files whole into 16-bit samples, through libsndfile (any format it reads:
// WAV, FLAC, Ogg Vorbis and more). Only the decoder's source includes libsndfile.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace TolvekEngine::Platform::Audio
{

// A sound decoded whole: interleaved 16-bit samples, mChannels per frame.
struct DecodedSound
{
    int mSampleRate = 0;
    int mChannels = 0;
    std::vector<std::int16_t> mSamples;

    std::size_t Frames() const
    {
        return mChannels > 0 ? mSamples.size() / static_cast<std::size_t>(mChannels) : 0;
    }
};

// Decoded sounds above this size are refused: a file that claims hours of audio must not take
// all memory.
inline constexpr std::size_t kMaxDecodedBytes = std::size_t{256} << 20;

// Decodes the file at the native path whole. The frame count in a file's header is not
// trusted for the amount read: the file is read in blocks until the decoder reports its end.
// A file that ends before the frames its header announces is refused as truncated. False,
// with the reason in error, when the file cannot be opened or decoded, holds no samples, has
// an unusable rate or channel count, or would decode to more than maxBytes.
bool DecodeSoundFile(const std::string& nativePath, DecodedSound& out, std::string& error,
                     std::size_t maxBytes = kMaxDecodedBytes);

// The frames mixed to one channel (the mean of the channels, rounded).
std::vector<std::int16_t> MixToMono(const DecodedSound& sound);

} // namespace TolvekEngine::Platform::Audio
