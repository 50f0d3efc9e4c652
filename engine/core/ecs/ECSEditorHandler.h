#pragma once

#include "engine/core/Singleton.h"
#include "engine/core/containers/OrderedIdList.h"

#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace TolvekEditor
{

// Keeps the list of live entities in the order in which they were made alive, from the
// registry's entity events. The scene writer saves root entities in this order; the editor's
// outliner and entity operations use it as well.
class ECSEditorHandler : public TolvekEngine::Singleton<ECSEditorHandler>
{
public:
    // A click on the entity at that position of mEntities: without Ctrl held (the interface's
    // keyboard state) everything is deselected first; then the entity's selection marker is
    // toggled and mLastSelected follows (the entity, or -1 when it was deselected). A position
    // outside the list only deselects.
    void SelectByIndex(int position);
    // Every selected entity loses its marker (deferred); mLastSelected = -1.
    void DeselectAll();

    // Append order; destruction takes an id out in constant time and keeps the others' order.
    TolvekEngine::OrderedIdList mEntities;
    // Editor entity operations queued during a frame.
    std::unordered_map<int, int> mPendingReparent;
    std::vector<std::pair<int, int>> mPendingUnparent;
    std::unordered_set<int> mPendingDelete;
    // The entity selected last by a click, -1 after a deselection or a deletion.
    int mLastSelected = -1;

private:
    friend class TolvekEngine::Singleton<ECSEditorHandler>;
    // Subscribes the three entity events in the world's event map.
    ECSEditorHandler();
    ~ECSEditorHandler() override = default;
};

} // namespace TolvekEditor
