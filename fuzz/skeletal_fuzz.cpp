// The skeletal model file (".sa") reader on arbitrary bytes. An accepted model is also posed
// with each of its clips, so that whatever the reader lets through is safe to evaluate.

#include "FuzzSupport.h"

#include "engine/graphics/assets/SkeletalModelFile.h"
#include "engine/systems/SkeletalModel.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSupport::SilenceLoggers();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace TolvekEngine;
    SkeletalModel model;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (!AssetHelper::ParseSkeletalModel(bytes, "fuzz-input.sa", model))
    {
        // A refused file leaves the model as it was.
        if (!model.mRenderers.empty() || !model.mSequences.empty() || !model.mName.empty())
            __builtin_trap();
        return 0;
    }
    for (const AnimationSequence& clip : model.mSequences)
    {
        model.EvaluatePose(clip, 0.0f);
        model.EvaluatePose(clip, clip.mDuration * 0.5f);
    }
    return 0;
}
