#pragma once

#include <string>

namespace TolvekEditor
{

struct GUITool;

// Scene requests for the editor. While play runs: a CLIENT warning and nothing else. An empty
// path does nothing. Mode 0 takes a file name below "Assets\\Scene\\", mode 1 a stored path,
// which must be a readable file (else a CLIENT error, the scene kept); then NewScene and the
// scene manager's change request, carried out by the next frame. Other modes do nothing.
void ChangeScene(const std::string& path, int mode);

// Deselects everything, then files the scene manager's save request under name (empty: the
// current scene name). False, with nothing filed, when there is no name at all or while play
// runs (a CLIENT warning).
bool RequestSaveScene(const std::string& name);

// Empties the scene for editing: the selection markers go (deferred), the editor camera is
// reset, the scene name is emptied and the scene cleared.
void NewScene();

// Flips the play bar's pause and the master sound group's pause with it.
void TogglePause(GUITool& play);

// Disabled "(?)" with a tooltip of the text while hovered.
void HelpMarker(const char* text);
// The same tooltip for the item drawn just before.
void ItemTooltip(const char* text);

// A drag source on the item drawn just before: the payload of the type carries the asset's
// path text; the preview shows its file name over its root-relative path. True while dragging.
bool AssetDragSource(const std::string& path, const char* payloadType, const std::string& payload);

// The editor's colour table into ImGui's style.
void EditorTheme();

} // namespace TolvekEditor
