#pragma once

#include "editor/BaseWindow.h"

#include <imgui.h>
#include <memory>
#include <string>
#include <vector>

namespace TolvekEngine
{
class ResTexture;
}

namespace TolvekEditor
{

// The folder the file services browse, listed below the root: a double click enters a
// folder, opens a document with the system's default program or previews an image; "Back"
// goes up (never above the root); the name filter hides entries; every entry is a "FILE"
// drag source and a drop target.
class ContentBrowser : public BaseWindow
{
public:
    // Window flags: no collapse, no scrollbar, no mouse-wheel scrolling.
    static constexpr int kFlags = 0x38;

    using BaseWindow::BaseWindow;

    // "Path: " and the current folder relative to the root, then the list region.
    void Update() override;
    // The list region "CB_Content": "Back", "Filter", then the entries that pass the filter.
    void DrawContent();
    // The modal preview popup of that title: the image at 400 x 400 and "Close Preview".
    void DrawPreview(const std::string& name);
    // Drop target on the item drawn last: a "FOLDER" or "FILE" payload is logged with its
    // path (and the path written to standard output); nothing is moved. True when taken.
    bool AcceptDrop() override;

    std::vector<std::string> mEntries;
    ImGuiTextFilter mNameFilter;
    int mChildFlags = 0x420;
    bool mSelected = false;
    bool mRefresh = true;
    std::weak_ptr<TolvekEngine::ResTexture> mPreviewTexture;
    bool mPreviewOpen = false;
    std::string mPreviewName;

private:
    // A left double click on the entry: the action of its kind or the folder entered.
    void OpenEntry(const std::string& entry);
    void LoadPreviewTexture(const std::string& name);

    int mDropFrame = -1;
};

// The absolute native path of the root-relative path, for programs outside the editor.
std::string AbsoluteNativePath(const std::string& storedPath);

} // namespace TolvekEditor
