/*
 * Tests the material outliner and the material editor through the interface, and checks each
 * action in up to four places: the file on disk, the registry in MaterialManager, the material
 * names held by entities, and the engine log. MaterialTools starts each test from one registered
 * material, "crate", loaded by a scene whose two cubes use it. Its helpers turn menus, text fields
 * and the file dialog into pointer and text events spread over several turns, because the
 * interface reacts to input frame by frame. MaterialInSceneView goes one step further and reads
 * back rendered pixels to see an edit arrive on screen.
 */
#include "tests/editor/support/EditorHarness.h"

#include "editor/EditorManager.h"
#include "editor/tools/MaterialEditor.h"
#include "engine/core/components/RenderComponent.h"
#include "engine/core/ecs/ECSWorld.h"
#include "engine/graphics/MaterialManager.h"
#include "engine/graphics/PBRAlbedoTextureMaterial.h"
#include "engine/graphics/PBRMaterial.h"
#include "engine/graphics/PBRTextureMaterial.h"
#include "engine/graphics/assets/TextureFile.h"
#include "platform/EventInjection.h"
#include "platform/KeyCodes.h"
#include "tests/editor/sceneview/SceneViewSupport.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

using namespace TolvekTest;
using TolvekEditor::MaterialEditor;
using TolvekEngine::MaterialManager;

namespace
{

// The material file as its writer lays it out: four-space indents, the class, then the
// fields in their order.
std::string PbrFile(const std::string& id, const char* albedo, const char* metallic,
                    const char* roughness, const char* ao)
{
    // Values come in as text, not as numbers, so that the expected file can be compared byte for
    // byte: "1.0" stays "1.0". The one albedo value fills x, y and z, so a material built here is
    // always grey.
    std::ostringstream out;
    out << "{\n    \"Material\": \"PBRMaterial\",\n    \"Structure\": {\n        \"id\": \"" << id
        << "\",\n        \"mAlbedo\": {\n            \"x\": " << albedo
        << ",\n            \"y\": " << albedo << ",\n            \"z\": " << albedo
        << "\n        },\n        \"mMetallic\": " << metallic
        << ",\n        \"mRoughness\": " << roughness << ",\n        \"mAo\": " << ao
        << "\n    }\n}";
    return out.str();
}

// Two cubes drawn with the "crate" material.
const char* const kCrateScene = R"({"Skybox": {}, "Prefabs": [],
 "Materials": [{"materialId": "crate", "materialPath": "Assets\\GameAssets\\Materials\\crate.material"}],
 "Models": [], "Instance_Models": [], "Animators": [],
 "ECS": {"AllEntities": [
  {"eId": 0, "EntityNameComponent": {"mName": "Left"}, "Transform": {},
   "RenderComponent": {"mName": "cube", "mMaterialName": "crate"}, "Child": []},
  {"eId": 1, "EntityNameComponent": {"mName": "Right"}, "Transform": {},
   "RenderComponent": {"mName": "cube", "mMaterialName": "crate"}, "Child": []}
 ]}})";

std::string ReadAll(const std::filesystem::path& path)
{
    // Binary mode keeps the line ends as they are on disk. A file that does not exist gives an
    // empty string, so a comparison with the expected text fails instead of throwing.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

class MaterialTools : public EditorTest
{
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        // Materials of earlier tests go; the default one in slot 0 stays.
        auto& manager = MaterialManager::GetInstance();
        for (int slot = 1; slot < MaterialManager::kSlotCount; ++slot)
            if (manager.mIndexTable[slot] != -1)
                manager.RemoveMaterial(slot);
        // The folder is emptied after the registry, so files that no registered material owns,
        // such as "other" or "extra" from an earlier test, disappear as well. remove_all is
        // recursive and also takes the folder tree that one test puts in the place of a file.
        std::filesystem::remove_all(Folder());
        std::filesystem::create_directories(Folder());
        // The file has to be on disk before LoadScene below, because the scene refers to it by
        // path. The temporary stream closes at the end of this statement, so the text is fully
        // written by then.
        std::ofstream(File("crate"), std::ios::binary)
            << PbrFile("crate", "0.5", "0.25", "0.5", "1.0");
        // The editor is a singleton, so a material or a typed name from the test before would
        // otherwise still be in the form.
        MaterialEditor::GetInstance().Reset();
        MaterialEditor::GetInstance().mName.clear();
        mHarness->LoadScene("Crates.scene", kCrateScene);
        Outliner().mOpen = true;
        Editor().mOpen = false;
        // One turn draws the outliner that was just opened, so that its rows can be found.
        mHarness->Turn();
    }
    void TearDown() override
    {
        Editor().mOpen = false;
        std::filesystem::remove_all(Folder());
        EditorTest::TearDown();
    }

    std::filesystem::path Folder() { return mHarness->Root() / "Assets/GameAssets/Materials"; }
    std::filesystem::path File(const std::string& id) { return Folder() / (id + ".material"); }
    TolvekEditor::BaseWindow& Outliner()
    {
        return *TolvekEditor::EditorManager::GetInstance().FindWindow("MaterialOutliner");
    }
    TolvekEditor::BaseWindow& Editor()
    {
        // "MaterialEditorWindow" is the key in the manager; the same window is drawn under the
        // title "Edit material", which is what Click and ItemRect take.
        return *TolvekEditor::EditorManager::GetInstance().FindWindow("MaterialEditorWindow");
    }
    std::string RenderMaterial(const char* entity)
    {
        // Reads the name stored in the component, not the material behind it, so tests can see
        // whether a rename or a delete reached the users. The entity must exist, as FindEntity
        // gives -1 for an unknown name.
        auto& registry = TolvekEngine::ECSWorld::GetInstance().mRegistry;
        return registry.GetComponent<RenderComponent>(FindEntity(entity)).mMaterialName.ToString();
    }

    // The item's right-click menu, then its entry.
    bool MenuOfRow(const std::string& id, const std::string& entry)
    {
        // Motion, press and release each get their own turn, so the interface sees the pointer
        // over the row before the button changes state.
        const auto rect = mHarness->ItemRect("MaterialOutliner", id);
        if (!rect)
            return false;
        const int x = static_cast<int>(rect->GetCenter().x);
        const int y = static_cast<int>(rect->GetCenter().y);
        mHarness->Game().MouseMotion(x, y);
        mHarness->Turn();
        mHarness->Game().MouseButton(TolvekEngine::Platform::VK::RButton, true, x, y);
        mHarness->Turn();
        mHarness->Game().MouseButton(TolvekEngine::Platform::VK::RButton, false, x, y);
        mHarness->Turn();
        // The menu is a popup, and ImGui names a popup's window after its id: "##Popup_" and eight
        // lower-case hex digits. The id is the hash of the popup's string, seeded with the id of
        // the window that opened it. Building the same name here lets Click treat the menu as an
        // ordinary window. For the row "crate" the hashed string is "mat_action_crate".
        ImGuiWindow* outliner = ImGui::FindWindowByName("MaterialOutliner");
        char popup[32];
        ImFormatString(popup, sizeof(popup), "##Popup_%08x",
                       ImHashStr(("mat_action_" + id).c_str(), 0, outliner->ID));
        return mHarness->Click(popup, entry);
    }

    // The field's one word replaced by typing: a double click selects it, the typed text
    // takes its place.
    void Type(const std::string& window, const std::string& field, const std::string& text)
    {
        // The click goes 12 pixels in from the left edge, where the text begins, because the
        // centre of a wide field may lie beyond a short word. Both clicks hit the same point,
        // which makes them a double click. In an empty field there is nothing to select and the
        // text is simply inserted.
        const auto rect = mHarness->ItemRect(window, field);
        ASSERT_TRUE(rect.has_value()) << field;
        mHarness->ClickAt(rect->Min.x + 12.0f, rect->GetCenter().y);
        mHarness->ClickAt(rect->Min.x + 12.0f, rect->GetCenter().y);
        TolvekEngine::Platform::PushTextInput(text);
        mHarness->Turns(2);
    }

    // The open-file dialog walked by double clicks through the folders below the root, then
    // the file chosen with "Open" (or the dialog cancelled when file is empty).
    void ChooseInDialog(std::initializer_list<const char*> folders, const std::string& file)
    {
        // The dialog takes the focus in the frames after it opens.
        mHarness->Turns(3);
        // The file list is a child window of the dialog. ImGui names such a child from the
        // parent's name, the child's string and its id as eight upper-case hex digits, with the id
        // seeded by the parent's. That full name is needed to find the entries inside it.
        ImGuiWindow* dialog = ImGui::FindWindowByName("Open File");
        ASSERT_NE(dialog, nullptr);
        char list[128];
        ImFormatString(list, sizeof(list), "%s/%s_%08X", dialog->Name, "FileDialog_Entries",
                       ImHashStr("FileDialog_Entries", 0, dialog->ID));
        for (const char* folder : folders)
        {
            // Folder rows carry the prefix "[DIR] ", file rows do not. Each double click replaces
            // the listing, so the next folder can only be looked up after the previous one was
            // entered; the order of the list is the path from the root.
            const auto rect = mHarness->ItemRect(list, std::string("[DIR] ") + folder);
            ASSERT_TRUE(rect.has_value()) << folder;
            mHarness->ClickAt(rect->GetCenter().x, rect->GetCenter().y);
            mHarness->ClickAt(rect->GetCenter().x, rect->GetCenter().y);
        }
        if (file.empty())
        {
            ASSERT_TRUE(mHarness->Click("Open File", "Cancel"));
            return;
        }
        // A single click only marks the file; "Open" confirms it, and the turn after it lets the
        // caller's window take the choice over.
        ASSERT_TRUE(mHarness->Click(list, file)) << file;
        ASSERT_TRUE(mHarness->Click("Open File", "Open"));
        mHarness->Turn();
    }

    void EditCrate()
    {
        ASSERT_TRUE(MenuOfRow("crate", "Edit##mat"));
        mHarness->Turn();
        ASSERT_TRUE(Editor().mOpen);
    }
};

// "Edit" must hand over the registered object itself, hence the comparison of pointers and not of
// values. Type 3 is the same number as the "PBR" entry's index in the "Select Material" combo.
TEST_F(MaterialTools, EditThroughTheMenuEditsTheRegisteredMaterial)
{
    EditCrate();
    auto& editor = MaterialEditor::GetInstance();
    auto& manager = MaterialManager::GetInstance();
    const int slot = manager.GetMaterialIndex("crate");
    ASSERT_NE(slot, -1);
    EXPECT_EQ(editor.mMaterial, manager.GetMaterial(slot));
    EXPECT_EQ(editor.mMaterialIndex, slot);
    EXPECT_EQ(editor.mType, 3);
    EXPECT_EQ(editor.mName, "crate");
}

// A rename touches the file, the registry and the users, and all three are checked. Only the id
// may differ in the new file: 0.5, 0.25, 0.5 and 1.0 come through unchanged. After a successful
// update the editor holds no material.
TEST_F(MaterialTools, UpdateAfterRenamingWritesTheNewFileDeletesTheOldAndRenamesTheUsers)
{
    EditCrate();
    Type("Edit material", "Name##material_editor_window_id", "box");
    EXPECT_EQ(MaterialEditor::GetInstance().mName, "box");
    ASSERT_TRUE(mHarness->Click("Edit material", "Update"));
    EXPECT_FALSE(std::filesystem::exists(File("crate")));
    EXPECT_EQ(ReadAll(File("box")), PbrFile("box", "0.5", "0.25", "0.5", "1.0"));
    EXPECT_EQ(RenderMaterial("Left"), "box");
    EXPECT_EQ(RenderMaterial("Right"), "box");
    EXPECT_EQ(MaterialManager::GetInstance().GetMaterialIndex("crate"), -1);
    EXPECT_NE(MaterialManager::GetInstance().GetMaterialIndex("box"), -1);
    EXPECT_EQ(MaterialEditor::GetInstance().mMaterial, nullptr);
}

// The write has to succeed before anything else changes: when it fails, the old file, the
// registered id and both users' names must be as before. The inner folder keeps "box.material"
// from being empty, so a plain remove of that path could not clear the way either.
TEST_F(MaterialTools, UpdateThatCannotWriteKeepsTheOldFileAndTheNames)
{
    // A folder standing where the new file would go makes the write fail even for root.
    std::filesystem::create_directories(File("box") / "blocker");
    const auto before = ReadAll(File("crate"));
    EditCrate();
    Type("Edit material", "Name##material_editor_window_id", "box");
    ASSERT_TRUE(mHarness->Click("Edit material", "Update"));
    EXPECT_EQ(ReadAll(File("crate")), before);
    EXPECT_EQ(RenderMaterial("Left"), "crate");
    EXPECT_EQ(RenderMaterial("Right"), "crate");
    EXPECT_NE(MaterialManager::GetInstance().GetMaterialIndex("crate"), -1);
    EXPECT_EQ(MaterialManager::GetInstance().GetMaterialIndex("box"), -1);
    EXPECT_EQ(ConsoleCount(2, "MaterialEditor::UpdateMaterial (Material file not written: box)"),
              1);
}

TEST_F(MaterialTools, UpdateToAnIdHeldByAnotherMaterialIsRefused)
{
    // The values differ from those of "crate", so a file overwritten with the wrong material would
    // show in the comparison. The material must be loaded, not just written, because the refusal
    // is about ids that are registered.
    std::ofstream(File("other"), std::ios::binary) << PbrFile("other", "1.0", "0.0", "0.0", "0.0");
    ASSERT_TRUE(MaterialManager::GetInstance().LoadMaterial(
        "Assets\\GameAssets\\Materials\\other.material"));
    const auto crate = ReadAll(File("crate"));
    const auto other = ReadAll(File("other"));
    EditCrate();
    Type("Edit material", "Name##material_editor_window_id", "other");
    ASSERT_TRUE(mHarness->Click("Edit material", "Update"));
    EXPECT_EQ(ReadAll(File("crate")), crate);
    EXPECT_EQ(ReadAll(File("other")), other);
    EXPECT_EQ(RenderMaterial("Left"), "crate");
    EXPECT_EQ(ConsoleCount(2, "MaterialEditor::UpdateMaterial (Material ID exists: other)"), 1);
}

// The name is typed before the type is chosen, the reverse of the next test. The expected message
// names "crate", so the typed name has to survive the choice of a type. The unchanged size of
// mMaterials shows that nothing was registered under a second slot.
TEST_F(MaterialTools, AddWithATakenIdLeavesTheExistingFile)
{
    const auto before = ReadAll(File("crate"));
    const auto count = MaterialManager::GetInstance().mMaterials.size();
    MaterialEditor::OpenWindow();
    mHarness->Turn();
    Type("Edit material", "Name##material_editor_window_id", "crate");
    ASSERT_TRUE(mHarness->Click("Edit material", "Select Material"));
    // An open combo's list is a popup window that ImGui calls "##Combo_00" at the first level. Its
    // entries are drawn under their index as id, so both the index and the label are needed to
    // find one.
    ASSERT_TRUE(mHarness->ClickIndexed("##Combo_00", 3, "PBR"));
    ASSERT_TRUE(mHarness->Click("Edit material", "Add"));
    EXPECT_EQ(ReadAll(File("crate")), before);
    EXPECT_EQ(MaterialManager::GetInstance().mMaterials.size(), count);
    EXPECT_EQ(ConsoleCount(2, "MaterialEditor::AddMaterial (Material ID exists: crate)"), 1);
}

// A newly chosen PBR material has all its values at zero, which is why the expected file holds
// "0.0" throughout. The editor lets go of the material once it is added.
TEST_F(MaterialTools, AddOfAFreshMaterialRegistersAndWritesIt)
{
    MaterialEditor::OpenWindow();
    mHarness->Turn();
    ASSERT_TRUE(mHarness->Click("Edit material", "Select Material"));
    ASSERT_TRUE(mHarness->ClickIndexed("##Combo_00", 3, "PBR"));
    Type("Edit material", "Name##material_editor_window_id", "fresh");
    ASSERT_TRUE(mHarness->Click("Edit material", "Add"));
    EXPECT_EQ(ReadAll(File("fresh")), PbrFile("fresh", "0.0", "0.0", "0.0", "0.0"));
    EXPECT_NE(MaterialManager::GetInstance().GetMaterialIndex("fresh"), -1);
    EXPECT_EQ(ConsoleCount(2, "Adding material: fresh"), 1);
    EXPECT_EQ(MaterialEditor::GetInstance().mMaterial, nullptr);
}

// The edited object is the registered "crate" itself, so "Add" has to make a separate object for
// the new id; otherwise both ids would share one material and later edits would change both. The
// copy takes over the values, while existing users keep the old name.
TEST_F(MaterialTools, AddOfAnEditedMaterialAddsACopyAndKeepsTheOriginal)
{
    EditCrate();
    Type("Edit material", "Name##material_editor_window_id", "copy");
    ASSERT_TRUE(mHarness->Click("Edit material", "Add"));
    auto& manager = MaterialManager::GetInstance();
    ASSERT_NE(manager.GetMaterialIndex("crate"), -1);
    ASSERT_NE(manager.GetMaterialIndex("copy"), -1);
    EXPECT_NE(manager.GetMaterial(manager.GetMaterialIndex("crate")),
              manager.GetMaterial(manager.GetMaterialIndex("copy")));
    EXPECT_EQ(ReadAll(File("copy")), PbrFile("copy", "0.5", "0.25", "0.5", "1.0"));
    EXPECT_EQ(RenderMaterial("Left"), "crate");
}

// The "Roughness" field stands for the material's fields as a whole: it can be found while a PBR
// material is in the editor and must be gone after "None". The material and mType have to change
// together, 3 with an object and 0 with a null pointer.
TEST_F(MaterialTools, SelectMaterialPbrGivesAFreshCopyAndNoneEmptiesTheEditor)
{
    MaterialEditor::OpenWindow();
    mHarness->Turn();
    ASSERT_TRUE(mHarness->Click("Edit material", "Select Material"));
    ASSERT_TRUE(mHarness->ClickIndexed("##Combo_00", 3, "PBR"));
    auto& editor = MaterialEditor::GetInstance();
    ASSERT_NE(editor.mMaterial, nullptr);
    EXPECT_EQ(editor.mMaterial->mTypeName, "PBRMaterial");
    EXPECT_EQ(editor.mType, 3);
    EXPECT_TRUE(mHarness->ItemRect("Edit material", "Roughness").has_value());
    ASSERT_TRUE(mHarness->Click("Edit material", "Select Material"));
    ASSERT_TRUE(mHarness->ClickIndexed("##Combo_00", 0, "None"));
    EXPECT_EQ(editor.mMaterial, nullptr);
    EXPECT_EQ(editor.mType, 0);
    EXPECT_FALSE(mHarness->ItemRect("Edit material", "Roughness").has_value());
}

// SetUp has reset the editor, so both buttons are pressed with no material in it. Each reports its
// own message, and the window stays usable enough to be closed by its button.
TEST_F(MaterialTools, ButtonsWithoutAMaterialLogTheirFailures)
{
    MaterialEditor::OpenWindow();
    mHarness->Turn();
    ASSERT_TRUE(mHarness->Click("Edit material", "Add"));
    ASSERT_TRUE(mHarness->Click("Edit material", "Update"));
    EXPECT_EQ(ConsoleCount(2, "MaterialEditor::AddMaterial (Material is invalid)"), 1);
    EXPECT_EQ(ConsoleCount(2, "MaterialEditor::UpdateMaterial (No material selected)"), 1);
    ASSERT_TRUE(mHarness->Click("Edit material", "Close"));
    EXPECT_FALSE(Editor().mOpen);
}

TEST_F(MaterialTools, DeleteOfTheDefaultIsRefusedAndOfCrateRemovesItsFileAndUsers)
{
    auto& manager = MaterialManager::GetInstance();
    // The index table maps a slot to a position in mMaterials, so the id of the default material
    // is looked up through slot 0 and not written out here.
    const std::string fallback = manager.mMaterials[manager.mIndexTable[0]]->mId;
    ASSERT_TRUE(MenuOfRow(fallback, "Delete##mat"));
    ASSERT_TRUE(mHarness->Click("Confirm delete##confirmDeleteMaterial", "Yes"));
    EXPECT_EQ(ConsoleCount(2, "MaterialOutliner::RightClickAction (Failed to remove material)"), 1);
    EXPECT_EQ(manager.GetMaterialIndex(fallback), 0);

    // Cancelling first shows that the menu entry alone removes nothing and that the question can
    // be asked again for the same row.
    ASSERT_TRUE(MenuOfRow("crate", "Delete##mat"));
    ASSERT_TRUE(mHarness->Click("Confirm delete##confirmDeleteMaterial", "Cancel"));
    EXPECT_NE(manager.GetMaterialIndex("crate"), -1);
    ASSERT_TRUE(MenuOfRow("crate", "Delete##mat"));
    ASSERT_TRUE(mHarness->Click("Confirm delete##confirmDeleteMaterial", "Yes"));
    EXPECT_EQ(manager.GetMaterialIndex("crate"), -1);
    EXPECT_FALSE(std::filesystem::exists(File("crate")));
    EXPECT_EQ(RenderMaterial("Left"), "");
    EXPECT_EQ(RenderMaterial("Right"), "");
    // The count covers the whole test, so it is still 1 from the refused default material:
    // deleting "crate" added no failure. A second message would make it 2.
    EXPECT_EQ(ConsoleCount(2, "MaterialOutliner::RightClickAction (Failed to remove material)"), 1);
}

TEST_F(MaterialTools, ARowDroppedOnAddMaterialIsNoMaterialFile)
{
    // The rows carry ids, not paths: dropping one on "Add Material" reads no file.
    const auto row = mHarness->ItemRect("MaterialOutliner", "crate");
    const auto add = mHarness->ItemRect("MaterialOutliner", "Add Material");
    ASSERT_TRUE(row && add);
    auto& game = mHarness->Game();
    const int x0 = static_cast<int>(row->GetCenter().x), y0 = static_cast<int>(row->GetCenter().y);
    const int x1 = static_cast<int>(add->GetCenter().x), y1 = static_cast<int>(add->GetCenter().y);
    game.MouseMotion(x0, y0);
    mHarness->Turn();
    game.MouseButton(TolvekEngine::Platform::VK::LButton, true, x0, y0);
    mHarness->Turn();
    // The interface starts a drag only after the pointer has moved some distance with the button
    // held, so the way is split into four moves of one turn each. Multiplying before dividing
    // makes the last move land exactly on the target: from 100 to 310 the steps are 152, 205, 257
    // and 310.
    for (int step = 1; step <= 4; ++step)
    {
        game.MouseMotion(x0 + (x1 - x0) * step / 4, y0 + (y1 - y0) * step / 4);
        mHarness->Turn();
    }
    game.MouseButton(TolvekEngine::Platform::VK::LButton, false, x1, y1);
    mHarness->Turns(2);
    EXPECT_EQ(ConsoleCount(2, "MaterialOutliner::Update (File not loaded from source: crate)"), 1);
    EXPECT_FALSE(Editor().mOpen);
}

TEST_F(MaterialTools, LoadAllReadsEveryMaterialFileOfTheFolder)
{
    // Written after SetUp has loaded the scene, so "extra" is on disk but not registered until
    // "Load All" runs. "crate" lies in the same folder and is registered already, so the button
    // also meets a file it has loaded before.
    std::ofstream(File("extra"), std::ios::binary) << PbrFile("extra", "1.0", "0.0", "0.0", "0.0");
    ASSERT_TRUE(mHarness->Click("MaterialOutliner", "Load All"));
    EXPECT_NE(MaterialManager::GetInstance().GetMaterialIndex("extra"), -1);
    EXPECT_TRUE(mHarness->ItemRect("MaterialOutliner", "extra").has_value());
}

// A filtered row is not drawn, so it has no rectangle to find. The second text replaces "zzz",
// since Type selects the word first, and "cra" matches part of "crate"; the row's return shows
// that the filter is applied anew after each change.
TEST_F(MaterialTools, TheFilterHidesRowsThatDoNotMatch)
{
    Type("MaterialOutliner", "Filter##materialoutlinerfilter", "zzz");
    EXPECT_FALSE(mHarness->ItemRect("MaterialOutliner", "crate").has_value());
    Type("MaterialOutliner", "Filter##materialoutlinerfilter", "cra");
    EXPECT_TRUE(mHarness->ItemRect("MaterialOutliner", "crate").has_value());
}

TEST_F(MaterialTools, TextureFieldUpdateConvertsTheImageBesideItAndClearEmptiesOnlyTheField)
{
    const auto textures = mHarness->Root() / "Assets/GameAssets/Textures";
    std::filesystem::create_directories(textures);
    // A converted file left by an earlier run would let the check below pass without any
    // conversion.
    std::filesystem::remove(textures / "probe.texture");
    // Four RGBA pixels, two per row, so a row is 2 * 4 = 8 bytes, the stride given below. The last
    // pixel has three different colour values, which would reveal swapped channels. PNG is
    // lossless, so the bytes can be compared exactly at the end.
    const unsigned char rgba[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 9, 8, 7, 255};
    ASSERT_NE(stbi_write_png((textures / "probe.png").string().c_str(), 2, 2, 4, rgba, 8), 0);

    MaterialEditor::OpenWindow();
    mHarness->Turn();
    ASSERT_TRUE(mHarness->Click("Edit material", "Select Material"));
    ASSERT_TRUE(mHarness->ClickIndexed("##Combo_00", 4, "PBRTextureMaterial"));
    auto* material = dynamic_cast<TolvekEngine::PBRTextureMaterial*>(
        MaterialEditor::GetInstance().mMaterial.get());
    ASSERT_NE(material, nullptr);
    // Click is used here and not Type, because the field is empty and a path is more than one word
    // for a double click to select.
    ASSERT_TRUE(mHarness->Click("Edit material", "Albedo Texture Path##pbr_texture_albedo_path"));
    TolvekEngine::Platform::PushTextInput("Assets\\GameAssets\\Textures\\probe.png");
    mHarness->Turns(2);
    ASSERT_TRUE(mHarness->Click("Edit material", "Update##pbr_texture_albedo_path"));

    // The material must refer to the converted file next to the image, with the same name and the
    // new extension, and not to the PNG that was typed in.
    const std::string converted = "Assets\\GameAssets\\Textures\\probe.texture";
    EXPECT_EQ(material->mAlbedoName, converted);
    int width = 0, height = 0, channels = 0;
    std::vector<unsigned char> pixels;
    ASSERT_TRUE(TolvekEngine::AssetHelper::LoadTexture(converted, width, height, channels, pixels));
    EXPECT_EQ(width, 2);
    EXPECT_EQ(height, 2);
    ASSERT_EQ(channels, 4);
    EXPECT_EQ(pixels, std::vector<unsigned char>(std::begin(rgba), std::end(rgba)));
    // The material holds the texture weakly, so a reference that has not expired shows that the
    // texture was loaded and that an owner elsewhere keeps it alive.
    EXPECT_FALSE(material->mAlbedoTexture.expired());

    // "Clear" empties the field; the material keeps its texture until "Update".
    ASSERT_TRUE(mHarness->Click("Edit material", "Clear##pbr_texture_albedo_clear"));
    EXPECT_EQ(material->mAlbedoName, converted);
    // "Update" with an empty field is what actually takes the texture name from the material.
    ASSERT_TRUE(mHarness->Click("Edit material", "Update##pbr_texture_albedo_path"));
    EXPECT_EQ(material->mAlbedoName, "");
}

TEST_F(MaterialTools, TextureFieldBrowseConvertsTheChosenImageAndCancelChangesNothing)
{
    const auto textures = mHarness->Root() / "Assets/GameAssets/Textures";
    std::filesystem::create_directories(textures);
    std::filesystem::remove(textures / "browsed.texture");
    // One byte per pixel this time, so a row is 2 bytes. The comparison at the end expects exactly
    // these four bytes; an image widened to four channels would give 16 and fail.
    const unsigned char grey[4] = {10, 60, 110, 160};
    ASSERT_NE(stbi_write_png((textures / "browsed.png").string().c_str(), 2, 2, 1, grey, 2), 0);

    MaterialEditor::OpenWindow();
    mHarness->Turn();
    ASSERT_TRUE(mHarness->Click("Edit material", "Select Material"));
    ASSERT_TRUE(mHarness->ClickIndexed("##Combo_00", 7, "PBRAlbedoTextureMaterial"));
    auto* material = dynamic_cast<TolvekEngine::PBRAlbedoTextureMaterial*>(
        MaterialEditor::GetInstance().mMaterial.get());
    ASSERT_NE(material, nullptr);

    ASSERT_TRUE(mHarness->Click("Edit material", "Browse...##pbr_albedo_texture_browse"));
    // An empty file name makes the helper press "Cancel". This runs before the real choice, while
    // the name is still empty and no converted file exists, so any side effect of cancelling would
    // be visible.
    ChooseInDialog({}, "");
    EXPECT_EQ(material->mAlbedoTextureName, "");
    EXPECT_FALSE(std::filesystem::exists(textures / "browsed.texture"));

    ASSERT_TRUE(mHarness->Click("Edit material", "Browse...##pbr_albedo_texture_browse"));
    ChooseInDialog({"Assets", "GameAssets", "Textures"}, "browsed.png");
    // The stored path is relative to the root and written with backslashes, although the file was
    // picked by walking through the folders.
    EXPECT_EQ(material->mAlbedoTextureName, "Assets\\GameAssets\\Textures\\browsed.texture");
    int width = 0, height = 0, channels = 0;
    std::vector<unsigned char> pixels;
    ASSERT_TRUE(TolvekEngine::AssetHelper::LoadTexture(material->mAlbedoTextureName, width, height,
                                                       channels, pixels));
    // Browsing needs no "Update": the name is set, the image converted and the texture loaded as
    // soon as the file is chosen.
    EXPECT_EQ(pixels, std::vector<unsigned char>(std::begin(grey), std::end(grey)));
    EXPECT_FALSE(material->mAlbedoTexture.expired());
}

// The scene view's fixture with a cube of the "crate" PBR material (blue albedo) in view,
// drawn unlit so that its pixels are the albedo itself.
class MaterialInSceneView : public SceneViewTest
{
protected:
    void SetUp() override
    {
        SceneViewTest::SetUp();
        // A crate of an earlier test goes first: its removal deletes the file.
        auto& manager = MaterialManager::GetInstance();
        if (const int old = manager.GetMaterialIndex("crate"); old != -1)
            manager.RemoveMaterial(old);
        const auto folder = mHarness->Root() / "Assets/GameAssets/Materials";
        std::filesystem::create_directories(folder);
        std::ofstream(folder / "crate.material", std::ios::binary) << R"({"Material": "PBRMaterial",
 "Structure": {"id": "crate", "mAlbedo": {"x": 0.0, "y": 0.0, "z": 1.0}, "mMetallic": 0.0,
 "mRoughness": 0.5, "mAo": 1.0}})";
        ASSERT_TRUE(manager.LoadMaterial("Assets\\GameAssets\\Materials\\crate.material"));
        AddCube(kCube, "crate");
        // Gives the new cube frames in which to be drawn before a test reads pixels.
        mHarness->Turns(2);
    }
    void TearDown() override
    {
        // The editor is cleared before the material leaves the registry, so the singleton does not
        // carry it into the next test. The base TearDown comes last, after everything this fixture
        // added has been taken away.
        MaterialEditor::GetInstance().Reset();
        TolvekEditor::EditorManager::GetInstance().FindWindow("MaterialEditorWindow")->mOpen =
            false;
        auto& manager = MaterialManager::GetInstance();
        if (const int slot = manager.GetMaterialIndex("crate"); slot != -1)
            manager.RemoveMaterial(slot);
        TolvekEngine::ECSWorld::GetInstance().mRegistry.ClearEntities();
        SceneViewTest::TearDown();
    }

    // The rectangle of the item reached by the id path in the window, found through the
    // keyboard navigation as the harness finds labelled items; empty when it was not drawn.
    ImRect Locate(const char* windowName, std::initializer_list<const char*> path)
    {
        ImGuiWindow* window = ImGui::FindWindowByName(windowName);
        if (window == nullptr)
            return {};
        // ImGui builds a nested id by hashing each part with the id so far as the seed. For
        // {"Albedo", "##X"} that is the window's id, then "Albedo", then "##X", so the order of
        // the path matters and one label alone would not find the channel.
        ImGuiID id = window->ID;
        for (const char* part : path)
            id = ImHashStr(part, 0, id);
        ImGuiContext& g = *ImGui::GetCurrentContext();
        for (int attempt = 0; attempt < 2; ++attempt)
        {
            // Navigation is put on the wanted id and the stored rectangle is emptied, so a
            // rectangle present after the turn was recorded while that item was drawn and is not
            // left from another one. The second try repeats this with the window settled after the
            // first.
            ImGui::SetFocusID(id, window);
            g.NavLayer = ImGuiNavLayer_Main;
            window->NavRectRel[0] = ImRect();
            mHarness->Turn();
        }
        // An id that nothing drew is not alive and leaves the rectangle empty. The caller
        // recognises the empty result by its width of zero.
        if (g.NavId != id || !g.NavIdIsAlive || window->NavRectRel[0].GetWidth() <= 0.0f)
            return {};
        const ImRect rect = ImGui::WindowRectRelToAbs(window, window->NavRectRel[0]);
        // Takes navigation off the item again, so that the search leaves no selection behind.
        g.NavId = 0;
        return rect;
    }

    // One channel of the colour edit typed in: a double click makes it a text field with its
    // text selected, the value replaces it, Return ends the edit.
    void TypeChannel(const char* channel, const char* value)
    {
        const ImRect rect = Locate("Edit material", {"Albedo", channel});
        ASSERT_GT(rect.GetWidth(), 0.0f) << channel;
        auto& game = mHarness->Game();
        const int x = static_cast<int>(rect.GetCenter().x);
        const int y = static_cast<int>(rect.GetCenter().y);
        game.MouseMotion(x, y);
        mHarness->Turns(30);
        // Each press and each release has its own turn; two changes within one frame could not be
        // told apart as two clicks.
        for (int click = 0; click < 2; ++click)
        {
            game.MouseButton(TolvekEngine::Platform::VK::LButton, true, x, y);
            mHarness->Turn();
            game.MouseButton(TolvekEngine::Platform::VK::LButton, false, x, y);
            mHarness->Turn();
        }
        TolvekEngine::Platform::PushTextInput(value);
        mHarness->Turns(2);
        // Return has to follow the text, as it closes the text field and leaves the channel as an
        // ordinary drag field again for the next call.
        mHarness->TapKey(TolvekEngine::Platform::VK::Return);
        // The pointer leaves the editor's window for the scene to be read.
        game.MouseMotion(1275, 715);
        mHarness->Turn();
    }

    GamePixel CubePixel()
    {
        // The cube's centre is projected to window coordinates counted from the top, while the
        // pixels come as rows from the bottom up; PixelAt bridges the two. Each call runs one
        // turn, so the pixel shows the state after every edit made so far.
        const float2 at = ToScreen(kCube);
        return EditorHarness::PixelAt(mHarness->TurnAndReadPixels(), static_cast<int>(at.x),
                                      static_cast<int>(at.y));
    }

    // Used both to place the cube and to find its pixel, so the two cannot drift apart.
    static constexpr float3 kCube{0.0f, 0.0f, 5.0f};
};

TEST_F(MaterialInSceneView, AnAlbedoEditShowsInTheSceneViewAtOnce)
{
    auto& manager = MaterialManager::GetInstance();
    const auto file = mHarness->Root() / "Assets/GameAssets/Materials/crate.material";
    const auto saved = ReadAll(file);
    EXPECT_TRUE(PixelNear(CubePixel(), 0, 0, 255));

    // The editor gets the registered object, the one the cube is drawn with. A copy would take the
    // edits without changing the picture.
    MaterialEditor::GetInstance().SelectMaterial(
        manager.GetMaterial(manager.GetMaterialIndex("crate")));
    MaterialEditor::OpenWindow();
    mHarness->Turn();
    // Beside the scene view, so that the cube stays in sight.
    SetWindowRect("Edit material", 992.0f, 20.0f, 286.0f, 480.0f);
    mHarness->Turns(2);

    // Each channel shows in the next frame, before any "Update" and without writing the file.
    TypeChannel("##X", "255");
    EXPECT_TRUE(PixelNear(CubePixel(), 255, 0, 255));
    TypeChannel("##Z", "0");
    EXPECT_TRUE(PixelNear(CubePixel(), 255, 0, 0));
    EXPECT_EQ(ReadAll(file), saved);
}

} // namespace
