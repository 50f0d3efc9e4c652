#pragma once

#include "editor/BaseWindow.h"

#include <filesystem>
#include <string>
#include <vector>

namespace TolvekEditor
{

// Results of a file-open request.
inline constexpr int kFileChosen = 0;    // a file was chosen; its absolute path was stored
inline constexpr int kNothingChosen = 1; // cancelled, closed, replaced or failed; nothing stored
inline constexpr int kStillOpen = -1;    // the dialog is still open for this caller, or no request

// The editor's file-open dialog. It never blocks: a caller opens it when its button is
// clicked (RequestOpenFile with the button's ImGui id) and asks for the result in the
// following frames (OpenFileDialog with the same id) while the rest of the editor keeps
// running. One request is pending at a time; a new one ends the old with kNothingChosen.
//
//     if (ImGui::Button("Browse...")) RequestOpenFile(ImGui::GetItemID());
//     std::string path;
//     if (OpenFileDialog(ImGui::GetItemID(), path) == kFileChosen) { ...MakeRelative(path)... }
//
// The path stored is absolute; callers turn it root-relative with FileSystem::MakeRelative.

// Opens the dialog at the root folder for the caller with that id.
void RequestOpenFile(unsigned int caller);
// The caller's result, handed over once: kFileChosen with the absolute path in out,
// kNothingChosen with out unchanged, kStillOpen while it is open or when the caller has no
// ended request.
int OpenFileDialog(unsigned int caller, std::string& out);
// Whether the dialog is open.
bool IsOpenFileDialogOpen();

// The dialog's window (a row of the window table listed in no menu): the current folder's
// entries sorted by name, folders first marked "[DIR]"; "Up" stops at the root; a double click
// enters a folder or chooses a file; "Open" chooses the selected file; "Cancel", Escape or
// the window's close button end with kNothingChosen.
class OpenFileDialogWindow : public BaseWindow
{
public:
    OpenFileDialogWindow(std::string title, int flags, bool open);
    ~OpenFileDialogWindow() override;

    void Update() override;

    // Starts a request for the caller: an older pending one ends with kNothingChosen.
    void Begin(unsigned int caller);
    // The caller's ended result, as OpenFileDialog.
    int Take(unsigned int caller, std::string& out);
    // The folder shown, absolute.
    const std::filesystem::path& Folder() const { return mFolder; }

    // The window instance of the table, or null before the windows are built.
    static OpenFileDialogWindow* Instance();

private:
    struct Ended
    {
        unsigned int mCaller = 0;
        int mCode = kNothingChosen;
        std::string mPath;
    };

    void List();
    void Finish(int code, const std::string& path);
    void Enter(const std::filesystem::path& folder);

    std::filesystem::path mRoot;
    std::filesystem::path mFolder;
    std::vector<std::filesystem::path> mEntries;
    int mSelected = -1;
    bool mPending = false;
    bool mRaise = false;
    unsigned int mCaller = 0;
    std::vector<Ended> mEnded;
};

} // namespace TolvekEditor
