/*
 * Writes sine tones through libsndfile and reads sound files back into a SampleBlock, whose
 * measurements tell loudness and pitch over a stretch of time. Samples are interleaved floats:
 * channel c of frame f lies at f * channels + c. Rms and ZeroCrossings both turn seconds into
 * frames with FrameAt and so share its clamping.
 */
#include "tests/support/TestSounds.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace TolvekTest
{

// Returns false when the file can't be opened or fewer frames than asked were written. With
// onlyFirstChannel the other channels keep the zeros the buffer was filled with.
bool WriteSine(const std::filesystem::path& path, SoundFileKind kind, int channels, int sampleRate,
               double seconds, double frequency, double amplitude, bool onlyFirstChannel)
{
    SF_INFO info{};
    info.samplerate = sampleRate;
    info.channels = channels;
    switch (kind)
    {
    case SoundFileKind::Wav16:
        info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
        break;
    case SoundFileKind::WavFloat:
        info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
        break;
    case SoundFileKind::Flac:
        info.format = SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
        break;
    case SoundFileKind::OggVorbis:
        info.format = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
        break;
    }
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (file == nullptr)
        return false;
    // 0.5 seconds at 44100 Hz makes 22050 frames, which in stereo are 44100 samples.
    const auto frames = static_cast<std::size_t>(std::lround(seconds * sampleRate));
    std::vector<float> samples(frames * static_cast<std::size_t>(channels), 0.0f);
    for (std::size_t f = 0; f < frames; ++f)
    {
        // Time comes from the frame index rather than a running sum, so rounding errors don't
        // build up over a long tone.
        const double t = static_cast<double>(f) / sampleRate;
        const auto value =
            static_cast<float>(amplitude * std::sin(2.0 * std::numbers::pi * frequency * t));
        for (int c = 0; c < channels; ++c)
        {
            if (c == 0 || !onlyFirstChannel)
                samples[f * static_cast<std::size_t>(channels) + static_cast<std::size_t>(c)] =
                    value;
        }
    }
    const sf_count_t written =
        sf_writef_float(file, samples.data(), static_cast<sf_count_t>(frames));
    sf_close(file);
    return written == static_cast<sf_count_t>(frames);
}

// Negative times give frame 0 and times past the end give Frames(), so results can serve as loop
// bounds. At 48000 Hz, 0.25 seconds is frame 12000.
std::size_t SampleBlock::FrameAt(double seconds) const
{
    const double frame = std::max(0.0, seconds) * mSampleRate;
    return std::min(Frames(), static_cast<std::size_t>(std::llround(frame)));
}

double SampleBlock::Rms(int channel, double from, double to) const
{
    const std::size_t begin = FrameAt(from);
    const std::size_t end = FrameAt(to);
    // An empty or reversed range counts as silence, which also avoids dividing by zero below.
    if (end <= begin)
        return 0.0;
    double sum = 0.0;
    for (std::size_t f = begin; f < end; ++f)
    {
        const double v =
            mSamples[f * static_cast<std::size_t>(mChannels) + static_cast<std::size_t>(channel)];
        sum += v * v;
    }
    return std::sqrt(sum / static_cast<double>(end - begin));
}

// Counts sign changes, two per period, so a 440 Hz tone gives about 880 in a second.
int SampleBlock::ZeroCrossings(int channel, double from, double to) const
{
    constexpr float kThreshold = 1e-4f;
    const std::size_t begin = FrameAt(from);
    const std::size_t end = FrameAt(to);
    int crossings = 0;
    int lastSign = 0;
    for (std::size_t f = begin; f < end; ++f)
    {
        const float v =
            mSamples[f * static_cast<std::size_t>(mChannels) + static_cast<std::size_t>(channel)];
        // Near-zero samples leave lastSign alone: 0.5, 0.00005, -0.5 is one crossing, and faint
        // noise in silence adds none.
        if (std::fabs(v) < kThreshold)
            continue;
        const int sign = v > 0.0f ? 1 : -1;
        if (lastSign != 0 && sign != lastSign)
            ++crossings;
        lastSign = sign;
    }
    return crossings;
}

// The block is left untouched when the file can't be opened; otherwise its old samples are
// replaced.
bool ReadSoundFile(const std::filesystem::path& path, SampleBlock& block)
{
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (file == nullptr)
        return false;
    block.mChannels = info.channels;
    block.mSampleRate = info.samplerate;
    block.mSamples.clear();
    std::vector<float> chunk(4096 * static_cast<std::size_t>(info.channels));
    sf_count_t read = 0;
    // The count is in frames, so read * channels floats are valid in the chunk. A file of 10000
    // frames arrives as 4096, 4096 and 1808.
    while ((read = sf_readf_float(file, chunk.data(), 4096)) > 0)
        block.mSamples.insert(block.mSamples.end(), chunk.begin(),
                              chunk.begin() + read * info.channels);
    sf_close(file);
    return true;
}

} // namespace TolvekTest
