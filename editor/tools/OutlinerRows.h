#pragma once

#include <imgui.h>
#include <string>

namespace TolvekEditor
{

// The id of a "FILE" payload dropped on the item drawn just before; true when one was.
bool AcceptFilePayload(std::string& path);

// A drag source on the item drawn just before: a "FILE" payload carrying the id, which is
// also its tooltip.
void IdDragSource(const std::string& id);

// The filter field of an outliner, ending 150 pixels before the window's right edge; the
// filter is rebuilt on a change.
void OutlinerFilter(const char* label, ImGuiTextFilter& filter);

} // namespace TolvekEditor
