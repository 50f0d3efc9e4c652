// Decoding sound files whole: the formats libsndfile reads, and every way a file is refused.

#include "platform/audio/SoundDecoder.h"
#include "tests/support/ShellSupport.h"
#include "tests/support/TestSounds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace
{

using namespace TolvekEngine::Platform::Audio;
using TolvekTest::SoundFileKind;

TEST(SoundDecoder, DecodesEveryKindOfFileWhole)
{
    struct Case
    {
        const char* mName;
        SoundFileKind mKind;
        int mChannels;
        int mRate;
    };
    // The cases vary container, sample type, channel count and rate. The last one has three
    // channels, so the decoder cannot assume mono or stereo.
    const Case cases[] = {{"mono.wav", SoundFileKind::Wav16, 1, 44100},
                          {"stereo.wav", SoundFileKind::Wav16, 2, 22050},
                          {"float.wav", SoundFileKind::WavFloat, 2, 48000},
                          {"mono.flac", SoundFileKind::Flac, 1, 44100},
                          {"stereo.ogg", SoundFileKind::OggVorbis, 2, 44100},
                          {"three.wav", SoundFileKind::Wav16, 3, 8000}};
    TolvekTest::TempDir dir;
    for (const Case& c : cases)
    {
        const auto path = dir.Path() / c.mName;
        ASSERT_TRUE(TolvekTest::WriteSine(path, c.mKind, c.mChannels, c.mRate, 0.5, 440.0, 0.5));
        DecodedSound sound;
        std::string error;
        ASSERT_TRUE(DecodeSoundFile(path.string(), sound, error)) << c.mName << ": " << error;
        EXPECT_EQ(sound.mChannels, c.mChannels) << c.mName;
        EXPECT_EQ(sound.mSampleRate, c.mRate) << c.mName;
        // Frames counts one sample per channel as one frame, so half a second at 44100 Hz is 22050
        // frames for mono and stereo alike.
        EXPECT_EQ(sound.Frames(), static_cast<size_t>(c.mRate / 2)) << c.mName;
        // A peak of half the range, whatever the stored sample type (floats are scaled).
        const auto peak = std::abs(*std::max_element(sound.mSamples.begin(), sound.mSamples.end(),
                                                     [](std::int16_t a, std::int16_t b)
                                                     { return std::abs(a) < std::abs(b); }));
        // Half of 32768 is 16384. The margin of 600 leaves room for lossy Vorbis and for samples
        // that do not fall exactly on the peak of the wave.
        EXPECT_NEAR(peak, 16384, 600) << c.mName;
    }
}

TEST(SoundDecoder, RefusesFilesItCannotDecodeWholeWithAReason)
{
    TolvekTest::TempDir dir;
    const auto whole = dir.Path() / "whole.wav";
    ASSERT_TRUE(TolvekTest::WriteSine(whole, SoundFileKind::Wav16, 1, 44100, 0.5, 440.0));
    const std::string bytes = TolvekTest::ReadFile(whole);
    const auto flac = dir.Path() / "whole.flac";
    ASSERT_TRUE(TolvekTest::WriteSine(flac, SoundFileKind::Flac, 1, 44100, 0.5, 440.0));
    const std::string flacBytes = TolvekTest::ReadFile(flac);
    std::string noise(2048, '\0');
    // A fixed seed and a simple linear generator give the same noise in every run. The unsigned
    // arithmetic wraps by rule, and the shift takes the higher bits, which vary better than the
    // lowest ones.
    unsigned seed = 7;
    for (char& c : noise)
        c = static_cast<char>((seed = seed * 1103515245u + 12345u) >> 16);

    struct Case
    {
        const char* mName;
        std::string mContent;
        std::size_t mLimit;
    };
    // Cut files must fail even where their first part could be decoded: losing the last 100 bytes
    // of samples is enough. A shortened sound is not an accepted result.
    const Case cases[] = {
        {"cut in the samples.wav", bytes.substr(0, bytes.size() - 100), kMaxDecodedBytes},
        {"cut in the header.wav", bytes.substr(0, 30), kMaxDecodedBytes},
        {"cut flac.flac", flacBytes.substr(0, flacBytes.size() / 2), kMaxDecodedBytes},
        {"noise.wav", noise, kMaxDecodedBytes},
        {"empty.wav", "", kMaxDecodedBytes},
        // 22050 frames of 2 bytes are more than a 40000-byte limit allows.
        {"above the limit.wav", bytes, 40000},
    };
    for (const Case& c : cases)
    {
        const auto path = dir.Write(c.mName, c.mContent);
        DecodedSound sound;
        // A value no case would produce, so the 0 expected after the failure shows that
        // DecodeSoundFile reset the sound and did not just leave it alone.
        sound.mChannels = 9;
        std::string error;
        EXPECT_FALSE(DecodeSoundFile(path.string(), sound, error, c.mLimit)) << c.mName;
        EXPECT_FALSE(error.empty()) << c.mName;
        EXPECT_TRUE(sound.mSamples.empty()) << c.mName;
        EXPECT_EQ(sound.mChannels, 0) << c.mName;
    }
    DecodedSound sound;
    std::string error;
    // Nothing was written under this name, so this is the failure to open a file, as opposed to
    // one whose content is bad.
    EXPECT_FALSE(DecodeSoundFile((dir.Path() / "missing.wav").string(), sound, error));
    // The whole file within its limit decodes.
    EXPECT_TRUE(DecodeSoundFile(whole.string(), sound, error, 44100)) << error;
}

TEST(SoundDecoder, TheMonoMixIsTheMeanOfTheChannels)
{
    DecodedSound sound;
    sound.mChannels = 3;
    sound.mSampleRate = 8000;
    // Three frames of three channels. The first averages to 600. The second sums to -98303, too
    // large for 16 bits, and its mean of -32767.67 must round to -32768. The third is 5 / 3, which
    // rounds to 2 where cutting off the fraction would give 1.
    sound.mSamples = {300, 600, 900, -32768, -32768, -32767, 1, 2, 2};
    EXPECT_EQ(MixToMono(sound), (std::vector<std::int16_t>{600, -32768, 2}));
}

} // namespace
