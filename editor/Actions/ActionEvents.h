#pragma once

#include "editor/Actions/ActionRecord.h"

#include <vector>

namespace TolvekEditor
{

// Published through the world's event map; each record's handler acts on the lists it carries.

// Files one record in the undo list, unless the history is undoing.
struct AddActionEvent
{
    std::vector<ActionRecord>* mUndo = nullptr;
    ActionRecord mRecord;

    // Appends mRecord to *mUndo while the history records (mode 0).
    void Handle();
};

// Moves the newest undo record to the redo list while the history is undoing (mode 1).
struct UndoActionEvent
{
    std::vector<ActionRecord>* mUndo = nullptr;
    std::vector<ActionRecord>* mRedo = nullptr;

    // Nothing for an empty undo list or in any mode but 1.
    void Handle();
};

} // namespace TolvekEditor
