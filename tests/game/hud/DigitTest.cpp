// The floating digit: its entity, its model, its place and its spin.

#include "engine/graphics/RenderEngine.h"
#include "game/scripts/NumberScript.h"
#include "tests/game/switches/LevelFixture.h"

namespace LevelTest
{
namespace
{

// Attaches a NumberScript to an owner entity and calls its Init, SetNumber and Update directly,
// checking the separate digit entity that the script makes. Init has to run first: it creates the
// digit and stores its id in mDigitEntity, which stays -1 if no entity could be made. SetNumber
// then changes the model and place, and Update turns the digit. The last tests cover a transform
// list about to grow, a full world and a refused material name.
class Digits : public LevelFixture
{
protected:
    void SetUp() override
    {
        LevelFixture::SetUp();
        // Each digit's model under its name, so that the switch of models can be seen without
        // the model files.
        ModelManager& models = RenderEngine::GetInstance().mModelManager;
        for (const NumberScript::DigitModel& digit : NumberScript::DefaultDigits())
        {
            // The model manager belongs to a singleton and may already hold these names, so they
            // are not added twice.
            if (models.GetModelIndex(std::string(digit.mName.View())) != -1)
                continue;
            Model model;
            model.mId = std::string(digit.mName.View());
            models.AddModel(model);
        }
    }

    // An owner at (1, 2, 3) of scale 1 with a digit 0.5 above it.
    int Owner(unsigned number)
    {
        // Init is left to the caller, so a test can still change fields such as mSpeed or
        // mMaterial before the digit is made.
        const int owner = Place(float3{1.0f, 2.0f, 3.0f});
        NumberScript& digit = AddScript<NumberScript>(owner);
        digit.mNumber = number;
        digit.mOffset = float3{0.0f, 0.5f, 0.0f};
        digit.mScale = float3{0.25f, 0.25f, 0.25f};
        return owner;
    }

    // Goes through mDigitEntity, so it is only meaningful once Init has made a digit.
    std::string ModelOf(int owner)
    {
        const int digit = Script<NumberScript>(owner).mDigitEntity;
        return std::string(Registry().GetComponent<RenderComponent>(digit).mName.View());
    }
};

TEST_F(Digits, InitMakesOneDigitEntityShowingTheNumberModuloTen)
{
    const int owner = Owner(13);
    NumberScript& number = Script<NumberScript>(owner);
    number.Init(World());
    EXPECT_EQ(number.mNumber, 3u);
    const int digit = number.mDigitEntity;
    ASSERT_NE(digit, -1);
    ASSERT_NE(digit, owner);
    EXPECT_EQ(ModelOf(owner), "Vox_Num3");
    EXPECT_EQ(Registry().GetComponent<EntityNameComponent>(digit).mName.View(),
              "Entity_" + std::to_string(digit));
    const Transform& transform = TransformOf(digit);
    EXPECT_FLOAT_EQ(transform.mPosition.x, 1.0f);
    EXPECT_FLOAT_EQ(transform.mPosition.y, 2.5f);
    EXPECT_FLOAT_EQ(transform.mPosition.z, 3.0f);
    EXPECT_FLOAT_EQ(transform.mScale.y, 0.25f);
    EXPECT_NE(Registry().GetComponent<PickingComponent>(digit).OwnObject(), nullptr);
    // The digit has no parent: its place is worked out from the owner's position, here 2 + 0.5 =
    // 2.5 in y, and not inherited.
    EXPECT_EQ(Registry().GetEntityRecord(digit).mParent, -1);
    // The owner's scale of 1 is stored with 0.0001 added.
    EXPECT_NEAR(number.mScaleReference.x, 1.0001f, 1e-6f);
    EXPECT_EQ(Registry().GetLiveCount(), 2);
}

TEST_F(Digits, SetNumberSwitchesModelsAndFollowsTheOwnersScale)
{
    const int owner = Owner(3);
    NumberScript& number = Script<NumberScript>(owner);
    number.Init(World());
    const int digit = number.mDigitEntity;

    // The same number changes nothing, not even the place.
    TransformOf(owner).mPosition.x = 10.0f;
    // The owner has moved to x = 10, but an unchanged number returns before the digit is placed
    // again, so it stays at 1.
    number.SetNumber(World(), 3);
    EXPECT_FLOAT_EQ(TransformOf(digit).mPosition.x, 1.0f);

    // 12 is reduced to 2, which differs from 3, so the model changes and the digit catches up with
    // its owner.
    number.SetNumber(World(), 12);
    EXPECT_EQ(number.mNumber, 2u);
    EXPECT_EQ(ModelOf(owner), "Vox_Num2");
    EXPECT_FLOAT_EQ(TransformOf(digit).mPosition.x, 10.0f);

    // Twice the owner's size: twice the offset.
    TransformOf(owner).mScale = float3{2.0f, 2.0f, 2.0f};
    number.SetNumber(World(), 0);
    // The model for 0 does not follow the Vox_Num pattern, so names must come from the digit table
    // and cannot be built from the number.
    EXPECT_EQ(ModelOf(owner), "zero");
    // The tolerance leaves room for a ratio taken against the 1.0001 reference: 0.5 * 2 / 1.0001
    // is about 0.9999.
    EXPECT_NEAR(TransformOf(digit).mPosition.y, 2.0f + 2.0f * 0.5f, 1e-3f);
}

TEST_F(Digits, UpdateSpinsAboutTheVerticalAxis)
{
    const int owner = Owner(1);
    NumberScript& number = Script<NumberScript>(owner);
    number.mSpeed = 90.0f;
    number.Init(World());
    const int digit = number.mDigitEntity;
    // Sixty updates make one second, so 90 degrees a second adds 1.5 degrees each time.
    for (int frame = 0; frame < 60; ++frame)
        number.Update(World());
    const Transform& transform = TransformOf(digit);
    EXPECT_NEAR(transform.mRotation.y, 90.0f, 0.01f);
    EXPECT_FLOAT_EQ(transform.mRotation.x, 0.0f);
    Quaternion expected;
    EulerDegreesToQuat(float3{0.0f, 90.0f, 0.0f}, expected);
    // The quaternion must keep up with the Euler angles; for 90 degrees about y, y and w are both
    // about 0.707 in size.
    EXPECT_NEAR(transform.mQuat.y, expected.y, 1e-3f);
    EXPECT_NEAR(transform.mQuat.w, expected.w, 1e-3f);
    EXPECT_TRUE(transform.mDirty);
}

TEST_F(Digits, InitWithTheTransformListAtItsGrowthEdgePlacesTheDigitRight)
{
    const auto transforms = Registry().GetComponentList<Transform>();
    int owner = Owner(4);
    // Fills the list to its capacity, so the digit's own Transform forces a reallocation inside
    // Init. A reference to the owner's Transform taken before that would dangle, and the digit
    // would be placed from stale memory.
    while (transforms->mData.size() != transforms->mData.capacity())
        Place(float3{});
    ASSERT_EQ(transforms->mData.size(), transforms->mData.capacity());
    const size_t before = transforms->mData.capacity();
    Script<NumberScript>(owner).Init(World());
    // Proves that the list did grow during Init, without which the test would show nothing.
    EXPECT_GT(transforms->mData.capacity(), before);
    const int digit = Script<NumberScript>(owner).mDigitEntity;
    EXPECT_FLOAT_EQ(TransformOf(digit).mPosition.y, 2.5f);
    EXPECT_FLOAT_EQ(TransformOf(digit).mScale.x, 0.25f);
}

TEST_F(Digits, AFullWorldSkipsTheDigitWithAWarning)
{
    const int owner = Owner(5);
    // Takes every free entity; CreateEntity answers -1 when none is left.
    while (Registry().CreateEntity() != -1)
    {
    }
    ClientLogCapture log;
    NumberScript& number = Script<NumberScript>(owner);
    number.Init(World());
    EXPECT_EQ(number.mDigitEntity, -1);
    EXPECT_EQ(log.Warnings("no entity is free"), 1);
    // Without a digit both calls must still work, and SetNumber still records the number.
    number.Update(World());
    number.SetNumber(World(), 7);
    EXPECT_EQ(number.mNumber, 7u);
}

TEST_F(Digits, AMaterialNameThatLeavesItsFolderIsRefused)
{
    const int owner = Owner(5);
    // The escaped backslashes stand for single ones, so the name climbs out of its folder.
    Script<NumberScript>(owner).mMaterial = "..\\Settings\\Settings";
    ClientLogCapture log;
    Script<NumberScript>(owner).Init(World());
    EXPECT_EQ(log.Warnings("not a plain name"), 1);
    // Only the material is refused; the digit is still made with its model.
    EXPECT_EQ(ModelOf(owner), "Vox_Num5");
}

} // namespace
} // namespace LevelTest
