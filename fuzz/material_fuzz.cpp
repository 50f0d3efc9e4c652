// The material-file reader on arbitrary text, with a GL context (xvfb-run): reading a file
// resolves its texture names into textures. What it reads is then written and read back.

#include "FuzzSupport.h"

#include "engine/core/Application.h"
#include "engine/core/FileSystem.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/MaterialManager.h"
#include "engine/graphics/RenderEngine.h"
#include "engine/graphics/assets/ResourceManager.h"
#include "platform/MessageBox.h"

#include <cstdlib>
#include <filesystem>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSupport::SilenceLoggers();
    std::freopen("/dev/null", "w", stdout);
    // The application finds no settings file in the scratch folder and says so in a box: a
    // modal one would wait for ever.
    TolvekEngine::Platform::SetMessageBoxFunction(
        [](TolvekEngine::Platform::MessageBoxKind, const std::string&, const std::string&)
        { return TolvekEngine::Platform::MessageBoxAnswer::Ok; });
    auto& app = TolvekEngine::TolvekApplication::GetInstance();
    app.mWidth = 64;
    app.mHeight = 64;
    if (!TolvekEngine::CreateAppWindow())
    {
        std::fprintf(stderr, "fuzz_material needs a display: run it under xvfb-run\n");
        std::abort();
    }
    TolvekEngine::FileSystem::GetInstance().Init();
    std::filesystem::create_directories("Assets/GameAssets/Materials");
    std::filesystem::create_directories("Assets/GameAssets/Textures");
    // The default texture, 1 x 1 white, for empty names.
    const unsigned char white[24] = {1, 0, 0, 0, 1, 0, 0, 0, 4,   0,   0,   0,
                                     4, 0, 0, 0, 0, 0, 0, 0, 255, 255, 255, 255};
    FuzzSupport::WriteInput("Assets/GameAssets/Textures/default.texture", white, sizeof(white));
    TolvekEngine::RenderEngine::GetInstance().Init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace TolvekEngine;
    static const std::string kPath = "fuzz-input.material";
    if (!FuzzSupport::WriteInput(kPath, data, size))
        return 0;

    auto& manager = MaterialManager::GetInstance();
    if (auto material = manager.LoadFile(kPath))
    {
        if (GetMaterialKind(material->mTypeName) == 0)
            std::abort();
        material->Refresh();
        material->BindTextures();
        material->UnbindTextures();
        const int slot = manager.AddMaterial(material);
        if (material->SaveFile())
        {
            const auto again = manager.LoadFile(material->mPath);
            if (!again || again->mTypeName != material->mTypeName || again->mId != material->mId)
                std::abort();
            std::error_code error;
            std::filesystem::remove(ToNativePath(material->mPath), error);
        }
        if (slot > 0)
            manager.RemoveMaterial(slot);
    }
    // Every input starts from the same state: no textures of earlier inputs.
    ResourceManager::GetInstance().Clear();
    return 0;
}
