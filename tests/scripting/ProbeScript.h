#pragma once

#include "engine/core/ecs/ScriptList.h"
#include "game/scripts/ScriptTypeTable.h"

#include <map>
#include <set>
#include <string>
#include <vector>

// A script record for the tests: an owner, a plain value, owned containers (so that a copy
// that shares or loses storage shows up under the sanitizer) and hook handlers that record
// which instance ran. A handler can be told to add an instance to a list mid-pass.
struct ProbeScript
{
    int mOwner;
    int mValue = 7;
    std::string mLabel = "probe";
    std::vector<int> mPoints{1, 2, 3};
    std::set<int> mIds;
    std::map<std::string, int> mTable;

    explicit ProbeScript(int owner) : mOwner(owner) {}

    struct Journal
    {
        std::vector<int> mInit, mUpdate, mExit;
        // When set, the Update of the instance owned by mSpawnFrom adds mSpawnId to mSpawnList.
        TolvekEngine::ScriptList<ProbeScript>* mSpawnList = nullptr;
        int mSpawnFrom = -1;
        int mSpawnId = -1;
    };
    static Journal& Log()
    {
        static Journal journal;
        return journal;
    }

    void Init(TolvekEngine::EntityRegistry*) { Log().mInit.push_back(mOwner); }
    void Update(TolvekEngine::EntityRegistry*)
    {
        const int owner = mOwner;
        Log().mUpdate.push_back(owner);
        if (Log().mSpawnList && owner == Log().mSpawnFrom)
            Log().mSpawnList->Add(
                Log().mSpawnId); // may move this very instance: no use of this after
    }
    void Exit() { Log().mExit.push_back(mOwner); }
};

// A second test type without any handler.
struct QuietScript
{
    int mOwner;
    float mSpeed = 1.5f;
    explicit QuietScript(int owner) : mOwner(owner) {}
};

namespace TolvekEngine
{
template <> struct ScriptTypeInfo<ProbeScript>
{
    static constexpr std::string_view kFullName = "struct ProbeScript";
    static constexpr std::string_view kShortName = "ProbeScript";
    static constexpr int kOrder = 0;
    static constexpr bool kUpdateSwitch = true;
};
template <> struct ScriptTypeInfo<QuietScript>
{
    static constexpr std::string_view kFullName = "struct QuietScript";
    static constexpr std::string_view kShortName = "QuietScript";
    static constexpr int kOrder = 0;
    static constexpr bool kUpdateSwitch = false;
};
} // namespace TolvekEngine
