#pragma once

#include "editor/BaseWindow.h"

#include <string>
#include <vector>

class Transform;

namespace TolvekEditor
{

// The selected entity's name, tag, components, scripts and sounds, the flocking weights, and
// the adding and removing of components and scripts. With several entities selected it only
// adds and removes components on all of them. A newly selected entity is taken over one draw
// before it is shown.
class Inspector final : public BaseWindow
{
public:
    static constexpr int kRenameBytes = 64;
    static constexpr int kNewTagBytes = 33;

    Inspector(std::string title, int flags, bool open);

    // Draws the panels of the selection.
    void Update() override;

    // 1 while the rename input is shown.
    int mRenaming = 0;
    // The entity shown, -1 for none.
    int mInspected = -1;

private:
    void DrawName(int entity);
    void DrawTagPanel(int entity);
    void DrawAudioPanel(int entity);
    void DrawFlockPanel(int entity);
    // A direct edit of the Transform moves the entity's physics objects and its direct children
    // by the same change of position and rotation.
    void FollowTransform(int entity, const Transform& before);
    void DrawComponentButtons(int entity);
    void DrawScriptButtons(int entity);
    void DrawMultiSelection(const std::vector<int>& selected);
};

} // namespace TolvekEditor
