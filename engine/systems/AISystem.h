#pragma once

#include "engine/core/Singleton.h"
#include "engine/core/strings/FixedString.h"

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace TolvekEngine
{

// A named state record: a value, a flag and three named switches.
struct AIStateRecord
{
    std::uint64_t mValue = 0;
    bool mFlag = false;
    FixedString<32> mName;
    std::pair<FixedString<32>, bool> mTransitions[3] = {
        {FixedString<32>(), false}, {FixedString<32>(), false}, {FixedString<32>(), false}};
};

// One entry of a state machine; the machine owns its entries and deletes them through this
// base.
class AIStateEntry
{
public:
    virtual ~AIStateEntry() = default;
};

// A named state machine owning its entries.
struct AIStateMachine
{
    FixedString<32> mName;
    std::vector<std::unique_ptr<AIStateEntry>> mEntries;
};

// The registry of named AI state records and state machines; start-up gives it one of each,
// both named "walk". No frame step drives it.
class AISystem : public Singleton<AISystem>
{
public:
    // Appends the "walk" record and machine; a second call changes nothing.
    void Init();

    std::vector<AIStateRecord> mStates;
    std::vector<std::unique_ptr<AIStateMachine>> mMachines;

private:
    friend class Singleton<AISystem>;
    AISystem() = default;
    // Deletes every machine (each deleting its entries), then frees both lists.
    ~AISystem() override;
};

} // namespace TolvekEngine
