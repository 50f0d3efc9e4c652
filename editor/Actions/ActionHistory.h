#pragma once

#include "editor/Actions/ActionRecord.h"

#include <vector>

namespace TolvekEditor
{

// The edit records of the session. Created on first use, which also subscribes the handlers of
// AddActionEvent and UndoActionEvent in the world's event map; it lives until exit.
class ActionHistory
{
public:
    static constexpr int kRecording = 0;
    static constexpr int kUndoing = 1;

    // The one history, made (and its handlers subscribed) at the first call.
    static ActionHistory& GetInstance();

    std::vector<ActionRecord> mUndo;
    std::vector<ActionRecord> mRedo;
    int mMode = kRecording;

    ActionHistory(const ActionHistory&) = delete;
    ActionHistory& operator=(const ActionHistory&) = delete;

private:
    ActionHistory();
    ~ActionHistory() = default;
};

} // namespace TolvekEditor
