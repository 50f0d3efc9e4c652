#pragma once

#include "engine/core/Singleton.h"
#include "engine/graphics/assets/Resource.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace TolvekEngine
{

// The id of a resource name: the 64-bit FNV-1a hash of its bytes.
std::uint64_t GenerateResourceId(std::string_view name);

// Keeps shared resources by name (a file name with extension), so that one texture file is
// loaded once however many materials use it. The map is the only owner; users keep weak
// references, which become empty when the resource is released.
class ResourceManager : public Singleton<ResourceManager>
{
public:
    // Status values of Add.
    static constexpr int kStatusExists = 0;
    static constexpr int kStatusNoName = 4;

    // Add with the list (path, path2, path3).
    bool AddTexture(int& status, const std::string& path, const std::string& path2,
                    const std::string& path3);
    // Registers a ResTexture named after the file name of the first path; true when a new
    // resource was made. Status becomes kStatusNoName when that path has no file name with an
    // extension (warned), kStatusExists when the name is registered; else it is left as given.
    bool Add(int& status, const std::vector<std::string>& paths);
    // Whether a resource of that name is registered.
    bool Exists(const std::string& name) const;
    // The resource of that name when it is a T, its count raised by one; else empty.
    template <typename T> std::shared_ptr<T> Get(const std::string& name);
    // Drops the resource of that name (logged whether or not it was registered).
    void Release(const std::string& name);
    // Gives up the reference held through the weak reference (the count - 1) and, when only
    // the map's own reference is then left, releases the resource by name; the weak reference
    // is emptied. True when the resource still existed.
    bool ReleaseReference(std::weak_ptr<Resource>& resource);
    template <typename T> bool ReleaseReference(std::weak_ptr<T>& resource)
    {
        std::weak_ptr<Resource> base = resource.lock();
        resource.reset();
        return ReleaseReference(base);
    }
    // Drops every resource; the render engine's shutdown runs it while the context exists.
    void Clear();

    std::size_t Size() const { return mResources.size(); }

private:
    friend class Singleton<ResourceManager>;
    ResourceManager() = default;
    ~ResourceManager() override = default;

    std::unordered_map<std::uint64_t, std::shared_ptr<Resource>> mResources;
};

template <typename T> std::shared_ptr<T> ResourceManager::Get(const std::string& name)
{
    const auto it = mResources.find(GenerateResourceId(name));
    if (it == mResources.end())
        return {};
    auto resource = std::dynamic_pointer_cast<T>(it->second);
    if (resource)
        resource->AddRef();
    return resource;
}

} // namespace TolvekEngine
