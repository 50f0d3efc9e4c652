/*
 * Shows one decimal digit as a separate entity that turns beside its owner. Init loads the models
 * and the material, builds the digit entity and records the owner's scale; Update then turns that
 * entity, and SetNumber swaps its model and places it again. The three share mDigitEntity, which
 * stays -1 until Init has made the entity, so Update does nothing and SetNumber only stores the
 * number before that.
 */
#include "game/scripts/NumberScript.h"

#include "engine/core/Logger.h"
#include "engine/core/TimeSystem.h"
#include "engine/core/components/EntityNameComponent.h"
#include "engine/core/components/PickingComponent.h"
#include "engine/core/components/RenderComponent.h"
#include "engine/core/components/Transform.h"
#include "engine/core/ecs/EntityRegistry.h"
#include "engine/graphics/RenderEngine.h"

#include <string>
#include <string_view>

using TolvekEngine::EntityRegistry;

namespace
{

// The digit models stay loaded for the rest of the run once the first digit has asked for them.
bool sDigitModelsLoaded = false;

// The entry under key 0 is scaled by 1e-9, so 16,000,000 gives 0.016. Without an entry the result
// is 0 and the digit holds still for that frame.
float FrameDelta()
{
    const auto& timings = TolvekEngine::TimeSystem::GetInstance().mTimings;
    const auto frame = timings.find(0);
    return frame != timings.end() ? static_cast<float>(frame->second * 1e-9) : 0.0f;
}

// A material name becomes part of a path: one that could leave the materials folder is refused.
bool IsPlainName(std::string_view name)
{
    return name.find('/') == std::string_view::npos && name.find('\\') == std::string_view::npos &&
           name.find("..") == std::string_view::npos;
}

} // namespace

std::array<NumberScript::DigitModel, 10> NumberScript::DefaultDigits()
{
    // Built on the first call; later calls copy the finished table, so each instance owns its own
    // mDigits.
    static const std::array<DigitModel, 10> digits = []
    {
        std::array<DigitModel, 10> table;
        table[0] = {FixedString128("zero"), FixedString128("Numbers/zero")};
        for (int digit = 1; digit < 10; ++digit)
        {
            // For digit 7 the name is "Vox_Num7" and the file "Numbers/Vox_Num7".
            const std::string name = "Vox_Num" + std::to_string(digit);
            table[static_cast<size_t>(digit)] = {FixedString128(name),
                                                 FixedString128("Numbers/" + name)};
        }
        return table;
    }();
    return digits;
}

void NumberScript::Init(EntityRegistry* registry)
{
    if (registry == nullptr)
        return;
    TolvekEngine::RenderEngine& render = TolvekEngine::RenderEngine::GetInstance();
    if (!sDigitModelsLoaded)
    {
        // One flag serves every instance: the first Init to get here loads the models from its own
        // mDigits, and later ones skip the loop.
        sDigitModelsLoaded = true;
        for (const DigitModel& digit : mDigits)
            render.mModelManager.LoadModelByName(std::string(digit.mFile.View()));
    }
    const bool materialUsable = IsPlainName(mMaterial.View());
    if (materialUsable)
        render.mMaterialManager.LoadMaterial("Assets\\GameAssets\\Materials\\" +
                                             std::string(mMaterial.View()) + ".material");
    else
        TV_CLIENT_LOG()->warn("NumberScript (entity {0}): material \"{1}\" is not a plain "
                              "name; the digit keeps the default material",
                              mOwner, mMaterial.View());

    const int digit = registry->CreateEntity();
    if (digit == -1)
    {
        TV_CLIENT_LOG()->warn("NumberScript (entity {0}): no entity is free for the digit; it "
                              "is not shown",
                              mOwner);
        // mDigitEntity keeps its -1, which Update and SetNumber test before they touch the entity.
        return;
    }
    mDigitEntity = digit;
    // Every add may grow a list and move its values, so each component is fetched again after
    // the adds that precede its use.
    registry->AddComponent<EntityNameComponent>(digit);
    registry->AddComponent<Transform>(digit);
    {
        // The inner block ends both references before the next adds, which could leave them
        // dangling.
        const Transform& owner = registry->GetComponent<Transform>(mOwner);
        Transform& transform = registry->GetComponent<Transform>(digit);
        transform.mPosition = {owner.mPosition.x + mOffset.x, owner.mPosition.y + mOffset.y,
                               owner.mPosition.z + mOffset.z};
        transform.mScale = mScale;
        transform.mDirty = true;
    }
    registry->AddComponent<RenderComponent>(digit);
    registry->AddComponent<PickingComponent>(digit);
    registry->GetComponent<PickingComponent>(digit).Create(registry->GetComponent<Transform>(digit),
                                                           float3{0.5f, 0.5f, 0.5f});
    registry->GetComponent<EntityNameComponent>(digit).mName = "Entity_" + std::to_string(digit);

    const Transform& owner = registry->GetComponent<Transform>(mOwner);
    // The small addition keeps SetNumber from dividing by zero when the owner's scale is 0 on an
    // axis. At an unchanged scale of 1 the ratio is 1 / 1.0001, so the offset is practically
    // unaltered.
    mScaleReference = {owner.mScale.x + 0.0001f, owner.mScale.y + 0.0001f,
                       owner.mScale.z + 0.0001f};
    // Must come before mDigits is indexed: a saved 23 would run past the ten entries, and shows 3
    // instead.
    mNumber %= 10;
    RenderComponent& component = registry->GetComponent<RenderComponent>(digit);
    render.UpdateModel(component, std::string(mDigits[mNumber].mName.View()));
    if (materialUsable)
        render.UpdateMaterial(component, std::string(mMaterial.View()));
}

void NumberScript::Update(EntityRegistry* registry)
{
    if (registry == nullptr || mDigitEntity == -1 ||
        !registry->HasComponent<Transform>(mDigitEntity))
        return;
    // Degrees for this frame: a speed of 2 over 0.016 s gives 0.032.
    const float d = FrameDelta() * mSpeed;
    Transform& transform = registry->GetComponent<Transform>(mDigitEntity);
    transform.mRotation.y += d;
    Quaternion turn;
    // The angle and the quaternion are both advanced by the same step, so that they keep
    // describing one orientation.
    EulerDegreesToQuat(float3{0.0f, d, 0.0f}, turn);
    transform.mQuat *= turn;
    transform.mDirty = true;
}

void NumberScript::SetNumber(EntityRegistry* registry, unsigned n)
{
    // Compares n before the modulo: with 3 shown, 3 returns here without placing the digit again,
    // while 13 goes on, shows 3 and does place it.
    if (n == mNumber)
        return;
    mNumber = n % 10;
    // The number is already stored, so a call made before Init decides which digit Init shows.
    if (registry == nullptr || mDigitEntity == -1)
        return;
    if (registry->HasComponent<RenderComponent>(mDigitEntity))
        TolvekEngine::RenderEngine::GetInstance().UpdateModel(
            registry->GetComponent<RenderComponent>(mDigitEntity),
            std::string(mDigits[mNumber].mName.View()));
    if (!registry->HasComponent<Transform>(mDigitEntity))
        return;
    const Transform& owner = registry->GetComponent<Transform>(mOwner);
    Transform& transform = registry->GetComponent<Transform>(mDigitEntity);
    // With a scale of 1 at Init, a scale of 2 now and an offset of 3, the digit sits about 6 from
    // the owner on that axis.
    transform.mPosition = {
        owner.mPosition.x + owner.mScale.x / mScaleReference.x * mOffset.x,
        owner.mPosition.y + owner.mScale.y / mScaleReference.y * mOffset.y,
        owner.mPosition.z + owner.mScale.z / mScaleReference.z * mOffset.z,
    };
    transform.mDirty = true;
}
