#pragma once

#include "engine/graphics/Texture.h"

#include <cstdint>
#include <string>
#include <vector>

namespace TolvekEngine
{

// A shared, named resource filed by the ResourceManager under the id of its name.
class Resource
{
public:
    Resource(std::string name, std::string path, std::uint64_t id)
        : mName(std::move(name)), mPath(std::move(path)), mId(id)
    {
    }
    virtual ~Resource() = default;

    // Whether the resource holds its data record.
    virtual bool HasData() const = 0;
    // Whether its file has been loaded into the record.
    virtual bool IsLoaded() const = 0;
    // Reference count + 1.
    void AddRef() { ++mCount; }
    // Reference count - 1.
    void Release() { --mCount; }
    // The reference count: 1 at creation, + 1 for every ResourceManager::Get.
    int GetCount() const { return mCount; }
    // Sets the name unless the new one is empty.
    void SetName(const std::string& name)
    {
        if (!name.empty())
            mName = name;
    }
    // Sets the path unless the new one is empty.
    void SetPath(const std::string& path)
    {
        if (!path.empty())
            mPath = path;
    }
    std::string GetName() const { return mName; }
    std::string GetPath() const { return mPath; }
    std::uint64_t GetId() const { return mId; }

private:
    std::string mName;
    std::string mPath;
    std::uint64_t mId;
    int mCount = 1;
};

// A texture shared by name. Whoever loads its file into mTexture sets mLoaded. Destroying it
// deletes its GL texture and gives its unit back while the GL context exists.
class ResTexture : public Resource
{
public:
    ResTexture(std::string name, std::string path, std::uint64_t id,
               std::vector<std::string> extraPaths)
        : Resource(std::move(name), std::move(path), id), mExtraPaths(std::move(extraPaths))
    {
    }
    ~ResTexture() override;

    bool HasData() const override { return true; }
    bool IsLoaded() const override { return mLoaded; }

    Texture mTexture;
    bool mLoaded = false;
    // The further source paths given at creation, not empty and not the path.
    std::vector<std::string> mExtraPaths;
};

} // namespace TolvekEngine
