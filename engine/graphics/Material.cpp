#include "engine/graphics/Material.h"

#include "engine/core/Logger.h"
#include "engine/graphics/assets/ResourceManager.h"

namespace TolvekEngine
{
namespace
{

constexpr const char* kDefaultTexturePath = "Assets\\GameAssets\\Textures\\default.texture";

// Registers the texture of a path unless its file name is registered, loads it on first
// registration and points the reference at it. A refused name (false) leaves the reference as
// it was.
bool ResolveTexture(const std::string& path, TextureReference& reference)
{
    auto& resources = ResourceManager::GetInstance();
    const std::size_t separator = path.find_last_of("/\\");
    const std::string key = separator == std::string::npos ? path : path.substr(separator + 1);
    int status = -1;
    if (resources.AddTexture(status, path, "", ""))
    {
        const auto texture = resources.Get<ResTexture>(key);
        reference = texture;
        if (texture && !texture->IsLoaded())
        {
            texture->mTexture.LoadFromFile(texture->GetPath());
            texture->mLoaded = true;
        }
        return true;
    }
    if (status != ResourceManager::kStatusExists)
        return false;
    reference = resources.Get<ResTexture>(key);
    return true;
}

} // namespace

int GetMaterialKind(std::string_view className)
{
    for (std::size_t kind = 0; kind < MaterialTypeNames.size(); ++kind)
        if (className == MaterialTypeNames[kind])
            return static_cast<int>(kind);
    return 0;
}

bool LoadTextureByName(const std::string& name, TextureReference& reference)
{
    if (name.empty())
        return LoadDefaultTexture(reference);
    // A refused name is reported even though the reference keeps the texture it had.
    if (ResolveTexture(name, reference) && reference.lock())
        return true;
    TV_ENGINE_LOG()->error("LoadMaterial: {0} does not exists", name);
    return false;
}

bool LoadDefaultTexture(TextureReference& reference)
{
    ResolveTexture(kDefaultTexturePath, reference);
    return true;
}

} // namespace TolvekEngine
