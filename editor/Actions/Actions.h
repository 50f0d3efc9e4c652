#pragma once

#include "engine/core/Singleton.h"

namespace TolvekEditor
{

// Turns inspector edits into undo records: one record per edit gesture (a drag, a run of
// typing), which the inspector ends on a release, Enter, Tab or double click.
class Actions : public TolvekEngine::Singleton<Actions>
{
public:
    // The first change of a gesture publishes an AddActionEvent with the entity's record and
    // marks the gesture recorded; later changes of the same gesture record nothing.
    void RecordEdit(int entity);

    // An edit gesture is in progress and has been recorded.
    bool mEditing = false;

private:
    friend class TolvekEngine::Singleton<Actions>;
    Actions() = default;
    ~Actions() override = default;
};

} // namespace TolvekEditor
