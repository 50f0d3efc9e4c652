/*
 * Copies the game mouse position to the owner's transform on each update while the menu cursor is
 * on, and otherwise hides the sprite.
 */
#include "game/scripts/UI_FollowMouse.h"

#include "engine/core/InputSystem.h"
#include "engine/core/components/Render2DComponent.h"
#include "engine/core/components/Transform.h"
#include "engine/core/ecs/EntityRegistry.h"

void UI_FollowMouse::Update(TolvekEngine::EntityRegistry* registry)
{
    if (registry == nullptr || !registry->HasComponent<Render2DComponent>(mOwner))
        return;
    auto& input = TolvekEngine::InputSystem::GetInstance();
    Render2DComponent& image = registry->GetComponent<Render2DComponent>(mOwner);
    // Set before the early return, so that switching the cursor off also hides the image.
    image.mIsActive = input.mMenuCursor;
    if (!input.mMenuCursor || !registry->HasComponent<Transform>(mOwner))
        return;
    Transform& transform = registry->GetComponent<Transform>(mOwner);
    transform.mPosition.x = input.mGameMousePosition.x;
    transform.mPosition.y = input.mGameMousePosition.y;
    // Marks the transform as changed after the direct write to its position; z is left as it was.
    transform.mDirty = true;
}
