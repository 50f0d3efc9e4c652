/*
 * Clicks one shader's recompile button in the outliner and checks that this program alone was
 * replaced and logged. The window is found through the editor manager, opened for each test and
 * closed afterwards.
 */
#include "tests/editor/support/EditorHarness.h"

#include "editor/EditorManager.h"
#include "engine/graphics/RenderEngine.h"

#include <string>

using namespace TolvekTest;

namespace
{

class ShaderTools : public EditorTest
{
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        Window().mOpen = true;
        mHarness->Turn();
    }
    void TearDown() override
    {
        Window().mOpen = false;
        EditorTest::TearDown();
    }
    TolvekEditor::BaseWindow& Window()
    {
        return *TolvekEditor::EditorManager::GetInstance().FindWindow("ShaderOutliner");
    }
};

TEST_F(ShaderTools, RecompileRebuildsThatProgramAloneAndLogsItOnce)
{
    auto& shaders = TolvekEngine::RenderEngine::GetInstance().mShaders;
    // With a single shader the loop over the others would check nothing.
    ASSERT_GE(shaders.size(), 2u);
    const std::string name = shaders[0].mName;
    std::vector<unsigned> before;
    for (const auto& shader : shaders)
        before.push_back(shader.mProgram);
    ASSERT_TRUE(mHarness->Click("ShaderOutliner", "Recompile##" + name));
    EXPECT_EQ(ConsoleCount(2, name + " has been reloaded."), 1);
    // Without the name the text matches a reload of whichever shader, so a count of 1 rules out a
    // second one.
    EXPECT_EQ(ConsoleCount(2, " has been reloaded."), 1);
    EXPECT_NE(shaders[0].mProgram, before[0]);
    for (std::size_t i = 1; i < shaders.size(); ++i)
        EXPECT_EQ(shaders[i].mProgram, before[i]) << shaders[i].mName;
}

} // namespace
