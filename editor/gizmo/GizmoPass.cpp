// The gizmo manager's per-frame pass in the scene view: the manipulator on the manipulated
// entity, picking by the editor's picking boxes, clicks and the selection markers.

#include "editor/CameraControl.h"
#include "editor/EditorManager.h"
#include "editor/GizmoManager.h"
#include "editor/gizmo/Manipulator.h"
#include "editor/gizmo/MatrixParts.h"
#include "editor/sceneview/SceneViewCamera.h"
#include "engine/core/Application.h"
#include "engine/core/GUITool.h"
#include "engine/core/InputSystem.h"
#include "engine/core/components/SelectedEntityComponent.h"
#include "engine/core/components/Transform.h"
#include "engine/core/ecs/ECSEditorHandler.h"
#include "engine/core/ecs/ECSWorld.h"
#include "engine/core/math/VectorOps.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/RenderEngine.h"
#include "engine/systems/PhysicsSystem.h"
#include "platform/KeyCodes.h"

#include <algorithm>
#include <cmath>
#include <imgui.h>
#include <unordered_set>

namespace TolvekEditor
{
namespace
{
constexpr float kPickLength = 1000.0f;

TolvekEngine::EntityRegistry& Registry()
{
    return TolvekEngine::ECSWorld::GetInstance().mRegistry;
}

// Markers go into the first instance gizmo; the result is null while the render engine has none,
// so callers must check.
TolvekEngine::InstanceGizmo* Markers()
{
    auto& gizmos = TolvekEngine::RenderEngine::GetInstance().mInstanceGizmos;
    return gizmos.empty() ? nullptr : gizmos.front().get();
}

// A Transform read from a file may hold values no matrix can be built from.
bool UsableTransform(const Transform& transform)
{
    return IsFinite(transform.mPosition) && IsFinite(transform.mScale) &&
           IsFinite(transform.mRotation) && std::isfinite(transform.mQuat.x) &&
           std::isfinite(transform.mQuat.y) && std::isfinite(transform.mQuat.z) &&
           std::isfinite(transform.mQuat.w);
}

const Transform* FindTransform(int entity)
{
    auto& registry = Registry();
    if (!registry.IsAlive(entity) || !registry.HasComponent<Transform>(entity))
        return nullptr;
    return &registry.GetComponent<Transform>(entity);
}

// Whether an ancestor of the entity is selected: the manipulator moves such an entity through
// that ancestor, so that nothing moves twice.
bool HasSelectedAncestor(int entity)
{
    // The entity itself is not tested. With A and its child B both selected, this is true for B,
    // and B gets its change once, through the recursion from A.
    auto& registry = Registry();
    for (int parent = registry.GetEntityRecord(entity).mParent;
         parent != -1 && registry.IsAlive(parent);
         parent = registry.GetEntityRecord(parent).mParent)
    {
        if (registry.HasComponent<SelectedEntityComponent>(parent))
            return true;
    }
    return false;
}

// The scene view's hover test: the current window, no other item holding the pointer.
bool SceneViewHovered()
{
    return ImGui::IsWindowHovered();
}

void AddMarker(GizmoManager& gizmos, int entity)
{
    TolvekEngine::InstanceGizmo* markers = Markers();
    const Transform* transform = FindTransform(entity);
    if (markers == nullptr || transform == nullptr)
        return;
    const int slot = markers->AddPosition(transform->mPosition);
    if (slot != -1)
        gizmos.mMarkerSlots[entity] = slot;
}

// The deltas of a frame in which the manipulator changed the matrix; each operation changes
// only its own part, so that a translation never touches a zero or negative scale.
void MatrixDeltas(const float matrix[16], const Transform& transform, int operation,
                  float3& position, float3& rotation, float3& scale)
{
    float3 translation, degrees, lengths;
    DecomposeMatrix(matrix, translation, degrees, lengths);
    position = {};
    rotation = {};
    scale = {};
    if (operation == GizmoManager::kTranslate)
    {
        position = translation - transform.mPosition;
    }
    else if (operation == GizmoManager::kRotate)
    {
        // Update builds the matrix without rotation, so the angles read back are the turn of this
        // frame alone and not the entity's orientation.
        rotation = degrees;
    }
    else
    {
        // The lengths are positive; a negative scale keeps its sign.
        const float old[3] = {transform.mScale.x, transform.mScale.y, transform.mScale.z};
        const float length[3] = {lengths.x, lengths.y, lengths.z};
        float out[3];
        for (int axis = 0; axis < 3; ++axis)
        {
            // An axis the drag left alone keeps its value (a zero scale entered as 0.001).
            const float entered =
                std::fabs(old[axis]) < 1.1920929e-7f ? 0.001f : std::fabs(old[axis]);
            // The tolerance takes up rounding from the trip through the matrix. For an old scale
            // of -2 and a length of 3, target is 3 and the delta is -3 + 2 = -1, giving -3. For an
            // old scale of 0 read back as 0.001, target and delta are both 0.
            const float target = std::fabs(length[axis] - entered) <= entered * 1e-5f
                                     ? std::fabs(old[axis])
                                     : length[axis];
            out[axis] = (old[axis] < 0.0f ? -target : target) - old[axis];
        }
        scale = {out[0], out[1], out[2]};
    }
}
} // namespace

// The order matters: the manipulator changes the selected entities first, then the entity under
// the pointer is picked, then a click changes the selection, and last the markers follow. It must
// be called while the scene view's ImGui window is current, because the draw list and the hover
// test are taken from that window.
void GizmoManager::Update()
{
    Manipulator& manipulator = Manipulator::GetInstance();
    const bool playing = GUITool::GetInstance().mPlaying;
    if (playing || !TolvekEngine::TolvekApplication::GetInstance().mEditor)
    {
        manipulator.Enable(false);
        ClearSelection();
        return;
    }
    manipulator.Enable(true);
    manipulator.SetDrawList(ImGui::GetWindowDrawList());
    const float* viewport = EditorManager::GetInstance().mSceneViewport;
    // The viewport array holds width and height in [0] and [1] and the top left corner in [2] and
    // [3], so the pairs change places for SetRect.
    manipulator.SetRect(viewport[2], viewport[3], viewport[0], viewport[1]);

    std::vector<int> selected = GetSelectedEntities();
    auto& registry = Registry();

    if (mSelectedEntity != -1)
    {
        const Transform* transform = FindTransform(mSelectedEntity);
        if (transform != nullptr && UsableTransform(*transform))
        {
            float matrix[16];
            // Rebuilt from the stored transform on each frame, so the deltas below cover just this
            // frame's drag. The rotation is left at zero, which MatrixDeltas relies on.
            RecomposeMatrix(transform->mPosition, {0.0f, 0.0f, 0.0f}, transform->mScale, matrix);
            TolvekEngine::Camera& camera = CameraControl::GetInstance().GetCamera();
            UpdateSceneViewProjection(camera);
            float delta[16];
            if (manipulator.Manipulate(camera.GetViewMatrix().Data(),
                                       camera.mPerspectiveMatrix.Data(), mMode, true, matrix, delta,
                                       mSnap))
            {
                float3 dp, dr, ds;
                // Worked out before the loop, since applying the deltas changes the very transform
                // they are measured against. They are added to each entity: a drag from scale 1 to
                // 2 takes another selected entity from 5 to 6.
                MatrixDeltas(matrix, *transform, mMode, dp, dr, ds);
                for (int entity : selected)
                    if (registry.IsAlive(entity) && !HasSelectedAncestor(entity))
                        ApplyTransformDelta(entity, dp, dr, ds);
            }
        }
    }

    // Picked on each frame and not just on a click: the marker loop below makes a marked entity
    // under the pointer the manipulated one.
    const int under = PickEntity();
    auto& handler = ECSEditorHandler::GetInstance();
    if (handler.mLastSelected != -1 && selected.size() == 1)
        mSelectedEntity = handler.mLastSelected;

    auto& input = TolvekEngine::InputSystem::GetInstance();
    // A press that works the manipulator must not count as a click into the scene, or it would
    // change the selection.
    const bool click = input.IsKeyPressed(TolvekEngine::Platform::VK::LButton) &&
                       SceneViewHovered() && !manipulator.IsUsing();
    if (click)
    {
        if (under != -1)
        {
            // SelectByIndex takes a position in the handler's list, not an entity: with the list
            // {7, 3, 9} and entity 3 under the pointer it gets 1. An entity not in the list gives
            // -1.
            const std::vector<int>& entities = handler.mEntities.View();
            const auto at = std::find(entities.begin(), entities.end(), under);
            handler.SelectByIndex(at == entities.end() ? -1
                                                       : static_cast<int>(at - entities.begin()));
            ClearSelection();
            // Read again after SelectByIndex; with the old list, the markers about to be added
            // could look stale below.
            selected = GetSelectedEntities();
            for (int entity : selected)
            {
                if (entity == under)
                    mSelectedEntity = under;
                AddMarker(*this, entity);
            }
        }
        else
        {
            const auto list = registry.GetComponentList<SelectedEntityComponent>();
            if (list)
                for (int entity : selected)
                    list->RemoveDeferred(entity);
            handler.mLastSelected = -1;
            ClearSelection();
            selected.clear();
        }
    }

    const std::unordered_set<int> inSelection(selected.begin(), selected.end());
    bool stale = false;
    for (const auto& [entity, slot] : mMarkerSlots)
    {
        if (inSelection.count(entity) == 0)
        {
            // Just noted here, since rebuilding changes mMarkerSlots while it is being walked.
            stale = true;
            break;
        }
        if (entity == under)
            mSelectedEntity = entity;
        const Transform* transform = FindTransform(entity);
        if (transform != nullptr && Markers() != nullptr)
            Markers()->UpdatePosition(slot, transform->mPosition);
    }
    // The selection changed elsewhere (outliner, deletion): the markers are built afresh.
    if (stale)
    {
        ClearSelection();
        for (int entity : GetSelectedEntities())
            AddMarker(*this, entity);
    }
}

// Adds the deltas to the entity and then, by recursion, the same deltas to its descendants. An
// entity without a Transform still passes them on to its children; a dead one ends its branch.
void GizmoManager::ApplyTransformDelta(int entity, const float3& position, const float3& rotation,
                                       const float3& scale)
{
    auto& registry = Registry();
    if (!registry.IsAlive(entity))
        return;
    if (registry.HasComponent<Transform>(entity))
    {
        Transform& transform = registry.GetComponent<Transform>(entity);
        transform.mPosition = transform.mPosition + position;
        transform.mScale = transform.mScale + scale;
        // Skipped for a zero turn, so that moving or scaling leaves the stored quaternion and
        // angles exactly as they were.
        if (rotation.x != 0.0f || rotation.y != 0.0f || rotation.z != 0.0f)
        {
            // A turn about the world axes acts after the entity's own rotation.
            Quaternion turned = XyzDegreesToQuat(rotation);
            turned *= transform.mQuat;
            transform.mQuat = turned;
            // The rotation is stored in two forms, so the angles are derived from the new
            // quaternion to agree with it.
            transform.mRotation = QuatToEulerDegrees(turned);
        }
        transform.mDirty = true;
        TolvekEngine::PhysicsSystem::GetInstance().SyncEntityToPhysics(entity);
    }
    // Copied: moving an entity never changes the child list, but the list is not ours.
    const std::vector<int> children(registry.GetEntityRecord(entity).mChildren.begin(),
                                    registry.GetEntityRecord(entity).mChildren.end());
    for (int child : children)
        ApplyTransformDelta(child, position, rotation, scale);
}

int GizmoManager::PickEntity() const
{
    const float* viewport = EditorManager::GetInstance().mSceneViewport;
    const float width = viewport[0];
    const float height = viewport[1];
    // The negated tests also turn away NaN, and no division by a zero size can follow.
    if (!(width > 0.0f) || !(height > 0.0f))
        return -1;
    const float2 mouse =
        TolvekEngine::InputSystem::GetInstance().GetCursorPosition({viewport[2], viewport[3]});
    if (!(mouse.x >= 0.0f && mouse.y >= 0.0f && mouse.x < width && mouse.y < height))
        return -1;

    TolvekEngine::Camera& camera = CameraControl::GetInstance().GetCamera();
    UpdateSceneViewProjection(camera);
    float4x4 inverseProjection, inverseView;
    InverseMatrix(inverseProjection, camera.mPerspectiveMatrix);
    InverseMatrix(inverseView, camera.GetViewMatrix());

    // From pixels to the range -1 to 1, with y turned upwards: in a view of 800 by 600, the
    // pointer at (200, 150) gives x = -0.5 and y = 0.5.
    const float x = mouse.x * 2.0f / width - 1.0f;
    const float y = 1.0f - mouse.y * 2.0f / height;
    float4 eye;
    // Multiplies the inverse projection by the point (x, y, -1, 1).
    for (int row = 0; row < 4; ++row)
        eye[row] = inverseProjection.At(row, 0) * x + inverseProjection.At(row, 1) * y -
                   inverseProjection.At(row, 2) + inverseProjection.At(row, 3);
    // Just x and y of the unprojected point are used. Setting z to -1 makes it a forward direction
    // in view space, and leaving out the fourth column below keeps the camera's position out of
    // it.
    const float3 eyeDirection{eye.x, eye.y, -1.0f};
    float3 world;
    world.x = inverseView.At(0, 0) * eyeDirection.x + inverseView.At(0, 1) * eyeDirection.y +
              inverseView.At(0, 2) * eyeDirection.z;
    world.y = inverseView.At(1, 0) * eyeDirection.x + inverseView.At(1, 1) * eyeDirection.y +
              inverseView.At(1, 2) * eyeDirection.z;
    world.z = inverseView.At(2, 0) * eyeDirection.x + inverseView.At(2, 1) * eyeDirection.y +
              inverseView.At(2, 2) * eyeDirection.z;
    const float3 direction = Normalize(world);
    // A matrix without a usable inverse can end in NaN or a zero vector, which must not reach the
    // ray test.
    if (!IsFinite(direction) || Length(direction) == 0.0f || !IsFinite(camera.mPosition))
        return -1;
    const int hit = TolvekEngine::PhysicsSystem::GetInstance().RayTest(
        camera.mPosition, camera.mPosition + direction * kPickLength,
        TolvekEngine::PhysicsGroups::kEditorPickRay, TolvekEngine::PhysicsGroups::kPicking);
    if (hit == -1)
        return -1;
    const Transform* transform = FindTransform(hit);
    // The same test as in Update: an entity whose transform the manipulator would refuse is not
    // picked either.
    return transform != nullptr && UsableTransform(*transform) ? hit : -1;
}

} // namespace TolvekEditor
