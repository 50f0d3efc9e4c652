/*
 * Holds asset requests in one queue per kind and passes them to installed callbacks, one at a
 * time. The Queue methods append and raise the pending count; LoadOne takes the next request, and
 * LoadAll and LoadNext both build on it and settle the count.
 */
#include "engine/graphics/assets/AssetsLoader.h"

#include "engine/core/Logger.h"

#include <utility>

namespace TolvekEngine
{

namespace
{

void Drain(std::deque<AssetRequest>& queue, const std::function<void(const AssetRequest&)>& load,
           const char* kind)
{
    // The request is moved out and popped before its loader runs, so a loader may queue more
    // requests or call Clear without disturbing the one it was given.
    AssetRequest request = std::move(queue.front());
    queue.pop_front();
    if (load)
        load(request);
    else
        TV_ENGINE_LOG()->debug("[ASSETS] No {0} loader; \"{1}\" skipped", kind, request.mPath);
}

} // namespace

void AssetsLoader::QueueMaterial(const std::string& id, const std::string& path)
{
    mMaterials.push_back({id, path, {}});
    ++mPending;
}

void AssetsLoader::QueueModel(const std::string& id, const std::string& path)
{
    mModels.push_back({id, path, {}});
    ++mPending;
}

void AssetsLoader::QueueInstanceModel(const std::string& id, const std::string& path,
                                      const std::string& material)
{
    mInstanceModels.push_back({id, path, material});
    ++mPending;
}

void AssetsLoader::QueueSkeletalModel(const std::string& id, const std::string& path)
{
    mSkeletalModels.push_back({id, path, {}});
    ++mPending;
}

void AssetsLoader::QueueAnimator(AnimatorLoadRequest request)
{
    mAnimators.push_back(std::move(request));
    ++mPending;
}

bool AssetsLoader::LoadOne()
{
    // A loader may queue further requests (a model naming its material); they are taken in
    // the same order on the following calls.
    if (!mMaterials.empty())
        Drain(mMaterials, mLoaders.mMaterial, "material");
    else if (!mModels.empty())
        Drain(mModels, mLoaders.mModel, "model");
    else if (!mInstanceModels.empty())
        Drain(mInstanceModels, mLoaders.mInstanceModel, "instance model");
    else if (!mSkeletalModels.empty())
        Drain(mSkeletalModels, mLoaders.mSkeletalModel, "skeletal model");
    else if (!mAnimators.empty())
    {
        // Animator requests have their own type, so Drain's steps are repeated here.
        AnimatorLoadRequest request = std::move(mAnimators.front());
        mAnimators.pop_front();
        if (mLoaders.mAnimator)
            mLoaders.mAnimator(request);
        else
            TV_ENGINE_LOG()->debug("[ASSETS] No animator loader; \"{0}\" skipped", request.mPath);
    }
    else
        return false;
    return true;
}

void AssetsLoader::Clear()
{
    mMaterials.clear();
    mModels.clear();
    mInstanceModels.clear();
    mSkeletalModels.clear();
    mAnimators.clear();
    mPending = 0;
}

void AssetsLoader::LoadAll()
{
    // Requests queued by loaders during the loop are drained as well, so it ends only once loaders
    // stop adding new ones.
    while (LoadOne())
    {
    }
    mPending = 0;
}

int AssetsLoader::LoadNext()
{
    // With 3 pending and a loader that queues one more, the count goes to 4 and back to 3. The
    // check for a positive count keeps it from reaching -1 when a loader calls Clear.
    if (LoadOne() && mPending > 0)
        --mPending;
    const auto left = mMaterials.size() + mModels.size() + mInstanceModels.size() +
                      mSkeletalModels.size() + mAnimators.size();
    if (left == 0)
        mPending = 0;
    return mPending;
}

} // namespace TolvekEngine
