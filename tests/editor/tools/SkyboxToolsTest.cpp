/*
 * Drives the skybox windows with simulated clicks and typed text, then checks the result in the
 * engine's skybox list, its current index and the files on disk. The fixture first clears what
 * earlier tests left under the "t_" prefix, writes fresh face images and opens both windows. The
 * tests then go through adding a sky from six converted faces, refusing incomplete or repeated
 * input, and loading a folder. Engine and folder are shared between tests, so each one depends on
 * the cleanup in SetUp.
 */
#include "tests/editor/support/EditorHarness.h"

#include "editor/EditorManager.h"
#include "editor/tools/SkyboxTools.h"
#include "engine/graphics/RenderEngine.h"
#include "platform/EventInjection.h"
#include "platform/KeyCodes.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

using namespace TolvekTest;
using TolvekEngine::RenderEngine;

namespace
{

// The order matters: FillFaces and the checks on mFaces use the same index for these names, the
// field labels and the buttons.
constexpr const char* kFaces[6] = {"right", "left", "top", "bottom", "front", "back"};

// Binary mode keeps line endings untouched, so two results can be compared byte for byte. A file
// that can't be opened gives an empty string.
std::string ReadAll(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

class SkyboxTools : public EditorTest
{
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        auto& skyboxes = RenderEngine::GetInstance().mSkyboxes;
        // The loop header has no increment because erase already returns the next element. Destroy
        // runs before the erase, while the entry still exists.
        for (auto it = skyboxes.begin(); it != skyboxes.end();)
            it = it->mId.rfind("t_", 0) == 0 ? (it->Destroy(), skyboxes.erase(it)) : it + 1;
        // The current sky is an index into the list, so it is reset once the erasures have shifted
        // the entries.
        RenderEngine::GetInstance().ResetCurrentSkybox();
        std::filesystem::create_directories(Folder());
        for (const char* face : kFaces)
        {
            // Two by two pixels of three bytes make 12 bytes, and the last argument of the write,
            // 6, is one row of 2 * 3 bytes.
            const unsigned char blue[12] = {0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 255};
            // With the old texture gone, a later exists check proves that this run converted the
            // image.
            std::filesystem::remove(Folder() / (std::string("t_") + face + ".texture"));
            ASSERT_NE(
                stbi_write_png((Folder() / (std::string("t_") + face + ".png")).string().c_str(), 2,
                               2, 3, blue, 6),
                0);
        }
        std::filesystem::remove(Folder() / "t_sky.skybox");
        Window("SkyboxOutliner").mOpen = true;
        Window("SkyboxEditor").mOpen = true;
        mHarness->Turn();
    }
    // Skies and files made by a test stay behind here; the next SetUp removes them.
    void TearDown() override
    {
        Window("SkyboxOutliner").mOpen = false;
        Window("SkyboxEditor").mOpen = false;
        RenderEngine::GetInstance().ResetCurrentSkybox();
        EditorTest::TearDown();
    }
    std::filesystem::path Folder() { return mHarness->Root() / "Assets/GameAssets/Skybox"; }
    TolvekEditor::BaseWindow& Window(const char* key)
    {
        return *TolvekEditor::EditorManager::GetInstance().FindWindow(key);
    }
    // The click gives the field the focus before the text is queued, and the turns let the window
    // take it in. A failed ASSERT leaves this helper, not the calling test.
    void TypeInto(const std::string& field, const std::string& text)
    {
        ASSERT_TRUE(mHarness->Click("SkyboxEditor", field)) << field;
        TolvekEngine::Platform::PushTextInput(text);
        mHarness->Turns(2);
    }
    // Each face's image typed into its field and converted with its "Update".
    void FillFaces()
    {
        // The part after "##" belongs to the ImGui id but isn't displayed, so it tells the six
        // "Update" buttons apart. The top face's suffix differs from the others.
        const char* updates[6] = {"Update##right_skybox_path", "Update##left_skybox_path",
                                  "Update##top_skybox_update", "Update##bottom_skybox_path",
                                  "Update##front_skybox_path", "Update##back_skybox_path"};
        const char* labels[6] = {"Right##right_skybox", "Left##left_skybox",
                                 "Top##top_skybox",     "Bottom##bottom_skybox",
                                 "Front##front_skybox", "Back##back_skybox"};
        for (int i = 0; i < 6; ++i)
        {
            TypeInto(labels[i], std::string("Assets\\GameAssets\\Skybox\\t_") + kFaces[i] + ".png");
            ASSERT_TRUE(mHarness->Click("SkyboxEditor", updates[i]));
        }
    }
    // Returns -1 for an unknown id, the same value mCurrentSkybox has when no sky is selected.
    // Check for -1 before comparing the two.
    int Find(const std::string& id)
    {
        const auto& skyboxes = RenderEngine::GetInstance().mSkyboxes;
        for (int i = 0; i < static_cast<int>(skyboxes.size()); ++i)
            if (skyboxes[i].mId == id)
                return i;
        return -1;
    }
};

TEST_F(SkyboxTools, AddConvertsTheFacesWritesTheFileAndLoadsTheSkyOnce)
{
    TypeInto("Name##skybox_name", "t_sky");
    FillFaces();
    auto* editor = dynamic_cast<TolvekEditor::SkyboxEditor*>(&Window("SkyboxEditor"));
    ASSERT_NE(editor, nullptr);
    for (int i = 0; i < 6; ++i)
    {
        // The conversion also changes the field: the typed .png path becomes the .texture path.
        EXPECT_EQ(editor->mFaces[i],
                  std::string("Assets\\GameAssets\\Skybox\\t_") + kFaces[i] + ".texture");
        EXPECT_TRUE(
            std::filesystem::exists(Folder() / (std::string("t_") + kFaces[i] + ".texture")));
    }
    ASSERT_TRUE(mHarness->Click("SkyboxEditor", "Add"));
    const auto file = Folder() / "t_sky.skybox";
    ASSERT_TRUE(std::filesystem::exists(file));
    const int index = Find("t_sky");
    ASSERT_NE(index, -1);
    EXPECT_TRUE(RenderEngine::GetInstance().mSkyboxes[index].IsComplete());
    // Adding loads the sky without selecting it.
    EXPECT_EQ(RenderEngine::GetInstance().mCurrentSkybox, -1);
    EXPECT_TRUE(editor->mName.empty());

    // The same id again is refused before anything is written.
    const auto bytes = ReadAll(file);
    const auto count = RenderEngine::GetInstance().mSkyboxes.size();
    // The successful Add emptied the name, so it is set again directly; the faces are left as they
    // are.
    editor->mName = "t_sky";
    ASSERT_TRUE(mHarness->Click("SkyboxEditor", "Add"));
    EXPECT_EQ(ReadAll(file), bytes);
    EXPECT_EQ(RenderEngine::GetInstance().mSkyboxes.size(), count);

    // "Select" makes it the sky; "Clear" leaves the clear colour.
    ImGuiWindow* outliner = ImGui::FindWindowByName("SkyboxOutliner");
    ASSERT_TRUE(mHarness->Click("SkyboxOutliner", "Filter##skyboxFilters"));
    TolvekEngine::Platform::PushTextInput("t_");
    mHarness->Turns(2);
    const auto row = mHarness->ItemRect("SkyboxOutliner", "t_sky");
    ASSERT_TRUE(row.has_value());
    const int x = static_cast<int>(row->GetCenter().x), y = static_cast<int>(row->GetCenter().y);
    // The pointer moves a turn before the press, and press and release fall in separate turns, so
    // the window sees each step.
    mHarness->Game().MouseMotion(x, y);
    mHarness->Turn();
    mHarness->Game().MouseButton(TolvekEngine::Platform::VK::RButton, true, x, y);
    mHarness->Turn();
    mHarness->Game().MouseButton(TolvekEngine::Platform::VK::RButton, false, x, y);
    mHarness->Turn();
    char popup[32];
    // ImGui names a popup's window after its id, here the hash of the popup's string seeded with
    // the outliner's id. The name has to be rebuilt to click inside it.
    ImFormatString(popup, sizeof(popup), "##Popup_%08x",
                   ImHashStr("skybox_action_t_sky", 0, outliner->ID));
    ASSERT_TRUE(mHarness->Click(popup, "Select##skybox_select"));
    EXPECT_EQ(RenderEngine::GetInstance().mCurrentSkybox, Find("t_sky"));
    ASSERT_TRUE(mHarness->Click("SkyboxOutliner", "Clear"));
    EXPECT_EQ(RenderEngine::GetInstance().mCurrentSkybox, -1);
}

TEST_F(SkyboxTools, FacesThatAreNoTexturesAndAnUnknownIdWriteNothing)
{
    TypeInto("Name##skybox_name", "t_sky");
    ASSERT_TRUE(mHarness->Click("SkyboxEditor", "Add"));
    EXPECT_FALSE(std::filesystem::exists(Folder() / "t_sky.skybox"));
    EXPECT_EQ(Find("t_sky"), -1);
    // This is the plain "Update" of the whole sky, not a face's button, and no sky called t_sky
    // has been loaded.
    ASSERT_TRUE(mHarness->Click("SkyboxEditor", "Update"));
    EXPECT_FALSE(std::filesystem::exists(Folder() / "t_sky.skybox"));
}

TEST_F(SkyboxTools, LoadAllLoadsTheFolderWithoutMakingItCurrent)
{
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // click. The doubled backslashes are JSON escapes for single ones.
    std::ofstream(Folder() / "t_sky.skybox") << R"({"Structure": {"id": "t_sky",
        "right": "Assets\\GameAssets\\Skybox\\t_right.texture", "left": "", "top": "",
        "bottom": "", "front": "", "back": ""}})";
    Window("SkyboxEditor").mOpen = false;
    mHarness->Turn();
    ASSERT_TRUE(mHarness->Click("SkyboxOutliner", "Load All"));
    // The check asks for the id and not for IsComplete, as five faces are empty and SetUp removed
    // the texture of the sixth.
    EXPECT_NE(Find("t_sky"), -1);
    EXPECT_EQ(RenderEngine::GetInstance().mCurrentSkybox, -1);
}

} // namespace
