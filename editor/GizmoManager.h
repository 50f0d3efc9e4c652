#pragma once

#include "engine/core/Singleton.h"
#include "engine/core/math/MathTypes.h"

#include <unordered_map>
#include <vector>

namespace TolvekEditor
{

// The manipulator's state: its mode, the manipulated entity, the snap values and, for each
// selected entity, its marker slot in the render engine's first instance gizmo. The selection
// itself is the set of entities carrying a SelectedEntityComponent.
class GizmoManager : public TolvekEngine::Singleton<GizmoManager>
{
public:
    static constexpr int kTranslate = 0;
    static constexpr int kRotate = 1;
    static constexpr int kScale = 2;
    static constexpr int kMaxSelected = 6000;

    // No manipulated entity, no markers: the first instance gizmo's slots all -1, its count 0.
    void ClearSelection();
    // The entities of the selection marker's list in its dense order (at most kMaxSelected),
    // keeping only those the list still indexes.
    std::vector<int> GetSelectedEntities() const;

    // The scene view's per-frame pass, inside its window: manipulator, picking, clicks and
    // the selection markers. While playing or outside the editor it only clears the selection.
    void Update();
    // Moves, turns (world axes, degrees) and scales the entity and every descendant of it by
    // the deltas, each Transform marked changed and synchronised into the physics world.
    void ApplyTransformDelta(int entity, const float3& position, const float3& rotation,
                             const float3& scale);
    // The entity whose picking box is under the pointer in the scene view, or -1.
    int PickEntity() const;

    int mMode = kTranslate;
    int mSelectedEntity = -1;
    float mSnap[3] = {0.0f, 0.0f, 0.0f};
    std::unordered_map<int, int> mMarkerSlots;

private:
    friend class TolvekEngine::Singleton<GizmoManager>;
    GizmoManager() = default;
    ~GizmoManager() override = default;
};

} // namespace TolvekEditor
