/*
 * Runs the skeletal animation window through its three tabs: a source model is imported on "Load"
 * and made into an animator, which is then picked, edited and saved on "Editor", with "Outliner"
 * leading to both. Results are checked in the window's own fields, in the animation system and in
 * the files written. The window lists its folders when it is constructed, so a test puts its files
 * in place before it calls Open. A tab chosen by a button or a drop is checked after a further
 * frame.
 */
#include "tests/editor/support/EditorDriver.h"

#include "editor/EditorManager.h"
#include "editor/browser/ContentBrowser.h"
#include "editor/tools/SkeletalAnimationTabbed.h"
#include "engine/core/FileSystem.h"
#include "engine/core/json/Json.h"
#include "engine/graphics/assets/AssetsLoader.h"
#include "engine/graphics/assets/SkeletalModelFile.h"
#include "engine/meta/Serializer.h"
#include "engine/systems/AnimationSystem.h"
#include "tests/editor/browser/ListClicks.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

using namespace TolvekTest;
using TolvekEditor::SkeletalAnimationTabbed;
using TolvekEngine::AnimationSystem;

namespace
{

constexpr const char* kSource = "/usr/share/assimp/models/FBX/huesitos.fbx";
// ImGui knows the window by this title, while the editor manager files it under
// "SkeletalAnimationTabbed". The tab bar's label is the first step in the id path of everything
// drawn inside a tab.
constexpr const char* kTitle = "SkeletalAnimationWindow";
constexpr const char* kTabBar = "Skeletal Animation Editor";

// The bytes come back unchanged, which the truncation test needs in order to cut a file at exact
// sizes. A file that cannot be opened reads as empty.
std::string ReadAll(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Whether the name is one that these tests file: the model, its animators and their renames.
bool IsTestName(const std::string& name)
{
    // The first two match as prefixes, "hero" only as a whole. A test that files a model or an
    // animator under another name would leave it behind for the next test.
    return name.rfind("huesitos", 0) == 0 || name.rfind("t_", 0) == 0 || name == "hero";
}

class SkeletalAnimationTools : public EditorDriver
{
protected:
    void SetUp() override
    {
        EditorDriver::SetUp();
        auto& system = AnimationSystem::GetInstance();
        // The animation system outlives a test, so leftovers would make an import fail as a
        // duplicate. Erasing also shifts the indices, which is why tests look an index up by id
        // and never assume one.
        std::erase_if(system.mSkeletalAnimators,
                      [](const auto& animator) { return IsTestName(animator.mAnimatorID); });
        std::erase_if(system.mSkeletalModels,
                      [](const auto& model) { return IsTestName(model.mName); });
        // remove_all accepts a missing path and also deletes a plain file, so it clears the way
        // even after the test that puts a file in the folder's place.
        std::filesystem::remove_all(Models());
        std::filesystem::remove_all(Animators());
        std::filesystem::remove_all(mHarness->Root() / "Imports");
        std::filesystem::create_directories(Models());
        std::filesystem::create_directories(Animators());
        // The plain copy would throw on an existing target; the folder has just been emptied, so
        // there is none.
        std::filesystem::copy_file(kSource, Models() / "huesitos.fbx");
        // This comes after the changes on disk so that the engine's view of the files includes
        // them.
        TolvekEngine::FileSystem::GetInstance().Init();
    }
    void TearDown() override
    {
        if (auto* window = Editor().FindWindow("SkeletalAnimationTabbed"))
            window->mOpen = false;
        EditorDriver::TearDown();
    }

    static TolvekEditor::EditorManager& Editor()
    {
        return TolvekEditor::EditorManager::GetInstance();
    }
    std::filesystem::path Models() { return mHarness->Root() / "Assets/GameAssets/Animations"; }
    std::filesystem::path Animators() { return mHarness->Root() / "Assets/Animators"; }

    // The window made anew, as at start-up, so that it lists the folders as they are now; it
    // is opened on its first tab.
    SkeletalAnimationTabbed& Open()
    {
        auto& entry = Editor().mWindows.at("SkeletalAnimationTabbed");
        // The assignment destroys the window held before, so a reference from an earlier Open must
        // not be used after this.
        entry.mWindow = std::make_unique<SkeletalAnimationTabbed>(kTitle, 32, true);
        // ImGui keeps position and size by title, not by object, so a remade window would take
        // over whatever an earlier test left. Fixed values give the clicks the same layout each
        // time.
        ImGui::SetWindowPos(kTitle, ImVec2(260.0f, 30.0f), ImGuiCond_Always);
        ImGui::SetWindowSize(kTitle, ImVec2(760.0f, 480.0f), ImGuiCond_Always);
        Frames(2);
        // EXPECT is used because ASSERT returns without a value and so cannot stand in a function
        // that returns a reference.
        EXPECT_TRUE(ClickTab("Outliner"));
        return *static_cast<SkeletalAnimationTabbed*>(entry.mWindow.get());
    }

    // The rectangle of an item drawn inside the tab (empty when it was not drawn).
    ImRect InTab(const char* tab, const char* label)
    {
        // The tab is part of the path because a label such as "huesitos" appears in more than one
        // tab and gets a different id in each.
        return Locate(kTitle, {kTabBar, tab, label});
    }
    bool ClickInTab(const char* tab, const char* label)
    {
        const ImRect rect = InTab(tab, label);
        // An empty rectangle means that the item was not drawn; clicking its centre would hit some
        // unrelated point. This does not switch tabs, so an item of a tab that is not showing
        // gives false.
        if (rect.GetWidth() <= 0.0f)
            return false;
        Click(Centre(rect));
        return true;
    }
    bool ClickTab(const char* tab)
    {
        const ImRect rect = Locate(kTitle, {kTabBar, tab});
        if (rect.GetWidth() <= 0.0f)
            return false;
        Click(Centre(rect));
        return true;
    }
    // The id of the tab the bar shows.
    ImGuiID SelectedTab()
    {
        ImGuiWindow* window = WindowNamed(kTitle);
        ImGuiTabBar* bar = GImGui->TabBars.GetByKey(IdIn(window, {kTabBar}));
        // The result is 0 as long as ImGui has no such tab bar. When a button or a drop selects a
        // tab, ImGui shows the change a frame later, so callers run a frame before they ask.
        return bar != nullptr ? bar->SelectedTabId : 0;
    }
    // Hashes the same path of labels that ImGui hashes, so the result can be compared with
    // SelectedTab.
    ImGuiID TabId(const char* tab) { return IdIn(WindowNamed(kTitle), {kTabBar, tab}); }

    // The text field's one word replaced by typing: a double click selects it.
    void TypeInTab(const char* tab, const char* field, const std::string& text)
    {
        const ImRect rect = InTab(tab, field);
        ASSERT_GT(rect.GetWidth(), 0.0f) << field;
        // The click lands 12 pixels from the left edge, on the first word of the text. In a name
        // of several words only that one is replaced.
        DoubleClickAt(*mHarness, rect.Min.x + 12.0f, rect.GetCenter().y,
                      TolvekEngine::Platform::VK::LButton);
        Type(text);
        Frame();
    }

    // huesitos imported through the load tab, then an animator made from it.
    void LoadAndAddAnimator()
    {
        // Starts from the outliner tab, where Open leaves the window, and ends on the load tab, so
        // a caller has to choose its own tab next.
        ASSERT_TRUE(ClickInTab("Outliner", "Load Model"));
        Frame();
        ASSERT_EQ(SelectedTab(), TabId("Load"));
        ASSERT_TRUE(ClickInTab("Load", "huesitos.fbx"));
        ASSERT_TRUE(ClickInTab("Load", "Load Model"));
        // Without the extension this is the row of the loaded model, which exists only after the
        // import; "huesitos.fbx" above is the row of the source file. The animator made from it
        // takes the model's name as its id.
        ASSERT_TRUE(ClickInTab("Load", "huesitos"));
        ASSERT_TRUE(ClickInTab("Load", "Add Animator"));
        ASSERT_NE(AnimationSystem::GetInstance().GetSkeletalAnimatorIndex("huesitos"), -1);
    }

    // The open-file dialog walked by double clicks into the folders, then the file opened.
    void ChooseInDialog(std::initializer_list<const char*> folders, const std::string& file)
    {
        // The turns give the dialog time to appear after the click on "Browse...".
        mHarness->Turns(3);
        ImGuiWindow* dialog = ImGui::FindWindowByName("Open File");
        ASSERT_NE(dialog, nullptr);
        // ImGui names a child window from its parent's name, its own name and its id in upper-case
        // hex, where the id is the hash of the child's name seeded with the parent's id. The
        // entries are drawn in that child, so they are looked up there and not in the dialog.
        char list[128];
        ImFormatString(list, sizeof(list), "%s/%s_%08X", dialog->Name, "FileDialog_Entries",
                       ImHashStr("FileDialog_Entries", 0, dialog->ID));
        for (const char* folder : folders)
        {
            // The rectangle is looked up again for each folder, because entering one replaces the
            // entries. The two clicks act as a double click.
            const auto rect = mHarness->ItemRect(list, std::string("[DIR] ") + folder);
            ASSERT_TRUE(rect.has_value()) << folder;
            mHarness->ClickAt(rect->GetCenter().x, rect->GetCenter().y);
            mHarness->ClickAt(rect->GetCenter().x, rect->GetCenter().y);
        }
        ASSERT_TRUE(mHarness->Click(list, file)) << file;
        ASSERT_TRUE(mHarness->Click("Open File", "Open"));
        Frame();
    }

    static std::size_t AnimatorCount()
    {
        return AnimationSystem::GetInstance().mSkeletalAnimators.size();
    }
};

TEST_F(SkeletalAnimationTools, TheFileListsAreReadWhenTheWindowIsMade)
{
    // Both files are written before Open, since the constructor reads the folders. The text file
    // must not show up among the models.
    std::ofstream(Animators() / "t_old.animator") << "{}";
    std::ofstream(Models() / "notes.txt") << "not a model";
    auto& window = Open();
    EXPECT_EQ(window.mModelFiles, (std::map<std::string, bool>{{"huesitos.fbx", false}}));
    EXPECT_EQ(window.mAnimatorFiles, (std::map<std::string, bool>{{"t_old.animator", false}}));
    // An index of -1 together with an empty id is the state in which nothing is being edited; Save
    // returns the window to it.
    EXPECT_EQ(window.mEditIndex, -1);
    EXPECT_TRUE(window.mWorkingAnimator.mAnimatorID.empty());

    // A file that comes later shows in a later run only.
    std::filesystem::copy_file(kSource, Models() / "t_late.fbx");
    Frames(2);
    EXPECT_EQ(window.mModelFiles.count("t_late.fbx"), 0u);
    EXPECT_FALSE(ClickInTab("Load", "t_late.fbx"));
}

TEST_F(SkeletalAnimationTools, LoadModelWritesAReadableFileFilesTheModelOnceAndAddAnimatorListsIt)
{
    Open();
    ASSERT_TRUE(ClickInTab("Outliner", "Load Model"));
    Frame();
    ASSERT_EQ(SelectedTab(), TabId("Load"));
    ASSERT_TRUE(ClickInTab("Load", "huesitos.fbx"));
    ASSERT_TRUE(ClickInTab("Load", "Load Model"));

    // The engine's model file goes beside the source under the same stem: huesitos.fbx gives
    // huesitos.sa.
    const auto file = Models() / "huesitos.sa";
    ASSERT_TRUE(std::filesystem::exists(file));
    TolvekEngine::SkeletalModel read;
    ASSERT_TRUE(TolvekEngine::AssetHelper::LoadSkeletalModel(
        "Assets\\GameAssets\\Animations\\huesitos.sa", read));
    EXPECT_EQ(read.mName, "huesitos");
    EXPECT_FALSE(read.mRenderers.empty());
    auto& system = AnimationSystem::GetInstance();
    // The count of 1 and the absence of a duplicate message belong together: a second attempt
    // within the same import would be refused and show up only in the log.
    const auto filed = std::count_if(system.mSkeletalModels.begin(), system.mSkeletalModels.end(),
                                     [](const auto& model) { return model.mName == "huesitos"; });
    EXPECT_EQ(filed, 1);
    EXPECT_EQ(ConsoleCount(2, "AnimationSystem::AddSkeletalModel (duplicate id found)"), 0);

    // The same model again is refused by the animation system.
    const auto models = system.mSkeletalModels.size();
    ASSERT_TRUE(ClickInTab("Load", "Load Model"));
    EXPECT_EQ(system.mSkeletalModels.size(), models);
    EXPECT_EQ(ConsoleCount(2, "AnimationSystem::AddSkeletalModel (duplicate id found)"), 1);

    ASSERT_TRUE(ClickInTab("Load", "huesitos"));
    ASSERT_TRUE(ClickInTab("Load", "Add Animator"));
    const int32_t index = system.GetSkeletalAnimatorIndex("huesitos");
    ASSERT_NE(index, -1);
    EXPECT_EQ(system.mSkeletalAnimators[index].mModel.mName, "huesitos");
    ASSERT_TRUE(ClickTab("Outliner"));
    EXPECT_GT(InTab("Outliner", "huesitos").GetWidth(), 0.0f);
}

TEST_F(SkeletalAnimationTools, SaveAfterRenamingWritesTheFileReplacesTheAnimatorAndEmptiesTheEditor)
{
    auto& window = Open();
    LoadAndAddAnimator();
    auto& system = AnimationSystem::GetInstance();
    const int32_t index = system.GetSkeletalAnimatorIndex("huesitos");
    // The number of clips and of animators is noted before the edit, so the checks after Save can
    // tell a replacement from an addition.
    const auto clips = system.mSkeletalAnimators[index].mSequences.size();
    const auto count = AnimatorCount();

    ASSERT_TRUE(ClickTab("Outliner"));
    ASSERT_TRUE(ClickInTab("Outliner", "Edit Animator"));
    Frame();
    ASSERT_EQ(SelectedTab(), TabId("Editor"));
    ASSERT_TRUE(ClickInTab("Editor", "huesitos"));
    ASSERT_EQ(window.mEditIndex, index);
    EXPECT_EQ(window.mSequences.size(), clips);
    ASSERT_TRUE(window.mLoop);
    TypeInTab("Editor", "Animator##animatorName", "hero");
    EXPECT_EQ(window.mWorkingAnimator.mAnimatorID, "hero");
    ASSERT_TRUE(ClickInTab("Editor", "Loop?"));
    EXPECT_FALSE(window.mLoop);
    // The fields edited next belong to row 0, so the model has to bring at least one clip.
    ASSERT_GT(clips, 0u);
    // The clip is "Armature|Action": the double click takes its first word.
    TypeInTab("Editor", "Sequence##0", "stride");
    // A double click turns the duration into a text field with its text selected.
    TypeInTab("Editor", "Duration##0", "42");
    // Return ends the text entry and commits 42 to the duration.
    TapKey(TolvekEngine::Platform::VK::Return);
    EXPECT_EQ(window.mSequences[0].mName, "stride|Action");
    EXPECT_FLOAT_EQ(window.mSequences[0].mDuration, 42.0f);
    // Nothing reaches the animation system before "Save".
    EXPECT_EQ(system.mSkeletalAnimators[index].mAnimatorID, "huesitos");
    ASSERT_TRUE(ClickInTab("Editor", "Save"));

    const auto file = Animators() / "hero.animator";
    ASSERT_TRUE(std::filesystem::exists(file));
    rapidjson::Document document;
    ASSERT_TRUE(TolvekEngine::ParseJsonDocument(document, ReadAll(file)));
    const auto& animator = document["Animator"];
    EXPECT_STREQ(animator["animatorID"].GetString(), "hero");
    EXPECT_TRUE(animator["mIsLooping"].IsFalse());
    // Renaming the animator does not rename its model: the path still leads to huesitos.sa.
    EXPECT_STREQ(animator["modelPath"].GetString(), "Assets\\GameAssets\\Animations\\huesitos.sa");
    ASSERT_EQ(animator["SequencesArray"].Size(), clips);
    EXPECT_STREQ(animator["SequencesArray"][0]["seqName"].GetString(), "stride|Action");
    EXPECT_DOUBLE_EQ(animator["SequencesArray"][0]["seqDuration"].GetDouble(), 42.0);
    // The saved file is read back by the engine's own loader. The count taken before the edit has
    // to hold after this as well, so the load must not file a second "hero".
    EXPECT_TRUE(TolvekEngine::Serializer::LoadAnimator("Assets\\Animators\\hero.animator"));
    TolvekEngine::AssetsLoader::GetInstance().LoadAll();

    // The animator at the edit index is the saved one; no other was added.
    ASSERT_EQ(AnimatorCount(), count);
    const auto& replaced = system.mSkeletalAnimators[index];
    EXPECT_EQ(replaced.mAnimatorID, "hero");
    EXPECT_EQ(replaced.mAnimatorType, 1);
    EXPECT_EQ(replaced.mAnimatorPath, "Assets\\Animators\\hero.animator");
    EXPECT_FALSE(replaced.mIsLooping);
    ASSERT_EQ(replaced.mSequences.size(), clips);
    EXPECT_EQ(replaced.mSequences[0].mName, "stride|Action");
    EXPECT_EQ(system.GetSkeletalAnimatorIndex("huesitos"), -1);

    EXPECT_EQ(window.mEditIndex, -1);
    EXPECT_TRUE(window.mWorkingAnimator.mAnimatorID.empty());
    EXPECT_TRUE(window.mSequences.empty());
    // The name field is drawn only while an animator is being edited, so an empty rectangle shows
    // that the editor was emptied. The list row of the saved animator has to be there under its
    // new id.
    EXPECT_EQ(InTab("Editor", "Animator##animatorName").GetWidth(), 0.0f);
    EXPECT_GT(InTab("Editor", "hero").GetWidth(), 0.0f);
}

TEST_F(SkeletalAnimationTools, SaveUnderANameThatIsNoFileNameOrIsTakenChangesNothing)
{
    auto& window = Open();
    LoadAndAddAnimator();
    auto& system = AnimationSystem::GetInstance();
    // This animator exists only to occupy an id; it has no model and is never opened.
    TolvekEngine::SkeletalAnimator other;
    other.mAnimatorID = "t_other";
    system.AddStaticSkeletalAnimator(other);
    const int32_t index = system.GetSkeletalAnimatorIndex("huesitos");
    ASSERT_TRUE(ClickTab("Editor"));
    ASSERT_TRUE(ClickInTab("Editor", "huesitos"));
    // The ids cover a parent folder, both path separators, an empty name and an id already in use.
    // They are set directly on the working animator, and each refusal has to keep the edit index,
    // so the next round needs no new selection.
    for (const char* id : {"..", "a\\b", "a/b", "", "t_other"})
    {
        window.mWorkingAnimator.mAnimatorID = id;
        ASSERT_TRUE(ClickInTab("Editor", "Save"));
        EXPECT_EQ(system.mSkeletalAnimators[index].mAnimatorID, "huesitos") << id;
        EXPECT_EQ(window.mEditIndex, index) << id;
        // SetUp emptied this folder and nothing has been saved since, so a single file here would
        // mean that a refused name was written.
        EXPECT_TRUE(std::filesystem::is_empty(Animators())) << id;
    }
    EXPECT_EQ(ConsoleCount(2, "SkeletalAnimationTabbed::Save (animator id exists: t_other)"), 1);
}

TEST_F(SkeletalAnimationTools, AnIdDroppedOnEditAnimatorSelectsItsAnimatorOrNothing)
{
    auto& window = Open();
    LoadAndAddAnimator();
    ASSERT_TRUE(ClickTab("Outliner"));

    // A row of the loaded animators carries its id.
    const ImRect row = InTab("Outliner", "huesitos");
    // Both rectangles are taken while the outliner is showing, since the drop moves the window to
    // the editor tab.
    const ImRect edit = InTab("Outliner", "Edit Animator");
    ASSERT_GT(row.GetWidth(), 0.0f);
    ASSERT_GT(edit.GetWidth(), 0.0f);
    DragFromTo(*mHarness, Centre(row), Centre(edit));
    Frame();
    EXPECT_EQ(SelectedTab(), TabId("Editor"));
    EXPECT_EQ(window.mEditIndex,
              AnimationSystem::GetInstance().GetSkeletalAnimatorIndex("huesitos"));
    EXPECT_EQ(window.mWorkingAnimator.mAnimatorID, "huesitos");

    // A file of the content browser carries its path, which names no animator.
    std::ofstream(mHarness->Root() / "t_unknown.txt") << "x";
    auto* browser =
        dynamic_cast<TolvekEditor::ContentBrowser*>(Editor().FindWindow("ContentBrowser"));
    ASSERT_NE(browser, nullptr);
    // The text file was written just now, so the browser has to list its folder again before the
    // entry can be found.
    browser->mRefresh = true;
    ASSERT_TRUE(ClickTab("Outliner"));
    const auto from = EntryRect(*mHarness, "ContentBrowser", "CB_Content", "t_unknown.txt");
    ASSERT_TRUE(from.has_value());
    const ImRect target = InTab("Outliner", "Edit Animator");
    DragFromTo(*mHarness, from->GetCenter(), Centre(target));
    Frame();
    EXPECT_EQ(SelectedTab(), TabId("Editor"));
    // A drop that matches no animator still opens the editor tab, but clears the selection:
    // "huesitos", chosen by the first drop, must not stay under edit.
    EXPECT_EQ(window.mEditIndex, -1);
    EXPECT_TRUE(window.mWorkingAnimator.mAnimatorID.empty());
    EXPECT_EQ(InTab("Editor", "Animator##animatorName").GetWidth(), 0.0f);
    // The fixture's SetUp empties only its own folders, so a file in the root has to be removed
    // here.
    std::filesystem::remove(mHarness->Root() / "t_unknown.txt");
}

TEST_F(SkeletalAnimationTools, ABrowsedModelOutsideTheFolderIsCopiedUnderItsOwnNameAndLoaded)
{
    std::filesystem::create_directories(mHarness->Root() / "Imports");
    std::filesystem::copy_file(kSource, mHarness->Root() / "Imports/t_walker.fbx");
    auto& window = Open();
    ASSERT_TRUE(ClickTab("Load"));
    ASSERT_TRUE(ClickInTab("Load", "Browse..."));
    ChooseInDialog({"Imports"}, "t_walker.fbx");

    EXPECT_EQ(ReadAll(Models() / "t_walker.fbx"), ReadAll(kSource));
    // Unlike a file copied in from outside, a browsed one joins the list of the window that is
    // already open.
    EXPECT_EQ(window.mModelFiles.count("t_walker.fbx"), 1u);
    EXPECT_TRUE(std::filesystem::exists(Models() / "t_walker.sa"));
    EXPECT_EQ(window.mLoadedModels.count("t_walker"), 1u);
    EXPECT_EQ(ConsoleCount(2, "[LOAD_MODEL_ANIMATOR_EDITOR] File not copied!"), 0);
    EXPECT_GT(InTab("Load", "t_walker.fbx").GetWidth(), 0.0f);

    // A file of the folder itself is imported where it stands.
    ASSERT_TRUE(ClickInTab("Load", "Browse..."));
    ChooseInDialog({"Assets", "GameAssets", "Animations"}, "huesitos.fbx");
    EXPECT_EQ(window.mLoadedModels.count("huesitos"), 1u);
    // The two entries are huesitos.fbx, listed by Open, and t_walker.fbx, added by the first
    // browse. Importing a file already in the folder adds no third.
    EXPECT_EQ(window.mModelFiles.size(), 2u);
}

TEST_F(SkeletalAnimationTools, ABrowsedModelThatCannotBeCopiedIsLoggedAndFilesNothing)
{
    std::filesystem::create_directories(mHarness->Root() / "Imports");
    std::filesystem::copy_file(kSource, mHarness->Root() / "Imports/t_walker.fbx");
    auto& window = Open();
    // A plain file standing where the model folder should be: nothing can be written below it.
    std::filesystem::remove_all(Models());
    std::ofstream(Models()) << "not a folder";
    const auto models = AnimationSystem::GetInstance().mSkeletalModels.size();
    ASSERT_TRUE(ClickTab("Load"));
    ASSERT_TRUE(ClickInTab("Load", "Browse..."));
    ChooseInDialog({"Imports"}, "t_walker.fbx");
    EXPECT_EQ(ConsoleCount(2, "[LOAD_MODEL_ANIMATOR_EDITOR] File not copied!"), 1);
    // The failed copy has to stop the whole import: the file is not listed, and no model reaches
    // the animation system.
    EXPECT_EQ(window.mModelFiles.count("t_walker.fbx"), 0u);
    EXPECT_EQ(AnimationSystem::GetInstance().mSkeletalModels.size(), models);
    std::filesystem::remove(Models());
}

TEST_F(SkeletalAnimationTools, ButtonsWithoutASelectionDoNothing)
{
    // This puts an entry on the outliner, so "Load Animator" is pressed with something to load but
    // nothing chosen.
    std::ofstream(Animators() / "t_old.animator") << "{}";
    auto& window = Open();
    const auto animators = AnimatorCount();
    const auto models = AnimationSystem::GetInstance().mSkeletalModels.size();
    const struct
    {
        const char* mTab;
        const char* mButton;
    } cases[] = {{"Outliner", "Load Animator"},
                 {"Load", "Load Model"},
                 {"Load", "Add Animator"},
                 {"Editor", "Save"}};
    for (const auto& item : cases)
    {
        ASSERT_TRUE(ClickTab(item.mTab)) << item.mTab;
        ASSERT_TRUE(ClickInTab(item.mTab, item.mButton)) << item.mButton;
        EXPECT_EQ(AnimatorCount(), animators) << item.mButton;
        EXPECT_EQ(AnimationSystem::GetInstance().mSkeletalModels.size(), models) << item.mButton;
    }
    EXPECT_FALSE(std::filesystem::exists(Models() / "huesitos.sa"));
    // A default-constructed directory_iterator is the end, so the distance is the number of
    // entries. Only t_old.animator may be there; a second one would come from Save.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Animators()),
                            std::filesystem::directory_iterator()),
              1);
    EXPECT_EQ(window.mEditIndex, -1);
}

TEST_F(SkeletalAnimationTools, AnimatorFilesThatCannotBeReadAreLoggedAndAddNothing)
{
    // Each text gets further than the one before: JSON that does not parse, a missing "Animator"
    // member, a number as the id, an object in place of the sequence array, and a string as a
    // duration. The console is not cleared between rounds, so each case needs a message of its own
    // for the count of 1 to hold.
    const struct
    {
        const char* mName;
        const char* mText;
        const char* mMessage;
    } cases[] = {
        {"t_broken.animator", "{\"Animator\": {", "Unable to locate Assets\\Animators\\t_broken"},
        {"t_nomember.animator", "{\"Other\": {}}", "Wrong json parse format"},
        {"t_typed.animator",
         R"({"Animator": {"animatorID": 5, "mIsLooping": true, "modelID": "m",
             "modelPath": "m.sa", "SequencesArray": []}})",
         "Unable to parse animator member!"},
        {"t_sequences.animator",
         R"({"Animator": {"animatorID": "t_sequences", "mIsLooping": true, "modelID": "m",
             "modelPath": "m.sa", "SequencesArray": {}}})",
         "Unable to get SequencesArray"},
        {"t_keys.animator",
         R"({"Animator": {"animatorID": "t_keys", "mIsLooping": true, "modelID": "m",
             "modelPath": "m.sa", "SequencesArray": [{"seqName": "a", "seqRoot": "r",
             "seqDuration": "long", "seqTicksPerSecond": 1}]}})",
         "Unable to parse SequenceArray members!"},
    };
    // The stream is a temporary, closed at the end of the statement, so the files are complete
    // before Open lists them.
    for (const auto& item : cases)
        std::ofstream(Animators() / item.mName, std::ios::binary) << item.mText;
    Open();
    const auto count = AnimatorCount();
    for (const auto& item : cases)
    {
        ASSERT_TRUE(ClickInTab("Outliner", item.mName)) << item.mName;
        ASSERT_TRUE(ClickInTab("Outliner", "Load Animator"));
        EXPECT_EQ(AnimatorCount(), count) << item.mName;
        EXPECT_EQ(ConsoleCount(2, item.mMessage), 1) << item.mName;
    }
}

TEST_F(SkeletalAnimationTools, AnAnimatorOfATruncatedModelFileIsRefusedAndAddsNothing)
{
    // In a raw string the doubled backslashes stay doubled, and the JSON parser turns each pair
    // into one. In the ordinary literals of this file the compiler already does that.
    std::ofstream(Animators() / "t_cut.animator", std::ios::binary)
        << R"({"Animator": {"animatorID": "t_cut", "mIsLooping": true, "modelID": "t_cut",
            "modelPath": "Assets\\GameAssets\\Animations\\t_cut.sa", "SequencesArray": []}})";
    auto& window = Open();
    // The import is called directly because only the huesitos.sa it writes is needed, as the whole
    // file to cut from.
    ASSERT_TRUE(window.LoadModel("huesitos.fbx", "Assets\\GameAssets\\Animations\\huesitos.fbx"));
    const std::string bytes = ReadAll(Models() / "huesitos.sa");
    // More than 64 bytes keeps the four cuts distinct and in rising order: 65 bytes would give 0,
    // 10, 32 and 64.
    ASSERT_GT(bytes.size(), 64u);
    const auto count = AnimatorCount();
    int refused = 0;
    for (const std::size_t size :
         {std::size_t{0}, std::size_t{10}, bytes.size() / 2, bytes.size() - 1})
    {
        // Opening for output empties the file, so each round replaces the cut of the round before.
        // The last cut lacks a single byte, so the reader has to notice even that.
        std::ofstream(Models() / "t_cut.sa", std::ios::binary) << bytes.substr(0, size);
        // The reader refuses the file and leaves the model it was given as it was.
        TolvekEngine::SkeletalModel model;
        model.mName = "untouched";
        EXPECT_FALSE(TolvekEngine::AssetHelper::LoadSkeletalModel(
            "Assets\\GameAssets\\Animations\\t_cut.sa", model))
            << size;
        // The reader may fill the model only once the whole file has been read; a half-filled one
        // would have lost this name or gained renderers.
        EXPECT_EQ(model.mName, "untouched") << size;
        EXPECT_TRUE(model.mRenderers.empty()) << size;

        ASSERT_TRUE(ClickInTab("Outliner", "t_cut.animator"));
        ASSERT_TRUE(ClickInTab("Outliner", "Load Animator"));
        EXPECT_EQ(AnimatorCount(), count) << size;
        // The message carries the same id in each round and the log keeps growing, so the expected
        // count rises from 1 to 4.
        EXPECT_EQ(ConsoleCount(2, "AnimationSystem::LoadAnimator (model not read, animator not "
                                  "filed): t_cut"),
                  ++refused)
            << size;
    }
}

} // namespace
