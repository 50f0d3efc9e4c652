#pragma once

namespace TolvekEngine
{

// An entity is only its id: a signed 32-bit number, -1 for none.
inline constexpr int kNoEntity = -1;
// At most this many entities are alive at once; valid ids are 0 to kMaxEntities - 1.
inline constexpr int kMaxEntities = 6000;

inline constexpr bool IsValidEntityId(int entity)
{
    return entity >= 0 && entity < kMaxEntities;
}

} // namespace TolvekEngine
