/*
 * Files textures as shared resources under a 64-bit hash of their file name and drops them by name
 * or by reference count. Add creates only the record; the hash is the sole key, so lookups compare
 * ids, not names or folders. Erasing an entry gives up the manager's ownership, and the GL texture
 * goes when the last shared owner does.
 */
#include "engine/graphics/assets/ResourceManager.h"

#include "engine/core/FileSystem.h"
#include "engine/core/Logger.h"
#include "platform/Window.h" // whether a GL context exists to delete textures in

namespace TolvekEngine
{

std::uint64_t GenerateResourceId(std::string_view name)
{
    std::uint64_t hash = 0xcbf29ce484222325ull;
    for (const char c : name)
    {
        // Without the cast a signed char such as 0xE9 would be sign-extended and flip the upper
        // bits of the hash too.
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001b3ull;
    }
    return hash;
}

ResTexture::~ResTexture()
{
    // Without a context the GL objects are gone with it already.
    if (Platform::GetGLContext())
        mTexture.Release();
}

bool ResourceManager::AddTexture(int& status, const std::string& path, const std::string& path2,
                                 const std::string& path3)
{
    return Add(status, {path, path2, path3});
}

bool ResourceManager::Add(int& status, const std::vector<std::string>& paths)
{
    const std::string first = paths.empty() ? std::string() : paths.front();
    const std::string name = FileSystem::GetInstance().GetFileNameWithExtension(first);
    if (name.empty())
    {
        TV_ENGINE_LOG()->warn("Add Method: Adding resource with no name.");
        status = kStatusNoName;
        return false;
    }
    // "a/wood.png" and "b/wood.png" share a file name, so the second is refused. status is written
    // only on refusal.
    if (Exists(name))
    {
        status = kStatusExists;
        return false;
    }
    std::vector<std::string> extraPaths;
    for (std::size_t i = 1; i < paths.size(); ++i)
        if (!paths[i].empty() && paths[i] != first)
            extraPaths.push_back(paths[i]);
    const std::uint64_t id = GenerateResourceId(name);
    mResources[id] = std::make_shared<ResTexture>(name, first, id, std::move(extraPaths));
    return true;
}

bool ResourceManager::Exists(const std::string& name) const
{
    return mResources.count(GenerateResourceId(name)) != 0;
}

void ResourceManager::Release(const std::string& name)
{
    mResources.erase(GenerateResourceId(name));
    TV_ENGINE_LOG()->trace("Releasing Asset \"{0}\"", name);
}

bool ResourceManager::ReleaseReference(std::weak_ptr<Resource>& resource)
{
    const std::shared_ptr<Resource> held = resource.lock();
    resource.reset();
    if (!held)
        return false;
    // With a count of 3, the first call leaves 2 and the second leaves 1, the creation count,
    // which removes the entry. held keeps the object alive through that removal.
    held->Release();
    if (held->GetCount() == 1)
        Release(held->GetName());
    return true;
}

void ResourceManager::Clear()
{
    mResources.clear();
}

} // namespace TolvekEngine
