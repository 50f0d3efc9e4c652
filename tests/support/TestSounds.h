#pragma once

// Sound files written by the tests (through libsndfile), and measurements of rendered sound.

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace TolvekTest
{

enum class SoundFileKind
{
    Wav16,
    WavFloat,
    Flac,
    OggVorbis
};

// Writes a sine of the given frequency and peak amplitude, the same in every channel (the
// first channel only when onlyFirstChannel is set). False when the file cannot be written.
bool WriteSine(const std::filesystem::path& path, SoundFileKind kind, int channels, int sampleRate,
               double seconds, double frequency, double amplitude = 0.5,
               bool onlyFirstChannel = false);

// Interleaved samples with their layout.
struct SampleBlock
{
    int mChannels = 2;
    int mSampleRate = 48000;
    std::vector<float> mSamples;

    std::size_t Frames() const { return mSamples.size() / static_cast<std::size_t>(mChannels); }
    // The frames between two times in seconds (clamped to the block).
    std::size_t FrameAt(double seconds) const;

    // Root mean square of one channel between two times in seconds.
    double Rms(int channel, double from, double to) const;
    // Sign changes of one channel between two times, counting only samples whose size is above
    // a small threshold, so that a silent stretch counts none.
    int ZeroCrossings(int channel, double from, double to) const;
};

// Reads a sound file whole as floats; false when it cannot be read.
bool ReadSoundFile(const std::filesystem::path& path, SampleBlock& block);

} // namespace TolvekTest
