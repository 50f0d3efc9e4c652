#pragma once

#include "engine/core/ecs/ComponentTraits.h"

#include <array>

// A member of a flock of cells. A new member is not steered (state 2) until a script gives it a
// target and state 0 (seek) or 1 (follow).
struct Flock
{
    static constexpr int kListSize = 50;

    Flock()
    {
        mCohesionList.fill(-1);
        mAvoidList.fill(-1);
        mAlignList.fill(-1);
    }

    int mTarget = -1;
    int mFlockState = 2;
    std::array<int, kListSize> mCohesionList;
    std::array<int, kListSize> mAvoidList;
    std::array<int, kListSize> mAlignList;
    int mCohesionCount = 0;
    int mAvoidCount = 0;
    int mAlignCount = 0;
};

template <> struct TolvekEngine::ComponentTraits<Flock> : TolvekEngine::DefaultComponentTraits
{
    static constexpr std::string_view kTypeName = "struct Flock";
};
