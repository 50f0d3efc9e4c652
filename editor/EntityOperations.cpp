// The editor's whole-entity operations on the ECSEditorHandler: creation, deletion and the
// queued re-parenting of the world outliner.

#include "editor/CameraControl.h"
#include "engine/core/Logger.h"
#include "engine/core/components/EntityNameComponent.h"
#include "engine/core/components/PickingComponent.h"
#include "engine/core/components/SelectedEntityComponent.h"
#include "engine/core/components/Transform.h"
#include "engine/core/ecs/ECSEditorHandler.h"
#include "engine/core/ecs/ECSWorld.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace TolvekEditor
{
namespace
{

TolvekEngine::EntityRegistry& Registry()
{
    return TolvekEngine::ECSWorld::GetInstance().mRegistry;
}

// Moves child's subtree (child and the descendants that follow it) to directly after parent,
// child first and the descendants in their former order.
void MoveSubtreeAfter(ECSEditorHandler& handler, int parent, int child)
{
    std::vector<int> order(handler.mEntities.View());
    const auto childAt = std::find(order.begin(), order.end(), child);
    if (childAt == order.end() || std::find(order.begin(), order.end(), parent) == order.end())
        return;
    std::vector<int> moving{child};
    std::vector<int> staying(order.begin(), childAt);
    for (auto it = childAt + 1; it != order.end(); ++it)
    {
        if (handler.IsDescendant(*it, child))
            moving.push_back(*it);
        else
            staying.push_back(*it);
    }
    const auto parentAt = std::find(staying.begin(), staying.end(), parent);
    staying.insert(parentAt + 1, moving.begin(), moving.end());
    std::copy(staying.begin(), staying.end(), handler.mEntities.begin());
}

bool DirectlyAfter(const std::vector<int>& order, int first, int second)
{
    const auto at = std::find(order.begin(), order.end(), first);
    return at != order.end() && at + 1 != order.end() && *(at + 1) == second;
}

void Reparent(ECSEditorHandler& handler, int parent, int child)
{
    TolvekEngine::EntityRegistry& registry = Registry();
    if (!registry.IsAlive(parent) || !registry.IsAlive(child) || parent == child)
        return;
    const int oldParent = registry.GetEntityRecord(child).mParent;
    // Linking under the present parent would leave the link as it is while the queued
    // detach below still undid it at the end of the frame.
    if (oldParent == parent)
        return;
    if (handler.IsDescendant(parent, child))
    {
        // The new parent lies in the subtree: the children go first, so that no cycle forms.
        const std::vector<int> children(registry.GetEntityRecord(child).mChildren.begin(),
                                        registry.GetEntityRecord(child).mChildren.end());
        for (int grandchild : children)
            registry.RemoveChild(child, grandchild);
    }
    if (oldParent >= 0)
        registry.mPendingUnparent.emplace_back(oldParent, child);
    registry.SetParent(parent, child);
    if (handler.mEntities.size() >= 2 && !DirectlyAfter(handler.mEntities.View(), parent, child))
        MoveSubtreeAfter(handler, parent, child);
}

} // namespace

int ECSEditorHandler::CreateEntity()
{
    TolvekEngine::EntityRegistry& registry = Registry();
    const int entity = registry.CreateEntity();
    if (entity == -1)
        return -1;
    TV_ENGINE_LOG()->info("Entity {0} created", entity);
    registry.AddComponent<EntityNameComponent>(entity);
    registry.AddComponent<Transform>(entity);
    registry.AddComponent<PickingComponent>(entity);
    registry.GetComponent<EntityNameComponent>(entity).mName = "Entity_" + std::to_string(entity);

    Transform& transform = registry.GetComponent<Transform>(entity);
    transform.mPosition = CameraControl::GetInstance().GetPointInFront();
    transform.mDirty = true;
    registry.GetComponent<PickingComponent>(entity).Create(transform, float3{0.5f, 0.5f, 0.5f});
    return entity;
}

void ECSEditorHandler::DeleteSelected()
{
    TolvekEngine::EntityRegistry& registry = Registry();
    if (const auto list = registry.GetComponentList<SelectedEntityComponent>())
    {
        // A copy: the marker's removal is deferred, but the walk must not depend on that.
        const std::vector<int> selected(list->mDense.begin(), list->mDense.begin() + list->mCount);
        for (int entity : selected)
        {
            if (!registry.IsAlive(entity) || mPendingDelete.count(entity) != 0)
                continue;
            mPendingDelete.insert(entity);
            list->RemoveDeferred(entity);
        }
    }
    mLastSelected = -1;
}

bool ECSEditorHandler::IsDescendant(int entity, int ancestor) const
{
    const TolvekEngine::EntityRegistry& registry = Registry();
    if (!registry.IsAlive(entity) || !registry.IsAlive(ancestor))
        return false;
    // Bounded: a broken link chain must not hang the editor.
    int up = registry.GetEntityRecord(entity).mParent;
    for (int steps = 0; up >= 0 && steps < TolvekEngine::kMaxEntities; ++steps)
    {
        if (up == ancestor)
            return true;
        up = registry.GetEntityRecord(up).mParent;
    }
    return false;
}

void ECSEditorHandler::ApplyPendingChanges()
{
    TolvekEngine::EntityRegistry& registry = Registry();

    // Ascending new-parent order, so that several drops of one frame always land the same way.
    std::vector<std::pair<int, int>> links(mPendingReparent.begin(), mPendingReparent.end());
    std::sort(links.begin(), links.end());
    for (const auto& [parent, child] : links)
        Reparent(*this, parent, child);

    for (const auto& [parent, child] : mPendingUnparent)
    {
        if (parent < registry.mNextId)
            registry.mPendingUnparent.emplace_back(parent, child);
    }

    std::vector<int> doomed(mPendingDelete.begin(), mPendingDelete.end());
    std::sort(doomed.begin(), doomed.end());
    for (int entity : doomed)
    {
        // An entity whose ancestor goes too is destroyed with it.
        bool withAncestor = false;
        int up = registry.GetEntityRecord(entity).mParent;
        for (int steps = 0; up >= 0 && steps < TolvekEngine::kMaxEntities && !withAncestor; ++steps)
        {
            withAncestor = mPendingDelete.count(up) != 0;
            up = registry.GetEntityRecord(up).mParent;
        }
        if (!withAncestor)
            registry.DestroyEntityDeferred(entity);
    }

    mPendingReparent.clear();
    mPendingUnparent.clear();
    mPendingDelete.clear();
}

} // namespace TolvekEditor
