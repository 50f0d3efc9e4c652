/*
 * Drives the cutscene editor's windows with injected clicks, keys and text, then checks the
 * singleton editor's state, the status line, the log and the files on disk. The data under test
 * moves in stages: recorded or edited keys gather in mMovements, a save button turns them into an
 * entry of mPaths, and the file holds the paths. Loading goes the other way, from file bytes to
 * mPaths. Expected files come from FileBytes, which encodes paths without calling the editor. As
 * the editor outlives each test, the fixture resets it and its folder before the test, and a frame
 * must be drawn before a new item can be clicked.
 */
#include "tests/editor/browser/ListClicks.h"

#include "editor/CameraControl.h"
#include "editor/EditorManager.h"
#include "editor/cutscene/CutsceneEditor.h"
#include "editor/cutscene/CutsceneEditorWindow.h"
#include "editor/cutscene/CutsceneOutliner.h"
#include "editor/dialogs/OpenFileDialog.h"
#include "engine/core/components/Transform.h"
#include "engine/core/ecs/ECSWorld.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/RenderEngine.h"
#include "platform/EventInjection.h"

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>

using namespace TolvekTest;
using TolvekEditor::CutsceneEditor;
using TolvekEngine::CameraKey;
using TolvekEngine::CameraPath;

namespace
{

// Window names double as the keys for EditorManager::FindWindow and for finding items to click, so
// both must match the names the windows are drawn under.
constexpr const char* kWindow = "CutsceneEditorWindow";
constexpr const char* kOutliner = "CutsceneOutliner";

// The camera-movement file's bytes, built here from its layout.
std::string FileBytes(const std::vector<CameraPath>& paths)
{
    // Layout: a 64-bit path count, then for each path a 64-bit key count and its keys at seven
    // floats, 28 bytes, each. One path of two keys takes 8 + 8 + 56 = 72 bytes.
    std::string bytes;
    // Shifting the value out low byte first gives little-endian bytes whatever the host's own
    // order is: 258 becomes 02 01 and six zeros.
    const auto u64 = [&bytes](std::uint64_t value)
    {
        for (int i = 0; i < 8; ++i)
            bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    };
    const auto f32 = [&bytes](float value)
    {
        // The float's bits are copied into an integer, because shifts need an integer and a cast
        // would convert the value instead.
        std::uint32_t bits = 0;
        std::memcpy(&bits, &value, 4);
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<char>((bits >> (8 * i)) & 0xFF));
    };
    u64(paths.size());
    for (const CameraPath& path : paths)
    {
        u64(path.size());
        for (const CameraKey& key : path)
        {
            // The order here is the file's order: position, look, then duration. Swapping two of
            // them would break the byte comparison and the loading tests alike.
            for (float v : {key.mPosition.x, key.mPosition.y, key.mPosition.z, key.mLook.x,
                            key.mLook.y, key.mLook.z, key.mDuration})
                f32(v);
        }
    }
    return bytes;
}

// Position is a, a + 1, a + 2, so one number tells keys apart and a mix-up of the axes shows:
// Key(5) stands at 5, 6, 7. The look is fixed along negative z.
CameraKey Key(float a, float duration = 1.0f)
{
    CameraKey key;
    key.mPosition = {a, a + 1.0f, a + 2.0f};
    key.mLook = {0.0f, 0.0f, -1.0f};
    key.mDuration = duration;
    return key;
}

// Position and look are compared bit by bit, since a trip through the file must not alter a float
// at all; by this measure 0 and -0 differ. The size of three floats keeps the comparison to x, y
// and z.
bool SameKeys(const CameraPath& a, const CameraPath& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::memcmp(&a[i].mPosition, &b[i].mPosition, sizeof(float) * 3) != 0 ||
            std::memcmp(&a[i].mLook, &b[i].mLook, sizeof(float) * 3) != 0 ||
            a[i].mDuration != b[i].mDuration)
            return false;
    return true;
}

// Gives each test an empty cutscene folder, a reset editor with both windows open, and a log
// capture. The window pointers come from EditorManager and are not freed here.
class Cutscenes : public EditorTest
{
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        // Files left by an earlier test would show up in the outliner's listing, so the folder is
        // emptied before it is made again.
        std::filesystem::remove_all(Folder());
        std::filesystem::create_directories(Folder());
        auto& editor = Editor();
        editor.Reset();
        // The recording settings are set by hand as well as calling Reset, because the singleton
        // carries them from test to test; the Close test below shows several of them surviving a
        // close.
        editor.mRecording = false;
        editor.mRecordCountdown = 0.0f;
        editor.mRecordInterval = 10.0f;
        editor.mRecordMode = 0;
        editor.mRecordEntity = -1;
        editor.mDrawDebug = false;
        editor.OpenWindow(true);
        auto& manager = TolvekEditor::EditorManager::GetInstance();
        // A dynamic_cast gives null both for a window that is missing and for one of another type,
        // so the one assertion below covers both cases.
        mWindow = dynamic_cast<TolvekEditor::CutsceneEditorWindow*>(manager.FindWindow(kWindow));
        mOutliner = dynamic_cast<TolvekEditor::CutsceneOutliner*>(manager.FindWindow(kOutliner));
        ASSERT_TRUE(mWindow && mOutliner);
        // A known text in the status line, so that a message found later must have been put there
        // by the test's own clicks.
        mWindow->mStatus = "No status";
        mOutliner->mOpen = true;
        // Drawn once, so that it exists to be placed; tall enough for every button.
        mHarness->Turn();
        ImGui::SetWindowPos(kWindow, ImVec2(260.0f, 20.0f));
        ImGui::SetWindowSize(kWindow, ImVec2(470.0f, 700.0f));
        mHarness->Turns(2);
        // Made last, so that messages logged during the set-up stay out of the counts.
        mLog = std::make_unique<LogCapture>(LogCapture::Logger::Engine);
    }
    void TearDown() override
    {
        // The capture ends before the clean-up, which undoes what the test did to the singleton
        // and the windows; the frame at the end then runs with everything closed.
        mLog.reset();
        Editor().mRecording = false;
        Editor().Reset();
        mWindow->mOpen = false;
        mOutliner->mOpen = false;
        // A test that stopped half way may have left the dialog open, and it is shared with the
        // tests that follow.
        if (TolvekEditor::IsOpenFileDialogOpen())
            TolvekEditor::OpenFileDialogWindow::Instance()->mOpen = false;
        mHarness->Turn();
        EditorTest::TearDown();
    }
    static CutsceneEditor& Editor() { return CutsceneEditor::GetInstance(); }
    std::filesystem::path Folder() { return mHarness->Root() / "Assets/GameAssets/Cutscene"; }
    // Takes the full ImGui label, with the part after ## that is not displayed, because the item's
    // id is computed from it.
    bool Click(const std::string& label) { return mHarness->Click(kWindow, label); }
    // The components are compared exactly, which works because 0 and 1 are stored as they are;
    // blue and alpha are left unchecked.
    bool Green() const
    {
        return mWindow->mStatusColour.y == 1.0f && mWindow->mStatusColour.x == 0.0f;
    }
    bool Red() const
    {
        return mWindow->mStatusColour.x == 1.0f && mWindow->mStatusColour.y == 0.0f;
    }
    // Binary mode keeps line-end translation from changing the bytes. A file that can't be opened
    // reads as an empty string, so a missing file fails a comparison with FileBytes, whose result
    // has 8 bytes at least.
    std::string Read(const std::filesystem::path& path)
    {
        std::ifstream stream(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(stream),
                           std::istreambuf_iterator<char>());
    }

    TolvekEditor::CutsceneEditorWindow* mWindow = nullptr;
    TolvekEditor::CutsceneOutliner* mOutliner = nullptr;
    std::unique_ptr<LogCapture> mLog;
};

// The interval is 10 seconds, or 600 frames at 60 a second. After 580 frames there must still be
// one key and after 610 two, which leaves room on both sides for the frames the click itself
// takes.
TEST_F(Cutscenes, RecordingTakesAKeyAtOnceThenOneEveryIntervalOfFrameTime)
{
    ASSERT_TRUE(Click("Start recording##start_record"));
    EXPECT_TRUE(Editor().mRecording);
    ASSERT_EQ(Editor().mMovements.size(), 1u);
    mHarness->Turns(580);
    EXPECT_EQ(Editor().mMovements.size(), 1u);
    mHarness->Turns(30);
    ASSERT_EQ(Editor().mMovements.size(), 2u);
    // The keys are recorded 10 seconds apart, yet each gets a duration of 1: the interval does not
    // become the key's duration.
    for (const CameraKey& key : Editor().mMovements)
        EXPECT_EQ(key.mDuration, 1.0f);
    ASSERT_TRUE(Click("End recording##end_record"));
    EXPECT_FALSE(Editor().mRecording);
}

// Flight is 10 units a second along the camera's front. With W and S held together the camera must
// still go forward, so the two don't cancel out.
TEST_F(Cutscenes, HeldKeysFlyTheEditorCameraForwardFirst)
{
    auto& camera = TolvekEditor::CameraControl::GetInstance().GetCamera();
    ASSERT_TRUE(Click("Start recording##start_record"));
    struct Case
    {
        std::vector<int> mKeys;
    };
    const Case cases[] = {{{'W'}}, {{'W', 'S'}}};
    for (const Case& c : cases)
    {
        // Read again for each case, since the first flight has already moved the camera.
        const float3 front = camera.mFront;
        const float3 before = camera.mPosition;
        for (int key : c.mKeys)
            mHarness->Game().KeyDown(key);
        mHarness->Turns(60);
        for (int key : c.mKeys)
            mHarness->Game().KeyUp(key);
        // The release is handled by this frame, so the next case starts with no key held.
        mHarness->Turn();
        const float3 after = camera.mPosition;
        // 61 frames with a key down at most (the release lands one frame late).
        const float dx = after.x - before.x, dy = after.y - before.y, dz = after.z - before.z;
        const float length = std::sqrt(dx * dx + dy * dy + dz * dz);
        // Sixty frames give 10 units and a sixty-first gives 10.17, so the tolerance is one
        // frame's travel of 0.167 and a little for rounding. The count of held keys tells the two
        // cases apart in a failure message.
        EXPECT_NEAR(length, 10.0f, 10.0f / 60.0f + 0.01f) << c.mKeys.size();
        // Dividing by the length leaves the direction alone, so this check doesn't depend on how
        // many frames were counted.
        EXPECT_NEAR(dx / length, front.x, 1e-3f);
        EXPECT_NEAR(dy / length, front.y, 1e-3f);
        EXPECT_NEAR(dz / length, front.z, 1e-3f);
    }
}

// In entity mode a key takes its position from the entity and its look from the third column of
// the model matrix, which is not normalised: with a scale of 2 and no rotation, the look's z is 2,
// not 1.
TEST_F(Cutscenes, EntityModeRecordsTheTransform)
{
    auto& registry = TolvekEngine::ECSWorld::GetInstance().mRegistry;
    const int entity = registry.CreateEntity();
    registry.AddComponent<Transform>(entity);
    auto& transform = registry.GetComponent<Transform>(entity);
    transform.mPosition = {1.0f, 2.0f, 3.0f};
    transform.mScale = {2.0f, 2.0f, 2.0f};
    // Position and scale were written directly, so the flag has to be raised for the model matrix
    // to be rebuilt from them.
    transform.mDirty = true;

    ASSERT_TRUE(Click("Entity"));
    EXPECT_EQ(Editor().mRecordMode, 1);
    Editor().mRecordEntity = entity;
    // Takes a single key on the spot, with no recording running.
    ASSERT_TRUE(Click("Record Step##record_step_camera_cutscene"));
    // An id this test never created. The step still adds a key, with the values of an untouched
    // transform: position 0 and a look of 1 along z.
    Editor().mRecordEntity = 987654;
    ASSERT_TRUE(Click("Record Step##record_step_camera_cutscene"));
    ASSERT_EQ(Editor().mMovements.size(), 2u);
    const CameraKey& known = Editor().mMovements[0];
    EXPECT_EQ(known.mPosition.x, 1.0f);
    EXPECT_EQ(known.mPosition.z, 3.0f);
    EXPECT_EQ(known.mLook.z, transform.mModel.mColumns[2].z);
    EXPECT_FLOAT_EQ(known.mLook.z, 2.0f);
    const CameraKey& unknown = Editor().mMovements[1];
    EXPECT_EQ(unknown.mPosition.x, 0.0f);
    EXPECT_FLOAT_EQ(unknown.mLook.z, 1.0f);
    // The registry is shared by the whole program, so the entity is removed by hand.
    registry.DestroyEntity(entity);
}

// The paths have two keys and one, so the file is 8 + (8 + 56) + (8 + 28) = 108 bytes, and a wrong
// count or a swapped field shows up in the comparison.
TEST_F(Cutscenes, TwoPathsAreSavedByteForByte)
{
    Editor().mPaths = {{Key(1.0f), Key(2.0f, 3.5f)}, {Key(-4.0f)}};
    // The click gives the name field the keyboard focus; without it the injected text would have
    // nowhere to go.
    ASSERT_TRUE(mHarness->Click(kWindow, "Name##cutscene_name"));
    ASSERT_TRUE(TolvekEngine::Platform::PushTextInput("two"));
    mHarness->Turns(2);
    EXPECT_EQ(Editor().mName, "two");
    ASSERT_TRUE(Click("Save to file##CUTSCENE_SAVE_TO_FILE"));
    EXPECT_EQ(mWindow->mStatus, "Saved to file");
    EXPECT_TRUE(Green());
    // The name was typed without an extension, so the save has to add .csl. The expected bytes are
    // built from the paths still in the editor afterwards, so a save that altered them would need
    // a matching file to pass.
    EXPECT_EQ(Read(Folder() / "two.csl"), FileBytes(Editor().mPaths));
}

// Covers a save straight after a reset, a target that can't be opened as a file, and a name that
// steps out of the folder. All must give the same message.
TEST_F(Cutscenes, SavingFailuresShowRed)
{
    ASSERT_TRUE(Click("Save to file##CUTSCENE_SAVE_TO_FILE"));
    EXPECT_EQ(mWindow->mStatus, "Failed to save to file");
    EXPECT_TRUE(Red());

    // A folder standing where the file would go.
    std::filesystem::create_directories(Folder() / "blocked.csl");
    Editor().mName = "blocked";
    Editor().mPaths = {{Key(1.0f)}};
    ASSERT_TRUE(Click("Save to file##CUTSCENE_SAVE_TO_FILE"));
    EXPECT_EQ(mWindow->mStatus, "Failed to save to file");
    // The count covers both saves so far: only one of them may have logged that its path could not
    // be written.
    EXPECT_EQ(mLog->Count("CutsceneEditor::SaveToFile (Failed to save to path)"), 1);

    Editor().mName = "..\\..\\escape";
    // The failures before left this same text, so it is cleared to make sure that the message read
    // next belongs to this save.
    mWindow->mStatus.clear();
    ASSERT_TRUE(Click("Save to file##CUTSCENE_SAVE_TO_FILE"));
    EXPECT_EQ(mWindow->mStatus, "Failed to save to file");
    EXPECT_FALSE(std::filesystem::exists(mHarness->Root() / "escape.csl"));
}

// The listing takes .csl files and leaves out notes.txt. The cutscene's name ends at the first
// dot, so intro.final.csl is loaded as "intro".
TEST_F(Cutscenes, RefreshListsCutscenesAndEditLoadsOneByItsName)
{
    const std::vector<CameraPath> paths = {{Key(5.0f)}, {Key(6.0f), Key(7.0f)}};
    // The stream is a temporary, so the file is flushed and closed at the end of the statement,
    // before Refresh looks at the folder.
    std::ofstream(Folder() / "intro.final.csl", std::ios::binary) << FileBytes(paths);
    std::ofstream(Folder() / "notes.txt") << "x";
    ASSERT_TRUE(mHarness->Click(kOutliner, "Refresh"));
    ASSERT_EQ(mOutliner->mFiles,
              std::vector<std::string>{"Assets\\GameAssets\\Cutscene\\intro.final.csl"});
    // Each Edit button's id holds the listed path, backslashes included, so the label must match
    // the entry in mFiles exactly.
    ASSERT_TRUE(mHarness->Click(kOutliner, "Edit##Assets\\GameAssets\\Cutscene\\intro.final.csl"));
    EXPECT_EQ(Editor().mName, "intro");
    ASSERT_EQ(Editor().mPaths.size(), 2u);
    EXPECT_TRUE(SameKeys(Editor().mPaths[1], paths[1]));
    EXPECT_TRUE(mWindow->mOpen);
    // The text field's buffer is filled from mName when the window is drawn, hence one more frame
    // before it is read.
    mHarness->Turn();
    EXPECT_STREQ(Editor().mNameBuffer, "intro");
}

TEST_F(Cutscenes, ABadFileIsRefusedAndLeavesTheEditorResetWithItsName)
{
    // One path of two keys is 72 bytes; cut to 69, the last float has a single byte left.
    std::string truncated = FileBytes({{Key(1.0f), Key(2.0f)}});
    truncated.resize(truncated.size() - 3);
    // An empty list is 8 zero bytes. Setting the first to FF claims 255 paths, and the eight FF
    // bytes after it give the first path the largest 64-bit key count, which a loader must refuse
    // before it reserves memory or multiplies by it.
    std::string impossible = FileBytes({});
    impossible[0] = static_cast<char>(0xFF);
    impossible += std::string(8, '\xFF');
    for (const auto& [name, bytes] :
         {std::pair{"cut.csl", truncated}, std::pair{"huge.csl", impossible}})
    {
        std::ofstream(Folder() / name, std::ios::binary) << bytes;
        // A path is put in first, so that an empty list afterwards proves that the failed load
        // cleared the editor and did not just leave it as it was.
        Editor().mPaths = {{Key(9.0f)}};
        Editor().LoadFromFile(("Assets\\GameAssets\\Cutscene\\" + std::string(name)).c_str());
        EXPECT_TRUE(Editor().mPaths.empty()) << name;
        EXPECT_EQ(Editor().mName, std::string(name).substr(0, std::string(name).find('.')));
    }
    // At least one logged problem for each of the two files.
    EXPECT_GE(mLog->Problems().size(), 2u);
}

// Row ids are built from the index. Removing path 1 of three moves the last one down to index 1,
// so rows 0 and 1 must exist and row 2 must be gone, while the status names the index that was
// clicked.
TEST_F(Cutscenes, RemovingAPathRelabelsTheRest)
{
    Editor().mPaths = {{Key(0.0f)}, {Key(1.0f)}, {Key(2.0f)}};
    // The paths were set behind the window's back, so a frame has to draw their rows before one
    // can be clicked.
    mHarness->Turn();
    ASSERT_TRUE(Click("Remove##Camera_Path_1"));
    ASSERT_EQ(Editor().mPaths.size(), 2u);
    EXPECT_EQ(Editor().mPaths[1][0].mPosition.x, 2.0f);
    EXPECT_EQ(mWindow->mStatus, "Removed path: 1");
    EXPECT_TRUE(mHarness->ItemRect(kWindow, "Edit##Camera_Path_0"));
    EXPECT_TRUE(mHarness->ItemRect(kWindow, "Edit##Camera_Path_1"));
    EXPECT_FALSE(mHarness->ItemRect(kWindow, "Edit##Camera_Path_2"));
}

// Follows a change through its copies: the path's keys go to mMovements, the picked key to
// mEditKey, Save puts it back in the key list, and Update Path writes the list over the path.
TEST_F(Cutscenes, EditingAKeyAndUpdatingItsPath)
{
    Editor().mPaths = {{Key(0.0f), Key(1.0f)}};
    mHarness->Turn();
    ASSERT_TRUE(Click("Edit##Camera_Path_0"));
    EXPECT_EQ(Editor().mEditedPathIndex, 0);
    ASSERT_EQ(Editor().mMovements.size(), 2u);
    ASSERT_TRUE(Click("Edit##Movement_1"));
    EXPECT_EQ(Editor().mSelectedMovementIndex, 1);
    EXPECT_EQ(Editor().mEditKey.mPosition.x, 1.0f);
    // Set directly in the working copy, in place of an edit through the window's fields.
    Editor().mEditKey.mDuration = 4.0f;
    ASSERT_TRUE(Click("Save##selected_movement"));
    EXPECT_EQ(mWindow->mStatus, "Saved to Movement_1");
    EXPECT_EQ(Editor().mMovements[1].mDuration, 4.0f);
    // Saving a key also ends its selection; -1 stands for none.
    EXPECT_EQ(Editor().mSelectedMovementIndex, -1);
    ASSERT_TRUE(Click("Update Path##update_path"));
    EXPECT_EQ(mWindow->mStatus, "Saved to 0");
    EXPECT_EQ(Editor().mPaths[0][1].mDuration, 4.0f);
}

// Closing keeps the recording settings but forgets which path was being edited, so Update Path has
// no target after reopening, even though a path with index 0 exists.
TEST_F(Cutscenes, UpdatePathAfterCloseAndAnEmptySaveAsPathFail)
{
    Editor().mPaths = {{Key(0.0f)}};
    mHarness->Turn();
    ASSERT_TRUE(Click("Edit##Camera_Path_0"));
    Editor().mRecordMode = 1;
    Editor().mRecordEntity = 42;
    Editor().mRecordInterval = 3.0f;
    Editor().mDrawDebug = true;
    ASSERT_TRUE(Click("Close"));
    EXPECT_FALSE(mWindow->mOpen);
    EXPECT_EQ(Editor().mRecordMode, 1);
    EXPECT_EQ(Editor().mRecordEntity, 42);
    EXPECT_EQ(Editor().mRecordInterval, 3.0f);
    EXPECT_TRUE(Editor().mDrawDebug);
    Editor().mDrawDebug = false;

    Editor().mPaths = {{Key(5.0f)}};
    Editor().OpenWindow(false);
    mHarness->Turn();
    ASSERT_TRUE(Click("Update Path##update_path"));
    EXPECT_EQ(mWindow->mStatus, "Failed to save");
    EXPECT_TRUE(Red());
    // The refused update must leave the path's one key in place; writing the empty key list over
    // it would have made the size 0.
    EXPECT_EQ(Editor().mPaths[0].size(), 1u);

    ASSERT_TRUE(Click("Save as Path##save_path"));
    EXPECT_EQ(mWindow->mStatus, "Failed to save");
    // An empty key list must not become a path, so the count stays at one until a key is supplied
    // below.
    EXPECT_EQ(Editor().mPaths.size(), 1u);
    Editor().mMovements = {Key(1.0f)};
    ASSERT_TRUE(Click("Save as Path##save_path"));
    EXPECT_EQ(mWindow->mStatus, "Saved to a new path");
    EXPECT_EQ(Editor().mPaths.size(), 2u);
    // Saving as a new path empties the key list, ready for the next recording.
    EXPECT_TRUE(Editor().mMovements.empty());
}

// The buffer has room for 127 characters and the terminator. A name of 127 fits whole and one of
// 200 is cut to it, so both sides of the limit are tried.
TEST_F(Cutscenes, LongNamesAreCutToTheBuffer)
{
    for (std::size_t length : {127u, 200u})
    {
        Editor().Reset();
        Editor().mName = std::string(length, 'n');
        mHarness->Turn();
        EXPECT_EQ(std::strlen(Editor().mNameBuffer), 127u) << length;
    }
}

// The outliner asks for a file and picks up the answer in a later frame, so a frame is run after
// each ending before the paths are checked.
TEST_F(Cutscenes, BrowseLoadsTheChosenFileAndACancelKeepsThePaths)
{
    const std::vector<CameraPath> paths = {{Key(3.0f)}};
    std::ofstream(Folder() / "chosen.csl", std::ios::binary) << FileBytes(paths);
    // Two paths, against one in the file, so that the count alone tells whether a load took place.
    Editor().mPaths = {{Key(1.0f)}, {Key(2.0f)}};

    ASSERT_TRUE(mHarness->ClickIndexed(kOutliner, 0, "Browse..."));
    ASSERT_TRUE(TolvekEditor::IsOpenFileDialogOpen());
    ASSERT_TRUE(mHarness->Click("Open File", "Cancel"));
    mHarness->Turn();
    EXPECT_EQ(Editor().mPaths.size(), 2u);

    ASSERT_TRUE(mHarness->ClickIndexed(kOutliner, 0, "Browse..."));
    EXPECT_EQ(TolvekEditor::OpenFileDialogWindow::Instance()->Folder(), mHarness->Root());
    // The editor keeps drawing while the dialog is open.
    const int frames = ImGui::GetFrameCount();
    mHarness->Turn();
    EXPECT_EQ(ImGui::GetFrameCount(), frames + 1);
    // Each double click replaces the entries with those of the folder entered, so the three steps
    // must come in this order.
    for (const char* folder : {"[DIR] Assets", "[DIR] GameAssets", "[DIR] Cutscene"})
        ASSERT_TRUE(DoubleClickEntry(*mHarness, "Open File", "FileDialog_Entries", folder))
            << folder;
    const auto file = EntryRect(*mHarness, "Open File", "FileDialog_Entries", "chosen.csl");
    ASSERT_TRUE(file);
    // One click selects the file without choosing it; Open then confirms the selection.
    mHarness->ClickAt(file->GetCenter().x, file->GetCenter().y);
    ASSERT_TRUE(mHarness->Click("Open File", "Open"));
    mHarness->Turn();
    EXPECT_EQ(Editor().mName, "chosen");
    ASSERT_EQ(Editor().mPaths.size(), 1u);
    EXPECT_TRUE(SameKeys(Editor().mPaths[0], paths[0]));
}

} // namespace
