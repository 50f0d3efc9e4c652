// The sound decoder on arbitrary bytes: whatever libsndfile makes of them, the decoder keeps
// to its size limit, refuses cut-off and empty files, and its mono mix stays in bounds.

#include "FuzzSupport.h"

#include "platform/audio/SoundDecoder.h"

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSupport::SilenceLoggers();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string kPath = "fuzz-input-sound";
    if (!FuzzSupport::WriteInput(kPath, data, size))
        return 0;

    // A small limit, so that a header claiming hours of audio is refused quickly.
    constexpr std::size_t kLimit = std::size_t{4} << 20;
    TolvekEngine::Platform::Audio::DecodedSound sound;
    std::string error;
    if (TolvekEngine::Platform::Audio::DecodeSoundFile(kPath, sound, error, kLimit))
    {
        if (sound.mSamples.size() * sizeof(std::int16_t) > kLimit || sound.Frames() == 0 ||
            sound.mSamples.size() % static_cast<std::size_t>(sound.mChannels) != 0)
            std::abort();
        const auto mono = TolvekEngine::Platform::Audio::MixToMono(sound);
        if (mono.size() != sound.Frames())
            std::abort();
    }
    return 0;
}
