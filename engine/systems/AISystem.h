#pragma once

#include "engine/core/Singleton.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace TolvekEngine
{

struct AIStateRecord
{
    uint64_t mValue = 0;
    bool mFlag = false;
    std::string mName; // at most 32 characters
    std::pair<std::string, bool> mTransitions[3];
};

struct AIStateMachine
{
    std::string mName; // at most 32 characters
    std::vector<AIStateRecord> mStates;
};

// The AI states and state machines; start-up gives it one of each, both named "walk".
class AISystem : public Singleton<AISystem>
{
public:
    void Init();

    std::vector<AIStateRecord> mStates;
    std::vector<AIStateMachine> mMachines;

private:
    friend class Singleton<AISystem>;
    AISystem() = default;
    ~AISystem() override = default;
};

} // namespace TolvekEngine
