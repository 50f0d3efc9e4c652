/*
 * Lets a tick box switch between fullscreen and windowed mode and shows the current mode through
 * its alpha. The application's mFullScreen is the only state; this script keeps no copy.
 */
#include "game/scripts/UI_OptionsControl.h"

#include "engine/core/Application.h"
#include "engine/core/components/ButtonComponent.h"
#include "engine/core/components/Render2DComponent.h"
#include "engine/core/components/Transform.h"
#include "engine/core/ecs/EntityRegistry.h"
#include "engine/graphics/UIButton.h"

void UI_OptionsControl::Update(TolvekEngine::EntityRegistry* registry)
{
    // While inactive, neither the click nor the alpha is handled.
    if (registry == nullptr || !mActive)
        return;
    auto& app = TolvekEngine::TolvekApplication::GetInstance();
    // A missing tick box, or one without a button, is never released.
    const bool isButton = registry->IsAlive(mFullscreenTick) &&
                          registry->HasComponent<ButtonComponent>(mFullscreenTick) &&
                          registry->HasComponent<Transform>(mFullscreenTick);
    // The && chain puts this check first, so the components are fetched only when they exist.
    if (isButton &&
        (TolvekEngine::IsReleased(registry->GetComponent<ButtonComponent>(mFullscreenTick),
                                  registry->GetComponent<Transform>(mFullscreenTick)) ||
         TolvekEngine::IsPadReleased(registry->GetComponent<ButtonComponent>(mFullscreenTick),
                                     registry->GetComponent<Transform>(mFullscreenTick))))
    {
        if (app.mFullScreen)
            app.LeaveFullscreen();
        else
            app.EnterFullscreen();
    }
    // Runs on each active update, not just after a click, so the tick also follows a mode changed
    // elsewhere. It needs only a sprite, not a button.
    if (registry->IsAlive(mFullscreenTick) &&
        registry->HasComponent<Render2DComponent>(mFullscreenTick))
        registry->GetComponent<Render2DComponent>(mFullscreenTick).mAlpha =
            app.mFullScreen ? 1.0f : 0.0f;
}
