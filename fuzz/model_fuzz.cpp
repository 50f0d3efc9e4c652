// The model-file reader on arbitrary bytes: whatever it accepts must be a usable model, every
// index inside its mesh's vertices and every triangle whole.

#include "FuzzSupport.h"

#include "engine/graphics/assets/ModelFile.h"

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSupport::SilenceLoggers();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string kPath = "fuzz-input.model";
    if (!FuzzSupport::WriteInput(kPath, data, size))
        return 0;
    TolvekEngine::Model model;
    if (TolvekEngine::AssetHelper::LoadModel(kPath, model))
    {
        for (const TolvekEngine::MeshRenderer& renderer : *model.mRenderers)
        {
            const auto& mesh = renderer.mMesh;
            if (mesh.mIndices.size() % 3 != 0)
                std::abort();
            for (const auto index : mesh.mIndices)
                if (index >= mesh.mVertices.size())
                    std::abort();
        }
    }
    return 0;
}
