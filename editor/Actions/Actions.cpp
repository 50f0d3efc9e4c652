/*
 * Turns the first change of an edit gesture into an undo record. RecordEdit fills an event and
 * publishes it through the world, and the subscribed handler appends its record to the history's
 * undo list. Both handlers check the history's mode, so a record is either filed or moved, never
 * both at once.
 */
#include "editor/Actions/Actions.h"

#include "editor/Actions/ActionEvents.h"
#include "editor/Actions/ActionHistory.h"
#include "engine/core/ecs/ECSEditorHandler.h"
#include "engine/core/ecs/ECSWorld.h"

#include <algorithm>

namespace TolvekEditor
{

ActionHistory& ActionHistory::GetInstance()
{
    static ActionHistory history;
    return history;
}

ActionHistory::ActionHistory()
{
    auto& world = TolvekEngine::ECSWorld::GetInstance();
    world.Subscribe(&AddActionEvent::Handle);
    world.Subscribe(&UndoActionEvent::Handle);
}

void AddActionEvent::Handle()
{
    if (ActionHistory::GetInstance().mMode != ActionHistory::kRecording || mUndo == nullptr)
        return;
    mUndo->push_back(mRecord);
}

void UndoActionEvent::Handle()
{
    if (mUndo == nullptr || mRedo == nullptr || mUndo->empty())
        return;
    if (ActionHistory::GetInstance().mMode != ActionHistory::kUndoing)
        return;
    // The copy comes before pop_back, which destroys the element that back() refers to.
    mRedo->push_back(mUndo->back());
    mUndo->pop_back();
}

void Actions::RecordEdit(int entity)
{
    if (mEditing)
        return;
    const std::vector<int>& order = ECSEditorHandler::GetInstance().mEntities.View();
    const auto at = std::find(order.begin(), order.end(), entity);
    AddActionEvent event;
    // This call also creates the history on first use, which subscribes the handler that Publish
    // needs.
    event.mUndo = &ActionHistory::GetInstance().mUndo;
    event.mRecord.mEntity = entity;
    event.mRecord.mListPosition = at == order.end() ? -1 : static_cast<int>(at - order.begin());
    TolvekEngine::ECSWorld::GetInstance().Publish(event);
    mEditing = true;
}

} // namespace TolvekEditor
