#pragma once

#include "engine/core/Singleton.h"
#include "engine/systems/AnimatorData.h"

#include <deque>
#include <functional>
#include <string>

namespace TolvekEngine
{

// One queued asset: its id, its file path and, for an instance model, its material id.
struct AssetRequest
{
    std::string mId;
    std::string mPath;
    std::string mMaterial;
};

// The queues through which scene and prefab readers ask for assets. Readers never load assets
// themselves: they queue requests here, and the queues are drained at the end of a load
// (LoadAll) or one request per frame while a scene is preloaded (LoadNext). Queuing validates
// nothing; the loaders that take the requests do.
class AssetsLoader : public Singleton<AssetsLoader>
{
public:
    void QueueMaterial(const std::string& id, const std::string& path);
    void QueueModel(const std::string& id, const std::string& path);
    void QueueInstanceModel(const std::string& id, const std::string& path,
                            const std::string& material);
    void QueueSkeletalModel(const std::string& id, const std::string& path);
    void QueueAnimator(AnimatorLoadRequest request);

    // Loads every queued request now, queue by queue: materials, models, instance models,
    // skeletal models, animators; the pending count is 0 afterwards.
    void LoadAll();
    // Loads the first request of the first non-empty queue in the same order; returns the
    // number still pending (0 when everything is loaded).
    int LoadNext();

    int GetPending() const { return mPending; }
    // Drops every queued request without loading it; the installed loaders stay.
    void Clear();

    // Where drained requests go: the material, model and animation code installs these.
    // A request drained while no loader is installed is dropped with a debug line.
    struct Loaders
    {
        std::function<void(const AssetRequest&)> mMaterial;
        std::function<void(const AssetRequest&)> mModel;
        std::function<void(const AssetRequest&)> mInstanceModel;
        std::function<void(const AssetRequest&)> mSkeletalModel;
        std::function<void(AnimatorLoadRequest&)> mAnimator;
    };
    Loaders mLoaders;

    std::deque<AssetRequest> mMaterials;
    std::deque<AssetRequest> mModels;
    std::deque<AssetRequest> mInstanceModels;
    std::deque<AssetRequest> mSkeletalModels;
    std::deque<AnimatorLoadRequest> mAnimators;
    int mPending = 0;

private:
    friend class Singleton<AssetsLoader>;
    AssetsLoader() = default;

    // Takes the first request out of the first non-empty queue and hands it to its loader;
    // false when every queue is empty.
    bool LoadOne();
};

} // namespace TolvekEngine
