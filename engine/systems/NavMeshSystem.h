#pragma once

#include "engine/core/Singleton.h"

#include <cstdint>

namespace TolvekEngine
{

// Navigation meshes and path finding. The builder and the path requests come with the
// navigation Part; the frame's step and the cell counters stand here.
class NavMeshSystem : public Singleton<NavMeshSystem>
{
public:
    // Every frame.
    void Update();

    // One counter per cell kind; start-up sets them to 0.
    int32_t mCellCounts[3] = {0, 0, 0};

private:
    friend class Singleton<NavMeshSystem>;
    NavMeshSystem() = default;
    ~NavMeshSystem() override = default;
};

} // namespace TolvekEngine
