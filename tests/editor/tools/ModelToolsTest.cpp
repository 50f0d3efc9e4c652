/*
 * Drives the model outliner and the model editor through injected clicks, typing and drags, then
 * checks the outcome in the model manager's list and slots, in the files on disk and in the
 * console log. The manager and the editor are singletons that outlive a test, so the fixture
 * cleans up before each one: it drops models and files whose names begin with "t_", and tests use
 * that prefix for what they create. Injected input is handled when the harness runs a turn, so
 * steps that depend on a redraw have turns between them.
 */
#include "tests/editor/support/EditorHarness.h"

#include "editor/EditorManager.h"
#include "editor/browser/ContentBrowser.h"
#include "editor/tools/ModelEditor.h"
#include "engine/core/FileSystem.h"
#include "engine/core/components/RenderComponent.h"
#include "engine/core/ecs/ECSWorld.h"
#include "engine/graphics/assets/ModelFile.h"
#include "engine/graphics/assets/ModelManager.h"
#include "platform/EventInjection.h"
#include "platform/KeyCodes.h"
#include "tests/editor/browser/ListClicks.h"

#include <filesystem>
#include <fstream>
#include <sstream>

using namespace TolvekTest;
using TolvekEditor::ModelEditor;
using TolvekEngine::ModelManager;

namespace
{

// The sample has to be installed with assimp: SetUp copies it with the throwing form of copy_file,
// so without it every test of the fixture fails before its body runs.
constexpr const char* kSourceBox = "/usr/share/assimp/models/OBJ/box.obj";

// Binary mode keeps the bytes as stored, so two reads can be compared exactly. A file that cannot
// be opened gives an empty string, the same as an empty file.
std::string ReadAll(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

class ModelTools : public EditorTest
{
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        // Models of earlier tests go; the built-in ones loaded at start-up stay.
        auto& manager = ModelManager::GetInstance();
        // The walk goes over slots and not over the model list, because RemoveModel changes that
        // list. rfind with position 0 can match only at the start, so "t_box" goes while an id
        // such as "cat_box" stays.
        for (int slot = 0; slot < ModelManager::kSlotCount; ++slot)
            if (const auto* model = manager.GetModel(slot);
                model != nullptr && model->mId.rfind("t_", 0) == 0)
                manager.RemoveModel(slot);
        // The folder has to exist first, because directory_iterator throws on a missing path.
        std::filesystem::create_directories(Models());
        for (const auto& entry : std::filesystem::directory_iterator(Models()))
            if (entry.path().filename().string().rfind("t_", 0) == 0)
                std::filesystem::remove(entry.path());
        // Without overwrite_existing the copy would throw on a box.obj that an earlier test left
        // in the root.
        std::filesystem::copy_file(kSourceBox, mHarness->Root() / "box.obj",
                                   std::filesystem::copy_options::overwrite_existing);
        // The editor would otherwise carry its fields and selection over; tests that leave the
        // name empty or expect a model index of -1 rely on this.
        ModelEditor::GetInstance().Clear();
        Window("ModelOutliner").mOpen = true;
        Window("ModelEditorWindow").mOpen = false;
        mHarness->Turn();
    }
    void TearDown() override
    {
        Window("ModelEditorWindow").mOpen = false;
        EditorTest::TearDown();
    }

    std::filesystem::path Models() { return mHarness->Root() / "Assets/GameAssets/Models"; }
    // The key is the manager's and not the title ImGui knows: "ModelEditorWindow" is the window
    // clicked as "Add/Edit model". It has to name a registered window, as the pointer is
    // dereferenced.
    TolvekEditor::BaseWindow& Window(const char* key)
    {
        return *TolvekEditor::EditorManager::GetInstance().FindWindow(key);
    }
    // The order is that of mModels, which need not be slot order: a deletion can move a model
    // within the list while its slot stays the same.
    std::vector<std::string> Ids()
    {
        std::vector<std::string> ids;
        for (const auto& model : ModelManager::GetInstance().mModels)
            ids.push_back(model.mId);
        return ids;
    }
    // The click gives the field the focus before the text is pushed. A failed ASSERT leaves only
    // this helper; the calling test goes on.
    void TypeInto(const std::string& field, const std::string& text)
    {
        ASSERT_TRUE(mHarness->Click("Add/Edit model", field)) << field;
        TolvekEngine::Platform::PushTextInput(text);
        mHarness->Turns(2);
    }
    void OpenEditor()
    {
        ASSERT_TRUE(mHarness->Click("ModelOutliner", "Add Model"));
        mHarness->Turn();
        ASSERT_TRUE(Window("ModelEditorWindow").mOpen);
    }
    // Opens the context menu of one outliner row and clicks an entry in it. False means that the
    // filter or the row was not drawn, or that the click on the entry failed.
    bool MenuOfRow(const std::string& id, const std::string& entry)
    {
        // The list is longer than the window: the filter leaves the one row.
        const auto filter = mHarness->ItemRect("ModelOutliner", "Filter##modelsfilter");
        if (!filter)
            return false;
        // Two clicks on one spot act as a double click and select the word already in the filter,
        // so the typed id replaces it. The deletion test needs this: its second call types t_b
        // over t_d.
        mHarness->ClickAt(filter->Min.x + 12.0f, filter->GetCenter().y);
        mHarness->ClickAt(filter->Min.x + 12.0f, filter->GetCenter().y);
        TolvekEngine::Platform::PushTextInput(id);
        mHarness->Turns(2);
        const auto rect = mHarness->ItemRect("ModelOutliner", id);
        if (!rect)
            return false;
        const int x = static_cast<int>(rect->GetCenter().x);
        const int y = static_cast<int>(rect->GetCenter().y);
        auto& game = mHarness->Game();
        // The pointer moves a turn ahead so that the row is hovered when the button goes down.
        // Press and release get a turn each, since ImGui opens context popups on the release.
        game.MouseMotion(x, y);
        mHarness->Turn();
        game.MouseButton(TolvekEngine::Platform::VK::RButton, true, x, y);
        mHarness->Turn();
        game.MouseButton(TolvekEngine::Platform::VK::RButton, false, x, y);
        mHarness->Turn();
        // ImGui names a popup's window after the popup id, which is the hash of its string seeded
        // with the id of the window that opened it. The name takes 8 characters plus 8 hex digits
        // and the terminator, 17 of the 32 bytes.
        char popup[32];
        ImFormatString(popup, sizeof(popup), "##Popup_%08x",
                       ImHashStr(("model_action_" + id).c_str(), 0,
                                 ImGui::FindWindowByName("ModelOutliner")->ID));
        return mHarness->Click(popup, entry);
    }
    // A model of the cube mesh under the id, registered directly.
    int AddCube(const std::string& id)
    {
        TolvekEngine::Model model;
        model.Build(id, "", {TolvekEngine::CreateCubeMesh()}, false);
        // The returned slot stays with the model when others are deleted, unlike its place in
        // mModels, so tests can hold on to it.
        return ModelManager::GetInstance().AddModel(model);
    }
};

TEST_F(ModelTools, ASourceDroppedOnTheEditorsTitleBarFillsNameAndPath)
{
    OpenEditor();
    auto* browser = dynamic_cast<TolvekEditor::ContentBrowser*>(&Window("ContentBrowser"));
    ASSERT_NE(browser, nullptr);
    // SetUp copied box.obj straight to disk, so the file system is read again and the browser told
    // to refresh before its entry is looked up.
    TolvekEngine::FileSystem::GetInstance().Init();
    browser->mRefresh = true;
    mHarness->Turn();
    const auto from = EntryRect(*mHarness, "ContentBrowser", "CB_Content", "box.obj");
    ASSERT_TRUE(from.has_value());
    ImGuiWindow* editor = ImGui::FindWindowByName("Add/Edit model");
    ASSERT_NE(editor, nullptr);
    // The point is half the width across and half the title bar down: a window at (100, 50), 300
    // wide with a 20 high bar, gives (250, 60).
    const ImVec2 title(editor->Pos.x + editor->Size.x / 2.0f,
                       editor->Pos.y + editor->TitleBarHeight() / 2.0f);
    DragFromTo(*mHarness, from->GetCenter(), title);
    EXPECT_EQ(ModelEditor::GetInstance().mName, "box.obj");
    EXPECT_EQ(ModelEditor::GetInstance().mSourcePath, "box.obj");
    // The drop only fills the form; -1 means that no existing model is being edited.
    EXPECT_EQ(ModelEditor::GetInstance().mModelIndex, -1);
}

TEST_F(ModelTools, AddWithAnEmptyNameLogsAndChangesNothing)
{
    OpenEditor();
    TypeInto("Path##model_editor_path", "box.obj");
    const auto before = Ids();
    ASSERT_TRUE(mHarness->Click("Add/Edit model", "Add"));
    EXPECT_EQ(ConsoleCount(2, "ModelEditor::AddModel (NAME FIELD IS EMPTY)"), 1);
    EXPECT_EQ(Ids(), before);
    // A refused Add keeps the form, so the user need not enter the path again.
    EXPECT_EQ(ModelEditor::GetInstance().mSourcePath, "box.obj");
}

TEST_F(ModelTools, AddWritesTheModelFileAndRegistersItOnceOnly)
{
    OpenEditor();
    TypeInto("Name##model_editor_name", "t_box");
    TypeInto("Path##model_editor_path", "box.obj");
    ASSERT_TRUE(mHarness->Click("Add/Edit model", "Add"));
    const auto file = Models() / "t_box.model";
    ASSERT_TRUE(std::filesystem::exists(file));
    TolvekEngine::Model read;
    // The file is checked above by its host path and read here by the engine's own backslash path,
    // into a separate model, so the result comes from disk and not from the manager.
    ASSERT_TRUE(
        TolvekEngine::AssetHelper::LoadModel("Assets\\GameAssets\\Models\\t_box.model", read));
    EXPECT_EQ(read.mId, "t_box");
    EXPECT_FALSE(read.mRenderers->empty());
    const int slot = ModelManager::GetInstance().GetModelIndex("t_box");
    ASSERT_NE(slot, -1);
    // OpenGL never hands out 0 as a vertex array name, so a nonzero value shows that the mesh was
    // uploaded.
    EXPECT_NE(ModelManager::GetInstance().GetModel(slot)->mRenderers->front().mVAO, 0u);
    EXPECT_EQ(ConsoleCount(2, "t_box added successfully"), 1);
    EXPECT_EQ(ModelEditor::GetInstance().mName, "");

    // The same id again: refused before the file is touched.
    const auto bytes = ReadAll(file);
    // The write time is compared as well because equal bytes alone would not reveal a rewrite with
    // the same content.
    const auto written = std::filesystem::last_write_time(file);
    // The successful Add emptied the form, so source and name are set again; the turn lets the
    // window draw them before the click.
    ModelEditor::GetInstance().SetSource("box.obj", "t_box");
    mHarness->Turn();
    ASSERT_TRUE(mHarness->Click("Add/Edit model", "Add"));
    EXPECT_EQ(ConsoleCount(2, "ModelEditor::AddModel (FAIL TO LOAD MODEL: t_box)"), 1);
    EXPECT_EQ(ReadAll(file), bytes);
    EXPECT_EQ(std::filesystem::last_write_time(file), written);
}

TEST_F(ModelTools, ASourceThatCannotBeImportedWritesNothing)
{
    OpenEditor();
    TypeInto("Name##model_editor_name", "t_none");
    TypeInto("Path##model_editor_path", "nothere.obj");
    ASSERT_TRUE(mHarness->Click("Add/Edit model", "Add"));
    EXPECT_EQ(ConsoleCount(2, "ModelEditor::AddModel (FAIL TO GENERATE MODEL FILE)"), 1);
    // The failed import must leave neither a file on disk nor an entry in the manager, where -1
    // means not found.
    EXPECT_FALSE(std::filesystem::exists(Models() / "t_none.model"));
    EXPECT_EQ(ModelManager::GetInstance().GetModelIndex("t_none"), -1);
}

TEST_F(ModelTools, UpdateGivesTheSlotNewRenderersWithTheirGLObjects)
{
    const int slot = AddCube("t_cube");
    ASSERT_NE(slot, -1);
    ASSERT_TRUE(MenuOfRow("t_cube", "Edit##model"));
    mHarness->Turn();
    EXPECT_EQ(ModelEditor::GetInstance().mModelIndex, slot);
    TypeInto("Path##model_editor_path", "box.obj");
    // mRenderers is a pointer, so the later comparison tells whether the slot was given another
    // list and not whether the meshes differ.
    const auto oldRenderers = ModelManager::GetInstance().GetModel(slot)->mRenderers;
    ASSERT_TRUE(mHarness->Click("Add/Edit model", "Update"));
    EXPECT_EQ(ConsoleCount(2, "Updated Model: t_cube"), 1);
    const auto* model = ModelManager::GetInstance().GetModel(slot);
    ASSERT_NE(model, nullptr);
    EXPECT_NE(model->mRenderers, oldRenderers);
    ASSERT_FALSE(model->mRenderers->empty());
    for (const auto& renderer : *model->mRenderers)
        EXPECT_NE(renderer.mVAO, 0u);
    // The selection outlasts an Update, which lets the second Update below go to the same slot
    // without choosing the row again.
    EXPECT_EQ(ModelEditor::GetInstance().mModelIndex, slot);

    // A failed re-import leaves the slot as it was.
    TypeInto("Path##model_editor_path", "x");
    const auto kept = model->mRenderers;
    ASSERT_TRUE(mHarness->Click("Add/Edit model", "Update"));
    EXPECT_EQ(ConsoleCount(2, "ModelEditor::UpdateModel (FAIL TO LOAD MODEL)"), 1);
    EXPECT_EQ(ModelManager::GetInstance().GetModel(slot)->mRenderers, kept);
}

TEST_F(ModelTools, UpdateWithoutASelectionLogs)
{
    OpenEditor();
    ASSERT_TRUE(mHarness->Click("Add/Edit model", "Update"));
    EXPECT_EQ(ConsoleCount(2, "ModelEditor::UpdateModel (No model selected)"), 1);
}

// Deletes first the last model, where nothing has to move, then a middle one. The list goes from
// t_a, t_b, t_c, t_d to t_a, t_b, t_c and then to t_a, t_c. The freed slots read -1, and t_c must
// still be found through its old slot although its place changed.
TEST_F(ModelTools, DeletingTheLastAndAMiddleModelKeepsTheSlotTableRight)
{
    auto& manager = ModelManager::GetInstance();
    const int a = AddCube("t_a");
    const int b = AddCube("t_b");
    const int c = AddCube("t_c");
    const int d = AddCube("t_d");
    mHarness->Turn();
    ASSERT_TRUE(MenuOfRow("t_d", "Delete##model"));
    EXPECT_EQ(manager.GetModelIndex("t_d"), -1);
    EXPECT_EQ(manager.mModelSlots[d], -1);
    ASSERT_TRUE(MenuOfRow("t_b", "Delete##model"));
    EXPECT_EQ(manager.mModelSlots[b], -1);
    for (const auto& [slot, id] : {std::pair{a, "t_a"}, std::pair{c, "t_c"}})
    {
        ASSERT_NE(manager.GetModel(slot), nullptr) << id;
        EXPECT_EQ(manager.GetModel(slot)->mId, id);
        EXPECT_EQ(manager.GetModelIndex(id), slot);
    }
    // t_c, the last one, took t_b's place in the list.
    const auto ids = Ids();
    EXPECT_EQ(std::find(ids.begin(), ids.end(), "t_c") - std::find(ids.begin(), ids.end(), "t_a"),
              1);
}

TEST_F(ModelTools, LoadAllLoadsTheModelFilesInListingOrder)
{
    // The files are written with t_second first, so loading in order of creation would fail the
    // final check.
    for (const char* name : {"t_second", "t_first"})
    {
        TolvekEngine::Model model;
        ASSERT_TRUE(TolvekEngine::AssetHelper::GenerateModelFile(
            name, "box.obj", std::string("Assets\\GameAssets\\Models\\") + name + ".model", false,
            model));
    }
    ASSERT_TRUE(mHarness->Click("ModelOutliner", "Load All"));
    const auto ids = Ids();
    const auto first = std::find(ids.begin(), ids.end(), "t_first");
    const auto second = std::find(ids.begin(), ids.end(), "t_second");
    // Both have to be found before the comparison: a missing t_second would give the end iterator,
    // which also lies after t_first.
    ASSERT_NE(first, ids.end());
    ASSERT_NE(second, ids.end());
    EXPECT_LT(first, second);
}

} // namespace
