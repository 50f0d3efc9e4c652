/*
 * Moves one credits element upward by giving its body a vertical velocity, and halts it once its
 * Transform passes the end height. Init settles the speed and end height, places the body and
 * starts it. Update then writes the velocity anew each frame from the same base speed, so the fast
 * roll ends as soon as the key is released.
 */
#include "game/scripts/CreditScript.h"

#include "engine/core/Application.h"
#include "engine/core/InputSystem.h"
#include "engine/core/components/RigidBody.h"
#include "engine/core/components/Transform.h"
#include "engine/core/ecs/EntityRegistry.h"
#include "engine/core/math/VectorOps.h"
#include "engine/graphics/RenderEngine.h"
#include "game/scripts/InputMapTests.h"
#include "game/scripts/UI_ChangeScene.h"
#include "platform/KeyCodes.h"
#include "platform/Window.h"

using TolvekEngine::EntityRegistry;

namespace
{

constexpr float kShareOfHeightPerSecond = 0.06f;
constexpr float kFastFactor = 5.0f;
constexpr float kLastLineDelay = 2.0f;

} // namespace

void CreditScript::Init(EntityRegistry* registry)
{
    if (registry == nullptr)
        return;
    const int height = TolvekEngine::TolvekApplication::GetInstance().mHeight;
    float3 velocity{0.0f, mSpeed, 0.0f};
    // 2D elements replace the saved end point and 2D speed: at a window height of 1080 the speed
    // is 64.8 a second and the end 1620, or 540 when only mLast2D is set. With both flags set, m2D
    // decides the end.
    if (m2D || mLast2D)
    {
        mEndPoint = static_cast<float>(m2D ? height / 2 + height : height / 2);
        m2DSpeed = static_cast<float>(height) * kShareOfHeightPerSecond;
        velocity = float3{0.0f, m2DSpeed, 0.0f};
    }
    auto& render = TolvekEngine::RenderEngine::GetInstance();
    // The anchors are updated before the Transform is read below, so that the body starts from the
    // anchored place.
    render.UpdateRender2DAnchors();
    render.UpdateTextAnchors();
    if (!registry->HasComponent<RigidBody>(mOwner))
        return;
    RigidBody& body = registry->GetComponent<RigidBody>(mOwner);
    body.SetVelocity(velocity);
    const float3 p = registry->GetComponent<Transform>(mOwner).mPosition;
    if (body.OwnBody() != nullptr)
        body.SetWorldOrigin(p + body.mOffset);
    body.SetPosition(p);
}

void CreditScript::Update(EntityRegistry* registry)
{
    if (registry == nullptr || !registry->HasComponent<RigidBody>(mOwner))
        return;
    RigidBody& body = registry->GetComponent<RigidBody>(mOwner);
    // Strictly above: an element exactly at the end height is still given its rising speed.
    if (registry->GetComponent<Transform>(mOwner).mPosition.y > mEndPoint)
    {
        body.SetVelocity(float3{});
        if (mLast2D && registry->HasScript<UI_ChangeScene>(mOwner))
        {
            UI_ChangeScene& change = registry->GetScript<UI_ChangeScene>(mOwner);
            change.mDelayTime = kLastLineDelay;
            change.mAutoChangeScene = true;
        }
        return;
    }
    const float speed = (m2D || mLast2D) ? m2DSpeed : mSpeed;
    // The key is asked of the system directly: the roll speeds up also without the focus.
    const bool fast =
        TolvekEngine::InputSystem::GetInstance().mInputMap.GetBool(GameInput::kPadConfirm) ||
        TolvekEngine::Platform::IsVirtualKeyDown(TolvekEngine::Platform::VK::Space);
    body.SetVelocity(float3{0.0f, fast ? kFastFactor * speed : speed, 0.0f});
}
