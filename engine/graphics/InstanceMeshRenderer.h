#pragma once

#include "engine/core/Logger.h"
#include "engine/graphics/InstanceBuffer.h"
#include "engine/graphics/MeshRenderer.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

namespace TolvekEngine
{

// Draws one mesh many times in one draw call, one record T per copy (T is the instance buffer's
// layout; one that has a static SetupAttributes() points its attributes at the buffer, others
// leave the attributes to a derived renderer's Init). The first StaticCount() records are
// persistent, the rest are added every frame and dropped by Clear. At most N - 1 records are
// in use. The base's vertex array is the renderer's own, its buffer name the instance buffer;
// the mesh keeps its vertex and element buffers. Copies share the GL objects.
template <typename T, std::size_t N> class InstanceMeshRenderer : public MeshRenderer
{
public:
    static constexpr std::uint32_t kCapacity = static_cast<std::uint32_t>(N - 1);
    // Add's modes.
    static constexpr int kPerFrame = 0;
    static constexpr int kPersistent = 1;

    InstanceMeshRenderer() { mSlots.fill(-1); }
    // A copy of the mesh renderer (its GL names, model matrix and mesh) with default records,
    // no instance and every handle free.
    explicit InstanceMeshRenderer(const MeshRenderer& source) : MeshRenderer(source)
    {
        mSlots.fill(-1);
    }

    // The vertex array over the mesh's buffers and the instance buffer holding all N records.
    void Init() override
    {
        void (*attributes)() = nullptr;
        if constexpr (requires { T::SetupAttributes(); })
            attributes = &T::SetupAttributes;
        InstanceBuffer::Create(mVAO, mVBO, mMesh, mInstances.data(), sizeof(mInstances),
                               attributes);
    }

    // One instanced draw of every record in use. The per-frame records go to the buffer once
    // per frame, and again only after an add made the uploaded ones stale.
    void Draw() override
    {
        if (mCount == 0)
            return;
        if (mCount != mStaticCount && !mUploaded)
        {
            InstanceBuffer::Upload(mVBO, mStaticCount * sizeof(T), &mInstances[mStaticCount],
                                   (mCount - mStaticCount) * sizeof(T));
            mUploaded = true;
        }
        InstanceBuffer::Draw(mVAO, mMesh.mIndices.size(), mCount);
    }

    // The end of a frame: the per-frame records go, the persistent ones stay in the buffer.
    void Clear() override
    {
        mCount = mStaticCount;
        mUploaded = false;
        mRefused = 0;
    }

    // Drops every record and every handle and deletes the GL objects (the mesh's too).
    void Destroy() override
    {
        mCount = 0;
        mStaticCount = 0;
        mUploaded = false;
        mRefused = 0;
        mSlots.fill(-1);
        InstanceBuffer::Delete(mVAO, mVBO, mMesh);
    }

    // Adds a record: mode kPerFrame until the frame's Clear (gives -1), mode kPersistent for
    // good (gives its handle, and uploads at once when the GL objects exist; Init uploads
    // every record otherwise). Any other mode, or a full renderer (logged with the number of
    // adds refused this frame), changes nothing and gives -1.
    int Add(const T& record, int mode)
    {
        if (mCount + 1 >= N)
        {
            ++mRefused;
            TV_ENGINE_LOG()->error("[Aborted] InstanceMeshRenderer<T>::Add::EXCEED_LIMIT BY: {0}",
                                   mRefused);
            return -1;
        }
        if (mode == kPerFrame)
        {
            mInstances[mCount++] = record;
            mUploaded = false;
            return -1;
        }
        if (mode != kPersistent)
            return -1;
        const auto free = std::find(mSlots.begin(), mSlots.end(), -1);
        if (free == mSlots.end())
        {
            TV_ENGINE_LOG()->error("[Aborted] InstanceMeshRenderer<T>::Add::OPEN_INDEX_NOT_FOUND");
            return -1;
        }
        *free = static_cast<std::int32_t>(mStaticCount);
        // The per-frame records move up one place to keep the persistent ones in front.
        std::copy_backward(mInstances.begin() + mStaticCount, mInstances.begin() + mCount,
                           mInstances.begin() + mCount + 1);
        mInstances[mStaticCount] = record;
        ++mCount;
        if (mVBO != 0)
            InstanceBuffer::Upload(mVBO, mStaticCount * sizeof(T), &mInstances[mStaticCount],
                                   (mCount - mStaticCount) * sizeof(T));
        ++mStaticCount;
        return static_cast<int>(free - mSlots.begin());
    }

    std::uint32_t Count() const { return mCount; }
    std::uint32_t StaticCount() const { return mStaticCount; }
    // Whether this frame's per-frame records are in the buffer as they stand.
    bool Uploaded() const { return mUploaded; }

    std::array<T, N> mInstances{};
    // Handle h holds the position of its persistent record, or -1 when the handle is free.
    std::array<std::int32_t, N> mSlots;

private:
    std::uint32_t mCount = 0;
    std::uint32_t mStaticCount = 0;
    bool mUploaded = false;
    // Adds refused since the last Clear, the figure of the overflow message.
    std::uint32_t mRefused = 0;
};

} // namespace TolvekEngine
