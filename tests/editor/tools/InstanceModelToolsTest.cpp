/*
 * Tests the adding and updating of instance models by clicking and typing in the editor's own
 * windows, then reading the result from ModelManager and the engine log. The fixture removes
 * models left by earlier tests, puts a box.obj into the harness root and opens the form through
 * the outliner's "Add Model", so a test starts with an open, cleared form. The form and the
 * manager are singletons shared by the tests of the process, which is why test models carry the
 * prefix "t_" that SetUp looks for.
 */
#include "tests/editor/support/EditorHarness.h"

#include "editor/EditorManager.h"
#include "editor/tools/InstanceModelEditor.h"
#include "engine/graphics/MaterialManager.h"
#include "engine/graphics/assets/ModelManager.h"
#include "platform/EventInjection.h"

#include <filesystem>

using namespace TolvekTest;
using TolvekEditor::InstanceModelEditor;
using TolvekEngine::ModelManager;

namespace
{

class InstanceModelTools : public EditorTest
{
protected:
    void SetUp() override
    {
        // The base SetUp has to run first: mHarness starts out null and is used further down.
        EditorTest::SetUp();
        auto& manager = ModelManager::GetInstance();
        for (int slot = 0; slot < ModelManager::kSlotCount; ++slot)
            if (const auto* model = manager.GetInstanceModel(slot);
                model != nullptr && model->mId.rfind("t_", 0) == 0)
                manager.RemoveInstanceModel(slot);
        std::filesystem::copy_file("/usr/share/assimp/models/OBJ/box.obj",
                                   mHarness->Root() / "box.obj",
                                   std::filesystem::copy_options::overwrite_existing);
        InstanceModelEditor::GetInstance().Clear();
        Window("InstanceModelOutliner").mOpen = true;
        mHarness->Turn();
        ASSERT_TRUE(mHarness->Click("InstanceModelOutliner", "Add Model"));
        mHarness->Turn();
        ASSERT_TRUE(Window("InstanceModelEditorWindow").mOpen);
    }
    void TearDown() override
    {
        Window("InstanceModelOutliner").mOpen = false;
        Window("InstanceModelEditorWindow").mOpen = false;
        EditorTest::TearDown();
    }
    TolvekEditor::BaseWindow& Window(const char* key)
    {
        // Windows are registered under a key that differs from the title they are drawn with:
        // "InstanceModelEditorWindow" here is "Add/Edit instance model" for Click. The result is
        // dereferenced at once, so the key must exist.
        return *TolvekEditor::EditorManager::GetInstance().FindWindow(key);
    }
    void TypeInto(const std::string& field, const std::string& text)
    {
        // The click gives the field the focus that the pushed text needs. A failed ASSERT leaves
        // only this helper, not the calling test.
        ASSERT_TRUE(mHarness->Click("Add/Edit instance model", field)) << field;
        TolvekEngine::Platform::PushTextInput(text);
        mHarness->Turns(2);
    }
    std::string DefaultMaterial()
    {
        // Entry 0 of the index table leads to the default material, so its id need not be spelled
        // out here.
        auto& materials = TolvekEngine::MaterialManager::GetInstance();
        return materials.mMaterials[materials.mIndexTable[0]]->mId;
    }
};

TEST_F(InstanceModelTools, AddWithAKnownMaterialRegistersAndClears)
{
    TypeInto("Name##instance_model_editor_name", "t_inst");
    TypeInto("Path##instance_model_editor_path", "box.obj");
    TypeInto("Material##instance_model_editor_path", DefaultMaterial());
    ASSERT_TRUE(mHarness->Click("Add/Edit instance model", "Add"));
    const int slot = ModelManager::GetInstance().GetInstanceModelIndex("t_inst");
    ASSERT_NE(slot, -1);
    EXPECT_FALSE(ModelManager::GetInstance().GetInstanceModel(slot)->mRenderers.empty());
    EXPECT_EQ(ConsoleCount(2, "Model added successfully"), 1);
    EXPECT_EQ(InstanceModelEditor::GetInstance().mName, "");
}

TEST_F(InstanceModelTools, AnUnknownMaterialOrSourceIsRefusedOnAddAndUpdate)
{
    TypeInto("Name##instance_model_editor_name", "t_bad");
    TypeInto("Path##instance_model_editor_path", "box.obj");
    TypeInto("Material##instance_model_editor_path", "nosuchmaterial");
    ASSERT_TRUE(mHarness->Click("Add/Edit instance model", "Add"));
    EXPECT_EQ(ConsoleCount(2, "ModelEditor::AddModel (FAIL TO LOAD MODEL)"), 1);
    EXPECT_EQ(ModelManager::GetInstance().GetInstanceModelIndex("t_bad"), -1);

    // Without a selection first, then with one and the unknown material.
    ASSERT_TRUE(mHarness->Click("Add/Edit instance model", "Update"));
    EXPECT_EQ(ConsoleCount(2, "ModelEditor::UpdateModel (No model selected)"), 1);
    // The selection is set directly instead of through the outliner. The refused "Add" must have
    // left "nosuchmaterial" in the form, since the next "Update" is expected to fail on that name.
    InstanceModelEditor::GetInstance().mModelIndex =
        ModelManager::GetInstance().GetInstanceModelIndex("cube_instance_default");
    ASSERT_NE(InstanceModelEditor::GetInstance().mModelIndex, -1);
    ASSERT_TRUE(mHarness->Click("Add/Edit instance model", "Update"));
    EXPECT_EQ(ConsoleCount(2, "ModelEditor::UpdateModel (Invalid material name)"), 1);
}

// Here the material is valid and only the path is wrong, so the failure comes from the source
// alone.
TEST_F(InstanceModelTools, ASourceThatCannotBeImportedRegistersNothing)
{
    TypeInto("Name##instance_model_editor_name", "t_missing");
    TypeInto("Path##instance_model_editor_path", "missing.obj");
    TypeInto("Material##instance_model_editor_path", DefaultMaterial());
    ASSERT_TRUE(mHarness->Click("Add/Edit instance model", "Add"));
    EXPECT_EQ(ConsoleCount(2, "ModelEditor::AddModel (FAIL TO LOAD MODEL)"), 1);
    EXPECT_EQ(ModelManager::GetInstance().GetInstanceModelIndex("t_missing"), -1);
}

} // namespace
