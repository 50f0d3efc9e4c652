// The texture-file reader on arbitrary bytes: it must refuse whatever is not a whole file of
// the format, and what it accepts must hold exactly the pixel bytes the header promises.

#include "FuzzSupport.h"

#include "engine/graphics/assets/TextureFile.h"

#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSupport::SilenceLoggers();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string kPath = "fuzz-input.texture";
    if (!FuzzSupport::WriteInput(kPath, data, size))
        return 0;

    int width = 0;
    int height = 0;
    int channels = 0;
    std::vector<unsigned char> pixels;
    if (TolvekEngine::AssetHelper::LoadTexture(kPath, width, height, channels, pixels))
    {
        const auto expected = static_cast<unsigned long long>(width) * height * channels;
        if (width < 0 || height < 0 || channels < 1 || channels > 4 || pixels.size() != expected ||
            expected + 20 > size)
            std::abort();
    }
    return 0;
}
