/*
 * Turns a sound file into interleaved 16-bit samples through libsndfile, and mixes such samples
 * down to one channel. Decoding opens the file, checks its channel count and rate, then reads
 * blocks of floats, converting and appending each one until the library returns no more frames.
 * Only then is the number of frames read compared with what the file announces, which tells a
 * cut-off file from a complete one. The rate and channel count of the result are filled in last,
 * so a failed call leaves the output empty.
 */
#include "platform/audio/SoundDecoder.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

namespace TolvekEngine::Platform::Audio
{

namespace
{

// At the limit of 64 channels a block is 4096 x 64 = 262144 floats, 1 MiB.
constexpr sf_count_t kBlockFrames = 4096;
constexpr int kMaxChannels = 64;
constexpr int kMaxSampleRate = 768000;

// Lets the owning pointer close the file on each way out of the decoder, the early error returns
// included.
struct FileCloser
{
    void operator()(SNDFILE* file) const { sf_close(file); }
};
using File = std::unique_ptr<SNDFILE, FileCloser>;

// Bytes per sample of the uncompressed subformats; 0 for the compressed ones.
int BytesPerStoredSample(int format)
{
    // The mask drops the container and byte-order bits, so a 16-bit WAV and a 16-bit AIFF both
    // give 2.
    switch (format & SF_FORMAT_SUBMASK)
    {
    case SF_FORMAT_PCM_S8:
    case SF_FORMAT_PCM_U8:
    case SF_FORMAT_ULAW:
    case SF_FORMAT_ALAW:
        return 1;
    case SF_FORMAT_PCM_16:
        return 2;
    case SF_FORMAT_PCM_24:
        return 3;
    case SF_FORMAT_PCM_32:
    case SF_FORMAT_FLOAT:
        return 4;
    case SF_FORMAT_DOUBLE:
        return 8;
    default:
        return 0;
    }
}

// The frames that a RIFF-style "data" chunk declares, when the file has one and stores
// uncompressed samples; -1 otherwise. libsndfile shortens a data chunk that runs past the end
// of the file to what is there, so this is how a cut-off file is recognised.
sf_count_t DeclaredDataFrames(SNDFILE* file, const SF_INFO& info)
{
    const int bytes = BytesPerStoredSample(info.format);
    // Compressed data has no fixed size per frame, so its chunk length says nothing about the
    // frame count.
    if (bytes == 0)
        return -1;
    SF_CHUNK_INFO wanted{};
    std::strcpy(wanted.id, "data");
    wanted.id_size = 4;
    SF_CHUNK_ITERATOR* chunk = sf_get_chunk_iterator(file, &wanted);
    if (chunk == nullptr)
        return -1;
    SF_CHUNK_INFO found{};
    if (sf_get_chunk_size(chunk, &found) != SF_ERR_NO_ERROR)
        return -1;
    // For 16-bit stereo, 400000 bytes / (2 x 2) = 100000 frames. The caller has already refused a
    // channel count below 1, so the divisor is not zero.
    return static_cast<sf_count_t>(found.datalen) /
           (static_cast<sf_count_t>(bytes) * info.channels);
}

} // namespace

bool DecodeSoundFile(const std::string& nativePath, DecodedSound& out, std::string& error,
                     std::size_t maxBytes)
{
    out = DecodedSound{};
    SF_INFO info{};
    File file(sf_open(nativePath.c_str(), SFM_READ, &info));
    if (!file)
    {
        // With no handle to ask, the null argument fetches the error of the failed open.
        error = sf_strerror(nullptr);
        return false;
    }
    if (info.channels < 1 || info.channels > kMaxChannels)
    {
        error = "unusable channel count " + std::to_string(info.channels);
        return false;
    }
    if (info.samplerate < 1 || info.samplerate > kMaxSampleRate)
    {
        error = "unusable sample rate " + std::to_string(info.samplerate);
        return false;
    }
    // Read as floats in -1..1 whatever the stored type: libsndfile's own float-to-integer
    // scaling would stretch a quiet floating-point file to its peak.
    const auto channels = static_cast<std::size_t>(info.channels);
    const std::size_t maxSamples = maxBytes / sizeof(std::int16_t);
    std::vector<float> block(static_cast<std::size_t>(kBlockFrames) * channels);
    for (;;)
    {
        const sf_count_t read = sf_readf_float(file.get(), block.data(), kBlockFrames);
        if (read <= 0)
            break;
        const std::size_t samples = static_cast<std::size_t>(read) * channels;
        // Checked before the block is appended, so the size never passes maxSamples and the
        // subtraction cannot wrap. The default of 256 MiB allows 134217728 samples.
        if (samples > maxSamples - out.mSamples.size())
        {
            error = "decodes to more than " + (maxBytes >= (std::size_t{1} << 20)
                                                   ? std::to_string(maxBytes >> 20) + " MiB"
                                                   : std::to_string(maxBytes) + " bytes");
            out = DecodedSound{};
            return false;
        }
        for (std::size_t i = 0; i < samples; ++i)
        {
            // Clamping would let a NaN through, and rounding one gives no defined result, so
            // non-finite samples become silence.
            const float value = std::isfinite(block[i]) ? std::clamp(block[i], -1.0f, 1.0f) : 0.0f;
            // 1.0 gives 32767, -1.0 gives -32767, and 0.5 gives 16383.5, rounded to 16384.
            out.mSamples.push_back(static_cast<std::int16_t>(std::lround(value * 32767.0f)));
        }
    }
    // The read returns 0 at the end and on failure alike; only the error state tells them apart.
    if (sf_error(file.get()) != SF_ERR_NO_ERROR)
    {
        error = sf_strerror(file.get());
        out = DecodedSound{};
        return false;
    }
    const auto frames = static_cast<sf_count_t>(out.mSamples.size() / channels);
    // A header that does not know its length (a stream) says SF_COUNT_MAX.
    const sf_count_t headerFrames = info.frames < (SF_COUNT_MAX >> 1) ? info.frames : -1;
    // Either count is -1 when unknown. If both are, the truncation test below can never be true.
    const sf_count_t declared = std::max(headerFrames, DeclaredDataFrames(file.get(), info));
    if (frames == 0)
    {
        error = "no samples";
        return false;
    }
    if (frames < declared)
    {
        error =
            "truncated: " + std::to_string(frames) + " of " + std::to_string(declared) + " frames";
        out = DecodedSound{};
        return false;
    }
    out.mSampleRate = info.samplerate;
    out.mChannels = info.channels;
    return true;
}

std::vector<std::int16_t> MixToMono(const DecodedSound& sound)
{
    // Without channels this is 0, so the loop and its division are not reached.
    const std::size_t frames = sound.Frames();
    const auto channels = static_cast<std::size_t>(sound.mChannels);
    std::vector<std::int16_t> mono(frames);
    for (std::size_t f = 0; f < frames; ++f)
    {
        // 64 channels of -32768 add up to -2097152, which fits even a 32-bit long. A mean of 100
        // and 101 is 100.5 and rounds to 101.
        long sum = 0;
        for (std::size_t c = 0; c < channels; ++c)
            sum += sound.mSamples[f * channels + c];
        mono[f] = static_cast<std::int16_t>(
            std::lround(static_cast<double>(sum) / static_cast<double>(channels)));
    }
    return mono;
}

} // namespace TolvekEngine::Platform::Audio
