/*
 * Runs a file chooser as an ordinary window spread over many frames, with results handed over by
 * caller id. Begin records the caller and lists the working directory; Update draws the folder,
 * and on a choice or a cancel Finish queues the outcome in mEnded, where it waits until that
 * caller's Take removes it. The free functions forward to the registered window; without one,
 * requests are ignored and the result stays kStillOpen.
 */
#include "editor/dialogs/OpenFileDialog.h"

#include "engine/core/Logger.h"

#include <algorithm>
#include <imgui.h>
#include <imgui_internal.h>
#include <system_error>

namespace TolvekEditor
{
namespace
{
OpenFileDialogWindow* gInstance = nullptr;

std::string EntryLabel(const std::filesystem::path& entry, bool folder)
{
    const std::string name = entry.filename().string();
    return folder ? "[DIR] " + name : name;
}

bool IsDirectory(const std::filesystem::path& p)
{
    // The error_code form does not throw; an entry that cannot be queried counts as a file.
    std::error_code error;
    return std::filesystem::is_directory(p, error);
}
} // namespace

void RequestOpenFile(unsigned int caller)
{
    if (OpenFileDialogWindow* dialog = OpenFileDialogWindow::Instance())
        dialog->Begin(caller);
}

int OpenFileDialog(unsigned int caller, std::string& out)
{
    OpenFileDialogWindow* dialog = OpenFileDialogWindow::Instance();
    return dialog ? dialog->Take(caller, out) : kStillOpen;
}

bool IsOpenFileDialogOpen()
{
    const OpenFileDialogWindow* dialog = OpenFileDialogWindow::Instance();
    return dialog && dialog->mOpen;
}

OpenFileDialogWindow::OpenFileDialogWindow(std::string title, int flags, bool open)
    : BaseWindow(std::move(title), flags, open)
{
    gInstance = this;
}

OpenFileDialogWindow::~OpenFileDialogWindow()
{
    // A newer window may have registered since; its pointer must stay.
    if (gInstance == this)
        gInstance = nullptr;
}

OpenFileDialogWindow* OpenFileDialogWindow::Instance()
{
    return gInstance;
}

void OpenFileDialogWindow::Begin(unsigned int caller)
{
    // Runs before the erase below: if the same caller asks again, the result queued here is
    // removed as well, so the old cancellation is not taken for the answer to the new request.
    if (mPending)
        Finish(kNothingChosen, {});
    // A caller asking again before it read its old result starts afresh.
    std::erase_if(mEnded, [caller](const Ended& e) { return e.mCaller == caller; });
    std::error_code error;
    mRoot = std::filesystem::current_path(error);
    if (error)
    {
        TV_ENGINE_LOG()->error("[EDITOR] The file dialog cannot read the working directory: {0}",
                               error.message());
        mEnded.push_back({caller, kNothingChosen, {}});
        return;
    }
    mCaller = caller;
    mPending = true;
    mOpen = true;
    mRaise = true;
    Enter(mRoot);
}

int OpenFileDialogWindow::Take(unsigned int caller, std::string& out)
{
    // The window's close button only clears the open flag; that ends the request.
    if (mPending && !mOpen)
        Finish(kNothingChosen, {});
    const auto it = std::find_if(mEnded.begin(), mEnded.end(),
                                 [caller](const Ended& e) { return e.mCaller == caller; });
    if (it == mEnded.end())
        return kStillOpen;
    const int code = it->mCode;
    if (code == kFileChosen)
        out = it->mPath;
    mEnded.erase(it);
    return code;
}

void OpenFileDialogWindow::Finish(int code, const std::string& path)
{
    if (!mPending)
        return;
    mPending = false;
    mOpen = false;
    mEnded.push_back({mCaller, code, path});
}

void OpenFileDialogWindow::Enter(const std::filesystem::path& folder)
{
    mFolder = folder;
    mSelected = -1;
    List();
}

void OpenFileDialogWindow::List()
{
    mEntries.clear();
    std::error_code error;
    // A failure part-way ends the loop and keeps the entries read so far.
    for (std::filesystem::directory_iterator it(mFolder, error), end; !error && it != end;
         it.increment(error))
        mEntries.push_back(it->path());
    if (error)
        TV_ENGINE_LOG()->error("[EDITOR] The file dialog cannot list {0}: {1}", mFolder.string(),
                               error.message());
    // directory_iterator promises no order of its own.
    std::sort(mEntries.begin(), mEntries.end(),
              [](const auto& a, const auto& b) { return a.filename() < b.filename(); });
}

void OpenFileDialogWindow::Update()
{
    if (!mPending)
    {
        // Without a request there is no caller to answer, so the window shuts itself.
        mOpen = false;
        return;
    }
    if (mRaise)
    {
        // SetWindowFocus acts on the current window, so raising waits from Begin until this window
        // is being drawn.
        ImGui::SetWindowFocus();
        mRaise = false;
    }
    // Over the other windows for as long as it is open.
    ImGui::BringWindowToDisplayFront(ImGui::GetCurrentWindow());

    if (ImGui::IsWindowFocused(ImGuiFocusedFlags_RootAndChildWindows) &&
        ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape), false))
    {
        Finish(kNothingChosen, {});
        return;
    }

    std::error_code error;
    const std::filesystem::path shown = std::filesystem::relative(mFolder, mRoot, error);
    ImGui::Text("Folder: %s", error || shown == "." ? "" : shown.string().c_str());
    // Enter builds the new list at once, before the rows are drawn. With root C:\Game and folder
    // C:\Game\Assets, one press shows C:\Game and the next does nothing.
    if (ImGui::Button("Up") && mFolder != mRoot)
        Enter(mFolder.parent_path());

    const float footer = ImGui::GetFrameHeightWithSpacing() + ImGui::GetStyle().ItemSpacing.y;
    // Filled in by the rows and acted on after the loop, since Enter would clear mEntries while it
    // is being walked.
    std::filesystem::path enter;
    std::string chosen;
    if (ImGui::BeginChild("FileDialog_Entries", ImVec2(0.0f, -footer), true))
    {
        // Names are unique within a folder, so each entry's label is its id.
        for (int i = 0; i < static_cast<int>(mEntries.size()); ++i)
        {
            const bool folder = IsDirectory(mEntries[i]);
            if (ImGui::Selectable(EntryLabel(mEntries[i], folder).c_str(), mSelected == i,
                                  ImGuiSelectableFlags_AllowDoubleClick))
            {
                mSelected = i;
                if (ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left))
                {
                    if (folder)
                        enter = mEntries[i];
                    else
                        chosen = mEntries[i].string();
                }
            }
        }
    }
    // ImGui requires EndChild even when BeginChild returned false.
    ImGui::EndChild();

    const bool fileSelected = mSelected >= 0 && mSelected < static_cast<int>(mEntries.size()) &&
                              !IsDirectory(mEntries[mSelected]);
    if (ImGui::Button("Open") && fileSelected)
        chosen = mEntries[mSelected].string();
    ImGui::SameLine();
    const bool cancel = ImGui::Button("Cancel");

    if (!chosen.empty())
        Finish(kFileChosen, chosen);
    else if (cancel)
        Finish(kNothingChosen, {});
    else if (!enter.empty())
        Enter(enter);
}

} // namespace TolvekEditor
