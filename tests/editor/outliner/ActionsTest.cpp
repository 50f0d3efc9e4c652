/*
 * Checks how edits become undo records and how the add and undo events treat the two history
 * lists. The history, the Actions object and the world are singletons shared by all tests in the
 * process, so the fixture resets them around each test. Two tests call RecordEdit directly; the
 * third sets the mode by hand and publishes events, walking one pair of lists through a table
 * whose rows each start from what the row before left.
 */
#include "editor/Actions/Actions.h"
#include "editor/Actions/ActionEvents.h"
#include "editor/Actions/ActionHistory.h"
#include "engine/core/ecs/ECSEditorHandler.h"
#include "engine/core/ecs/ECSWorld.h"
#include "tests/support/EngineState.h"

#include <gtest/gtest.h>
#include <vector>

using TolvekEditor::ActionHistory;
using TolvekEditor::ActionRecord;
using TolvekEditor::Actions;
using TolvekEditor::AddActionEvent;
using TolvekEditor::UndoActionEvent;
using TolvekEngine::ECSWorld;

namespace
{

class ActionsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        TolvekTest::RegisterTypesOnce();
        ECSWorld::GetInstance().mRegistry.ClearEntities();
        History().mUndo.clear();
        History().mRedo.clear();
        History().mMode = ActionHistory::kRecording;
        Actions::GetInstance().mEditing = false;
    }
    void TearDown() override
    {
        // Puts the singletons back to their starting state, so that records, the mode or an open
        // gesture do not reach a later test.
        SetUp();
        ECSWorld::GetInstance().mRegistry.ClearEntities();
    }

    static ActionHistory& History() { return ActionHistory::GetInstance(); }
};

TEST_F(ActionsTest, OneRecordPerGesture)
{
    auto& registry = ECSWorld::GetInstance().mRegistry;
    registry.CreateEntity();
    registry.CreateEntity();
    const int edited = registry.CreateEntity();

    Actions::GetInstance().RecordEdit(edited);
    // The first call leaves mEditing set, so this one counts as the same gesture and adds no
    // record.
    Actions::GetInstance().RecordEdit(edited);
    EXPECT_TRUE(Actions::GetInstance().mEditing);
    ASSERT_EQ(History().mUndo.size(), 1u);
    // The position is 2 because two entities were created before this one in a registry that SetUp
    // had emptied.
    EXPECT_EQ(History().mUndo[0], (ActionRecord{edited, 2, ActionRecord::kComponentEdit, ""}));

    // The gesture ended: the next edit is a new record.
    Actions::GetInstance().mEditing = false;
    Actions::GetInstance().RecordEdit(edited);
    EXPECT_EQ(History().mUndo.size(), 2u);
    EXPECT_TRUE(History().mRedo.empty());
    EXPECT_EQ(History().mMode, 0);
}

TEST_F(ActionsTest, AnUnlistedEntityIsRecordedWithoutAPosition)
{
    // No entity exists after SetUp, so 42 is in no list; the edit is still recorded.
    Actions::GetInstance().RecordEdit(42);
    ASSERT_EQ(History().mUndo.size(), 1u);
    EXPECT_EQ(History().mUndo[0].mEntity, 42);
    EXPECT_EQ(History().mUndo[0].mListPosition, -1);
}

TEST_F(ActionsTest, EventsFollowTheHistoryMode)
{
    const ActionRecord record{7, 0, ActionRecord::kComponentEdit, ""};
    struct Step
    {
        const char* mName;
        int mMode;
        bool mUndo; // publish an UndoActionEvent, else an AddActionEvent
        size_t mUndoAfter;
        size_t mRedoAfter;
    };
    // Row order matters: the add in the second row gives sizes 1 and 0, the next two rows keep
    // them, and the fifth moves the record, giving 0 and 1.
    const Step steps[] = {
        {"undo of an empty list", 1, true, 0, 0},
        {"add while recording", 0, false, 1, 0},
        {"add while undoing is dropped", 1, false, 1, 0},
        {"undo while recording does nothing", 0, true, 1, 0},
        {"undo while undoing moves the record", 1, true, 0, 1},
        {"an unknown mode does nothing", 5, true, 0, 1},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.mName);
        History().mMode = step.mMode;
        if (step.mUndo)
            ECSWorld::GetInstance().Publish(UndoActionEvent{&History().mUndo, &History().mRedo});
        else
            ECSWorld::GetInstance().Publish(AddActionEvent{&History().mUndo, record});
        EXPECT_EQ(History().mUndo.size(), step.mUndoAfter);
        EXPECT_EQ(History().mRedo.size(), step.mRedoAfter);
    }
    ASSERT_EQ(History().mRedo.size(), 1u);
    EXPECT_EQ(History().mRedo[0], record);
}

} // namespace
