/*
 * Draws the entities as a tree and turns clicks, drags and menu choices into actions on them.
 * Update takes the handler's flat entity order and calls DrawNode for the roots; DrawNode recurses
 * into the children and returns the position where its subtree ends. This relies on an entity's
 * descendants following it directly in that order. Changes of parent are queued in the handler and
 * applied at the end of Update, while a deletion from the menu acts at once and ends the walk
 * through mListChanged.
 */
#include "editor/outliner/WorldOutliner.h"

#include "editor/ArchetypeHandler.h"
#include "editor/CameraControl.h"
#include "editor/EditorOperations.h"
#include "editor/GizmoManager.h"
#include "engine/core/InputSystem.h"
#include "engine/core/Logger.h"
#include "engine/core/TimeSystem.h"
#include "engine/core/components/EntityNameComponent.h"
#include "engine/core/components/ParticleComponent.h"
#include "engine/core/components/SelectedEntityComponent.h"
#include "engine/core/components/Transform.h"
#include "engine/core/ecs/ECSEditorHandler.h"
#include "engine/core/ecs/ECSWorld.h"
#include "engine/graphics/Camera.h"
#include "engine/meta/ArchetypeManager.h"
#include "platform/KeyCodes.h"
#include "platform/Window.h"

#include <imgui_internal.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace TolvekEditor
{
namespace
{

// The cut label, and not the full name, is what the filter tests and what the prefab file names
// are made from.
constexpr std::size_t kLabelLength = 32;
constexpr float kChildIndent = 0.05f;

TolvekEngine::EntityRegistry& Registry()
{
    return TolvekEngine::ECSWorld::GetInstance().mRegistry;
}

// Frames per second of a frame time in nanoseconds.
double PerSecond(const std::unordered_map<int, int64_t>& timings, int key)
{
    const auto it = timings.find(key);
    // A frame of 16000000 nanoseconds gives 62.5. A missing, zero or negative time gives 0 and
    // avoids the division.
    return it == timings.end() || it->second <= 0 ? 0.0 : 1.0e9 / static_cast<double>(it->second);
}

// The entity id of a "TREENODE" payload, or -1 when it is no plain decimal number.
int PayloadEntity(const ImGuiPayload& payload)
{
    const char* text = static_cast<const char*>(payload.Data);
    std::size_t length = payload.DataSize > 0 ? static_cast<std::size_t>(payload.DataSize) : 0;
    // The sender includes the terminator, so trailing zeros are dropped before parsing. What
    // remains must be a number to its last character: "42" gives 42, while "42x" and empty text
    // give -1.
    while (length > 0 && text[length - 1] == '\0')
        --length;
    int entity = -1;
    const auto [end, error] = std::from_chars(text, text + length, entity);
    return error == std::errc() && end == text + length ? entity : -1;
}

// The prefab file name the context menu saves a node's tree under.
std::string PrefabName(const char* label)
{
    // "Old Tree" becomes "Old_Tree.prefab". Saving and removing both use this name, so they meet
    // on the same file only while the label stays the same.
    std::string name(label);
    std::replace(name.begin(), name.end(), ' ', '_');
    return name + ".prefab";
}

} // namespace

WorldOutliner::WorldOutliner(std::string title, int flags, bool open)
    : BaseWindow(std::move(title), flags, open)
{
}

void WorldOutliner::Update()
{
    const ImVec2 size = ImGui::GetWindowSize();
    const ImVec2 position = ImGui::GetWindowPos();
    mSize[0] = size.x;
    mSize[1] = size.y;
    mPosition[0] = position.x;
    mPosition[1] = position.y;

    ECSEditorHandler& handler = ECSEditorHandler::GetInstance();
    if (ImGui::IsWindowFocused(ImGuiFocusedFlags_RootAndChildWindows) &&
        TolvekEngine::InputSystem::GetInstance().IsKeyPressed(TolvekEngine::Platform::VK::Delete))
        handler.DeleteSelected();

    if (ImGui::Button("Add Entity##addWorldEntity"))
        handler.CreateEntity();
    ImGui::SameLine();
    ImGui::Text("Total: %d entities", static_cast<int>(handler.mEntities.size()));
    const auto& timings = TolvekEngine::TimeSystem::GetInstance().mTimings;
    ImGui::Text("FPS: %.2f \t TFPS: %.2f", PerSecond(timings, 0), PerSecond(timings, 1));
    ImGui::Separator();
    mFilter.Draw("Filter##WorldOutliner");

    ImGui::BeginChild("WorldChild");
    // Taken after the Delete key and the Add button have been handled, so the positions used below
    // match the list they left.
    mOrder = handler.mEntities.View();
    TolvekEngine::EntityRegistry& registry = Registry();
    const int count = static_cast<int>(mOrder.size());
    for (int i = 0; i < count;)
    {
        // An entity with a parent is drawn by its parent's DrawNode, so this loop starts trees at
        // the roots.
        if (registry.GetEntityRecord(mOrder[i]).mParent >= 0)
        {
            ++i;
            continue;
        }
        const NodeResult node = DrawNode(i);
        // After a deletion the positions no longer hold, and the rest of the tree waits for the
        // next draw. Leaving by break still reaches EndChild, which must be called.
        if (node.mListChanged)
            break;
        i = node.mEnd;
    }
    ImGui::EndChild();

    // Done last, when the walk has no more use for the positions that a change of parent may
    // shift.
    handler.ApplyPendingChanges();
}

// With the order A, B, C, D and B and C below A, position 0 gives 3 and position 3 gives 4.
int WorldOutliner::SubtreeEnd(int position) const
{
    const ECSEditorHandler& handler = ECSEditorHandler::GetInstance();
    const int root = mOrder[position];
    int end = position + 1;
    while (end < static_cast<int>(mOrder.size()) && handler.IsDescendant(mOrder[end], root))
        ++end;
    return end;
}

WorldOutliner::NodeResult WorldOutliner::DrawNode(int position)
{
    TolvekEngine::EntityRegistry& registry = Registry();
    const int entity = mOrder[position];
    // A particle entity is hidden together with its whole subtree.
    if (registry.HasComponent<ParticleComponent>(entity))
        return {false, SubtreeEnd(position)};

    char label[kLabelLength + 1];
    const std::string_view name = registry.GetComponent<EntityNameComponent>(entity).mName.View();
    const std::size_t length = std::min(name.size(), kLabelLength);
    std::memcpy(label, name.data(), length);
    label[length] = '\0';
    // A node that fails the filter takes its descendants with it, even those whose own label would
    // pass.
    if (mFilter.IsActive() && !mFilter.PassFilter(label))
        return {false, SubtreeEnd(position)};

    ImGuiTreeNodeFlags flags = ImGuiTreeNodeFlags_DefaultOpen | ImGuiTreeNodeFlags_OpenOnArrow |
                               ImGuiTreeNodeFlags_SpanAvailWidth;
    if (registry.HasComponent<SelectedEntityComponent>(entity))
        flags |= ImGuiTreeNodeFlags_Selected;
    // The position serves as the id, so equal labels do not clash. The "%s" keeps a percent sign
    // in a name from being read as a format.
    const bool open = ImGui::TreeNodeEx(reinterpret_cast<void*>(static_cast<intptr_t>(position)),
                                        flags, "%s", label);
    if (ImGui::IsItemHovered())
    {
        char tooltip[24];
        std::snprintf(tooltip, sizeof(tooltip), "ID: %d", entity);
        ItemTooltip(tooltip);
    }

    if (NodeInteractions(entity, position, label))
    {
        // An open node has pushed onto ImGui's tree stack and must be popped on this way out too.
        // The position returned next is not used, as callers check mListChanged first.
        if (open)
            ImGui::TreePop();
        return {true, position + 1};
    }

    if (!open)
        return {false, SubtreeEnd(position)};

    ImGui::Indent(kChildIndent);
    int next = position + 1;
    const ECSEditorHandler& handler = ECSEditorHandler::GetInstance();
    NodeResult result{false, 0};
    while (next < static_cast<int>(mOrder.size()) && handler.IsDescendant(mOrder[next], entity))
    {
        if (registry.GetEntityRecord(mOrder[next]).mParent != entity)
        {
            ++next;
            continue;
        }
        const NodeResult child = DrawNode(next);
        if (child.mListChanged)
        {
            result.mListChanged = true;
            // Breaking instead of returning lets each level undo its indent and tree push while
            // the deletion is reported upwards.
            break;
        }
        // Jumps over what the child has drawn. With A holding B and D, and B holding C, drawing B
        // at position 1 returns 3, which is D.
        next = child.mEnd;
    }
    ImGui::Unindent(kChildIndent);
    ImGui::TreePop();
    // The walk above stopped at the first entry outside the subtree.
    result.mEnd = next;
    return result;
}

bool WorldOutliner::NodeInteractions(int entity, int position, const char* label)
{
    ECSEditorHandler& handler = ECSEditorHandler::GetInstance();
    TolvekEngine::EntityRegistry& registry = Registry();
    const bool hovered = ImGui::IsItemHovered();

    if (ImGui::BeginDragDropSource())
    {
        mDragPayload = std::to_string(entity);
        // The id travels as decimal text with its terminator, so 42 takes three bytes.
        ImGui::SetDragDropPayload("TREENODE", mDragPayload.c_str(), mDragPayload.size() + 1);
        ImGui::TextUnformatted(label);
        ImGui::EndDragDropSource();
    }
    if (ImGui::BeginDragDropTarget())
    {
        if (const ImGuiPayload* payload = ImGui::AcceptDragDropPayload("TREENODE"))
        {
            const int dragged = PayloadEntity(*payload);
            // The dragged entity may have died since the drag began, and a node cannot become its
            // own parent. The drop is only queued, under the target's id, because the tree is
            // still being walked.
            if (registry.IsAlive(dragged) && dragged != entity)
                handler.mPendingReparent[entity] = dragged;
        }
        ImGui::EndDragDropTarget();
    }

    // The handler is given the position in the list, not the entity id.
    if (hovered && ImGui::IsMouseClicked(ImGuiMouseButton_Left))
        handler.SelectByIndex(position);

    if (hovered && ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left))
    {
        // Ctrl with a double click adds to the selection without moving the camera.
        TolvekEngine::InputSystem& input = TolvekEngine::InputSystem::GetInstance();
        const bool ctrlInMainWindow = TolvekEngine::Platform::HasKeyboardFocus() &&
                                      input.IsKeyDown(TolvekEngine::Platform::VK::LControl);
        if (!ctrlInMainWindow)
        {
            CameraControl& camera = CameraControl::GetInstance();
            const float3 at = registry.GetComponent<Transform>(entity).mPosition;
            camera.mEasing = true;
            // The camera's goal lies 2 above the entity and 20 further along z: an entity at (1,
            // 0, 5) gives (1, 2, 25).
            camera.mTargetPosition = float3{at.x, at.y + 2.0f, at.z + 20.0f};
            camera.mCurrentPosition = camera.GetCamera().mPosition;
        }
    }

    // The menu's id is hashed only when it could be shown: a right release on the node opens
    // it, and it can only be open while some popup of this level is.
    if (!(hovered && ImGui::IsMouseReleased(ImGuiMouseButton_Right)) &&
        !ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId))
        return false;
    // Each position gets its own menu id, such as "entity_actions7". The prefix takes 14
    // characters and a position at most 10 digits, so the 32 bytes suffice.
    char popup[32] = "entity_actions";
    constexpr std::size_t kPrefix = sizeof("entity_actions") - 1;
    *std::to_chars(popup + kPrefix, popup + sizeof(popup) - 1, position).ptr = '\0';
    if (!ImGui::BeginPopupContextItem(popup))
        return false;
    // Detaching and deleting act on the whole selection, so a node outside it is selected first. A
    // node already in it leaves a multiple selection as it is.
    if (!registry.HasComponent<SelectedEntityComponent>(entity))
        handler.SelectByIndex(position);
    if (registry.GetEntityRecord(entity).mParent >= 0 && ImGui::MenuItem("Detach from parent"))
    {
        for (int selected : GizmoManager::GetInstance().GetSelectedEntities())
        {
            // The menu entry depends on the clicked node having a parent, but other selected
            // entities may have none and are passed over.
            const int parent = registry.GetEntityRecord(selected).mParent;
            if (parent >= 0)
                handler.mPendingUnparent.emplace_back(parent, selected);
        }
    }
    if (ImGui::MenuItem("Delete entity"))
    {
        // The list changes at once, so the popup is closed and ended here and true tells DrawNode
        // to stop the walk.
        handler.DeleteSelected();
        ImGui::CloseCurrentPopup();
        ImGui::EndPopup();
        return true;
    }
    if (ImGui::MenuItem("Save prefab"))
        TolvekEngine::ArchetypeManager::GetInstance().SaveArchetype(entity, PrefabName(label));
    if (ImGui::MenuItem("Remove prefab"))
        TolvekEngine::ArchetypeManager::GetInstance().RemoveInstance(entity, PrefabName(label));
    if (ImGui::MenuItem("Create as clone"))
        ArchetypeHandler::GetInstance().CloneEntity(entity);
    ImGui::EndPopup();
    return false;
}

bool WorldOutliner::AcceptDrop()
{
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    // The drop target is the whole window rectangle instead of the last item drawn.
    if (!ImGui::BeginDragDropTargetCustom(window->Rect(), window->ID))
        return false;
    // The result is kept in a variable so that both kinds of payload still reach
    // EndDragDropTarget. A drop is logged and reported as accepted, with no other effect.
    bool accepted = false;
    if (ImGui::AcceptDragDropPayload("FILE"))
    {
        TV_ENGINE_LOG()->info("file received. nothing happen atm.");
        accepted = true;
    }
    else if (ImGui::AcceptDragDropPayload("DATA"))
    {
        TV_ENGINE_LOG()->info("data received to apply onto entity. nothing happen atm.");
        accepted = true;
    }
    ImGui::EndDragDropTarget();
    return accepted;
}

} // namespace TolvekEditor
