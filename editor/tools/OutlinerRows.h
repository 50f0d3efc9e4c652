#pragma once

#include <cstddef>
#include <imgui.h>
#include <string>

namespace TolvekEditor
{

// The id of a "FILE" payload dropped on the item drawn just before; true when one was.
bool AcceptFilePayload(std::string& path);

// A drag source on the item drawn just before: a "FILE" payload carrying the id, which is
// also its tooltip.
void IdDragSource(const std::string& id);

// What the right-click menu of a model row asked for.
enum class ModelRowAction
{
    None,
    Edit,
    Delete
};

// A model outliner's row: the id as a selectable, its right-click menu ("Edit##model",
// "Delete##model") and its id drag source. Returns the menu's choice this frame.
ModelRowAction ModelRow(const std::string& id);

// A model editor's source path: the text field (label) over buffer, kept in path as it is typed,
// and its browse button (browseLabel) whose chosen file, made relative to the root, fills both.
void SourcePathField(const char* label, const char* browseLabel, char* buffer, std::size_t size,
                     std::string& path, bool& reloadBuffers);

// The filter field of an outliner, ending 150 pixels before the window's right edge; the
// filter is rebuilt on a change.
void OutlinerFilter(const char* label, ImGuiTextFilter& filter);

} // namespace TolvekEditor
