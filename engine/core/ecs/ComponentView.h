#pragma once

#include "engine/core/ecs/ComponentList.h"
#include "engine/core/ecs/Entity.h"

#include <array>
#include <cstddef>
#include <memory>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace TolvekEngine
{

namespace Detail
{
template <typename T, typename... Ts> constexpr size_t IndexOfType()
{
    constexpr bool matches[] = {std::is_same_v<T, Ts>...};
    for (size_t i = 0; i < sizeof...(Ts); ++i)
    {
        if (matches[i])
        {
            return i;
        }
    }
    return sizeof...(Ts);
}
} // namespace Detail

// The entities that have an active value in each of two (or three) component lists. The walk
// follows the dense order of the smallest list and tests membership in the others by direct
// indexing. On equal counts the earlier type in the view drives. A view holds its lists alive;
// removing values during a walk must go through the deferred forms, which keep the lists
// unchanged until the end of the frame.
template <typename... Ts> class ComponentView
{
    static_assert(sizeof...(Ts) == 2 || sizeof...(Ts) == 3, "a view spans two or three types");

public:
    using Lists = std::tuple<std::shared_ptr<ComponentList<Ts>>...>;

    class Iterator
    {
    public:
        // The entity found at the current index when the iterator reached it.
        int GetEntity() const { return mEntity; }
        int operator*() const { return GetEntity(); }

        // The entity's value of one of the view's types (the list's default when it has none).
        template <typename T> T& Get() const
        {
            constexpr size_t index = Detail::IndexOfType<T, Ts...>();
            static_assert(index < sizeof...(Ts), "the type is not part of this view");
            ComponentList<T>& list = *std::get<index>(mRaw);
            const int entity = mEntity;
            if (index == mDriver && mIndex < list.mCount && list.mDense[mIndex] == entity)
            {
                // The driving list still holds the entity at the current slot.
                return list.mData[mIndex];
            }
            if (static_cast<size_t>(static_cast<unsigned>(entity)) >= list.mSparse.size())
            {
                return list.mDefault;
            }
            const int slot = list.mSparse[entity];
            return slot >= 0 ? list.mData[slot] : list.mDefault;
        }

        Iterator& operator++()
        {
            ++mIndex;
            SkipToQualifying();
            return *this;
        }

        // By index. The end of a view is a sentinel that equals any iterator that has run out,
        // so that a loop asking for end() at every step pays nothing for it.
        bool operator==(const Iterator& other) const
        {
            if (mDense == nullptr || other.mDense == nullptr)
            {
                return AtEnd() == other.AtEnd();
            }
            return mIndex == other.mIndex;
        }
        bool operator!=(const Iterator& other) const { return !(*this == other); }

    private:
        friend class ComponentView;

        Iterator() = default;

        Iterator(const Lists& lists, size_t driver, int end)
            : mLists(lists),
              mRaw(std::apply([](const auto&... l) { return std::tuple(l.get()...); }, lists)),
              mDriver(driver), mIndex(0), mEnd(end)
        {
            SelectDriver(std::index_sequence_for<Ts...>{});
            SkipToQualifying();
        }

        template <size_t... I> void SelectDriver(std::index_sequence<I...>)
        {
            (SelectDriverIf<I>(), ...);
        }

        template <size_t I> void SelectDriverIf()
        {
            if (I == mDriver)
            {
                mDense = &std::get<I>(mRaw)->mDense;
                mDriverActive = &std::get<I>(mRaw)->mActive;
            }
        }

        bool AtEnd() const { return mDense == nullptr || mIndex >= mEnd; }

        static bool ActiveIn(const auto* list, int entity)
        {
            if (static_cast<size_t>(static_cast<unsigned>(entity)) >= list->mSparse.size())
            {
                return false;
            }
            const int slot = list->mSparse[entity];
            return slot >= 0 && list->mActive[slot];
        }

        // The driving list is tested by its own slot; the others through their sparse arrays.
        template <size_t... I> bool OthersActive(int entity, std::index_sequence<I...>) const
        {
            return ((I == mDriver || ActiveIn(std::get<I>(mRaw), entity)) && ...);
        }

        void SkipToQualifying()
        {
            while (mIndex < mEnd)
            {
                if ((*mDriverActive)[mIndex])
                {
                    mEntity = (*mDense)[mIndex];
                    if (OthersActive(mEntity, std::index_sequence_for<Ts...>{}))
                    {
                        return;
                    }
                }
                ++mIndex;
            }
        }

        Lists mLists;
        std::tuple<ComponentList<Ts>*...> mRaw;
        const std::vector<int>* mDense = nullptr;
        const std::vector<std::uint8_t>* mDriverActive = nullptr;
        size_t mDriver = 0;
        int mEntity = -1;
        int mIndex = 0;
        int mEnd = 0;
    };

    ComponentView() = default;

    explicit ComponentView(std::shared_ptr<ComponentList<Ts>>... lists)
        : mLists(std::move(lists)...)
    {
    }

    ComponentView(ComponentView&&) noexcept = default;
    ComponentView& operator=(ComponentView&& other) noexcept
    {
        mLists.swap(other.mLists);
        return *this;
    }

    Iterator begin() const
    {
        if (!AllPresent())
        {
            return Iterator();
        }
        const auto [driver, end] = Driver();
        return Iterator(mLists, driver, end);
    }

    Iterator end() const { return Iterator(); }

private:
    bool AllPresent() const
    {
        return std::apply([](const auto&... list) { return ((list != nullptr) && ...); }, mLists);
    }

    // The position of the smallest list in the view and the end index (at most kMaxEntities). A
    // later list drives only when its count is strictly smaller, so equal counts keep the earlier
    // one; when no list is below kMaxEntities the last one drives.
    std::pair<size_t, int> Driver() const
    {
        size_t driver = sizeof...(Ts) - 1;
        int smallest = kMaxEntities;
        size_t position = 0;
        std::apply(
            [&](const auto&... list)
            {
                (
                    [&]
                    {
                        if (list->mCount < smallest)
                        {
                            smallest = list->mCount;
                            driver = position;
                        }
                        ++position;
                    }(),
                    ...);
            },
            mLists);
        return {driver, smallest};
    }

    Lists mLists;
};

} // namespace TolvekEngine
