#pragma once

#include "editor/BaseWindow.h"

#include <imgui.h>

#include <string>
#include <vector>

namespace TolvekEditor
{

// The entity tree of the scene: every root entity with its children below it, in the order of
// the editor's entity list. Nodes are dragged onto one another to re-parent, clicked to select,
// double-clicked to fly the editor camera to them, and offer detach, delete, prefab and clone
// actions on a right click. The queued changes are carried out at the end of each draw.
class WorldOutliner final : public BaseWindow
{
public:
    WorldOutliner(std::string title, int flags, bool open);

    // Draws the window's contents and applies the changes queued while drawing.
    void Update() override;
    // Takes "FILE" and "DATA" payloads dropped on the window (logged only); true when one was.
    bool AcceptDrop() override;

    // The decimal id of the entity being dragged from this window ("TREENODE" payload).
    std::string mDragPayload;
    ImGuiTextFilter mFilter;

private:
    struct NodeResult
    {
        // A node changed the entity list: the walk stops for this draw.
        bool mListChanged = false;
        // The list position after the node's subtree.
        int mEnd = 0;
    };

    // Draws the node of the entity at that position of the copy of the list, and its subtree.
    NodeResult DrawNode(int position);
    // The list position after the subtree of the entity at that position.
    int SubtreeEnd(int position) const;
    // Drag and drop, clicks and the context menu of the node just drawn; true when the entity
    // list changed.
    bool NodeInteractions(int entity, int position, const char* label);

    // This draw's copy of the entity list: actions during the walk may append to the list.
    std::vector<int> mOrder;
};

} // namespace TolvekEditor
