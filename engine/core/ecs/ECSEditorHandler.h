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

    // Entity operations of the editor (editor/EntityOperations.cpp).
    // A named entity with a Transform one unit in front of the editor camera and a picking box
    // of half size 0.5; -1 (nothing made, nothing logged) when no id is left.
    int CreateEntity();
    // Queues every selected entity for destruction at the next ApplyPendingChanges and
    // deselects it.
    void DeleteSelected();
    // Carries out the queued re-parenting (keeping every subtree right after its root in
    // mEntities), detaching and deletions, then empties the queues.
    void ApplyPendingChanges();
    // Whether entity lies in ancestor's subtree (the ancestor itself excluded).
    bool IsDescendant(int entity, int ancestor) const;

private:
    friend class TolvekEngine::Singleton<ECSEditorHandler>;
    // Subscribes the three entity events in the world's event map.
    ECSEditorHandler();
    ~ECSEditorHandler() override = default;
};

} // namespace TolvekEditor
