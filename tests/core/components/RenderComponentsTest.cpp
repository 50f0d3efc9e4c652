// The render, instance-mesh and light components: defaults, the members scenes store in their
// order, and copies and moves that keep every field, also onto the same object.

#include "engine/core/components/InstanceMeshComponent.h"
#include "engine/core/components/LightComponent.h"
#include "engine/core/components/RenderComponent.h"
#include "engine/meta/ReflectedTypes.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace
{

// Collects the names in the order of the type's reflection record, so comparing the result with a
// literal list checks both which members are registered and their sequence.
template <typename T> std::vector<std::string> ReflectedNames()
{
    std::vector<std::string> names;
    for (const auto& member : TolvekMeta::GetRecord<T>().mMembers)
        names.push_back(member.mName);
    return names;
}

// Gives each field that ExpectSameRender compares a value other than its default. A copy that
// forgets a field therefore keeps the default and fails: the model index would read -1 instead of
// 4, for example.
RenderComponent ChangedRender()
{
    RenderComponent value;
    value.mName = "crate";
    value.mRenderTypeEnum.Select(1);
    value.mMaterialName = "rust";
    value.mModelIndex = 4;
    value.mMaterialIndex = 7;
    value.mIsVisible = false;
    value.mIsAdditive = true;
    value.mIsAffectedByLight = false;
    value.mForceNotActive = true;
    value.mAlpha = 0.25f;
    value.mBoundsMin = {-1, -2, -3};
    value.mBoundsMax = {1, 2, 3};
    return value;
}

// Compares field by field, including the option texts of the enum and not just its selected index.
// Of the bounds it samples one component each, z of the minimum and y of the maximum.
void ExpectSameRender(const RenderComponent& a, const RenderComponent& b)
{
    EXPECT_EQ(a.mName, b.mName);
    EXPECT_EQ(a.mRenderTypeEnum.GetSelectedIndex(), b.mRenderTypeEnum.GetSelectedIndex());
    // A fatal assertion leaves only this helper, not the calling test. It keeps the loop below
    // from asking b for an option it does not have.
    ASSERT_EQ(a.mRenderTypeEnum.GetCount(), b.mRenderTypeEnum.GetCount());
    for (std::uint32_t i = 0; i < a.mRenderTypeEnum.GetCount(); ++i)
        EXPECT_EQ(a.mRenderTypeEnum.GetString(i), b.mRenderTypeEnum.GetString(i));
    EXPECT_EQ(a.mMaterialName, b.mMaterialName);
    EXPECT_EQ(a.mModelIndex, b.mModelIndex);
    EXPECT_EQ(a.mMaterialIndex, b.mMaterialIndex);
    EXPECT_EQ(a.mIsVisible, b.mIsVisible);
    EXPECT_EQ(a.mIsAdditive, b.mIsAdditive);
    EXPECT_EQ(a.mIsAffectedByLight, b.mIsAffectedByLight);
    EXPECT_EQ(a.mForceNotActive, b.mForceNotActive);
    EXPECT_EQ(a.mAlpha, b.mAlpha);
    EXPECT_EQ(a.mBoundsMin.z, b.mBoundsMin.z);
    EXPECT_EQ(a.mBoundsMax.y, b.mBoundsMax.y);
}

} // namespace

TEST(RenderComponentTest, DefaultsNameNothingAndDrawWithTheDefaultMaterial)
{
    const RenderComponent value;
    EXPECT_TRUE(value.mName.empty());
    EXPECT_TRUE(value.mMaterialName.empty());
    // The count must hold before options 0 and 1 are read.
    ASSERT_EQ(value.mRenderTypeEnum.GetCount(), 2u);
    EXPECT_EQ(value.mRenderTypeEnum.GetString(0), "Dynamic");
    EXPECT_EQ(value.mRenderTypeEnum.GetString(1), "Static");
    EXPECT_EQ(value.mRenderTypeEnum.GetSelectedIndex(), 0);
    // The two indices start differently: -1 selects no model, while the material index already
    // names slot 0.
    EXPECT_EQ(value.mModelIndex, -1);
    EXPECT_EQ(value.mMaterialIndex, 0);
    EXPECT_TRUE(value.mIsVisible);
    EXPECT_FALSE(value.mIsAdditive);
    EXPECT_TRUE(value.mIsAffectedByLight);
    EXPECT_FALSE(value.mForceNotActive);
    EXPECT_EQ(value.mAlpha, 1.0f);
    EXPECT_EQ(value.mBoundsMin.x, 0.0f);
    EXPECT_EQ(value.mBoundsMax.z, 0.0f);

    const InstanceMeshComponent instance;
    EXPECT_TRUE(instance.mName.empty());
    ASSERT_EQ(instance.mRenderTypeEnum.GetCount(), 2u);
    EXPECT_EQ(instance.mRenderTypeEnum.GetString(0), "Dynamic_Instancing");
    EXPECT_EQ(instance.mRenderTypeEnum.GetString(1), "Static_Instancing");
    EXPECT_EQ(instance.mInstanceModelIndex, -1);
    EXPECT_TRUE(instance.mIsEnabled);
}

TEST(RenderComponentTest, LightDefaults)
{
    const LightComponent light;
    EXPECT_EQ(light.color.x, 1.0f);
    EXPECT_EQ(light.color.z, 1.0f);
    EXPECT_TRUE(light.isActive);
    // One tenth has no exact binary form, so these three are compared with a small tolerance; the
    // other numbers here are exact.
    EXPECT_FLOAT_EQ(light.ambient, 0.1f);
    EXPECT_FLOAT_EQ(light.diffuse, 0.1f);
    EXPECT_FLOAT_EQ(light.specular, 0.1f);
    EXPECT_EQ(light.intensity, 50.0f);
    EXPECT_EQ(light.direction.x, 0.0f);
    EXPECT_EQ(light.direction.y, -1.0f);
    // The default direction (0, -1, -1) has length of about 1.414, so it is not a unit vector.
    EXPECT_EQ(light.direction.z, -1.0f);
    EXPECT_EQ(light.cutOffDegree, 25.0f);
    ASSERT_EQ(light.lightTypeEnum.GetCount(), 3u);
    EXPECT_EQ(light.lightTypeEnum.GetString(0), "Point_Light");
    EXPECT_EQ(light.lightTypeEnum.GetString(1), "Directional_Light");
    EXPECT_EQ(light.lightTypeEnum.GetString(2), "Spot_Light");
    EXPECT_EQ(light.lightTypeEnum.GetSelectedIndex(), 0);
    EXPECT_FALSE(light.generateShadow);
    EXPECT_EQ(light.maxDist, 100.0f);
}

// The slots, the visible flag and the bounds are run-time state and never reach a file.
TEST(RenderComponentTest, ScenesStoreTheMembersInTheirOrder)
{
    // Whole lists are compared, so adding, dropping or swapping a reflected member fails here even
    // if the set of names looks right.
    EXPECT_EQ(ReflectedNames<RenderComponent>(),
              (std::vector<std::string>{"mName", "mRenderTypeEnum", "mMaterialName", "mIsAdditive",
                                        "mIsAffectedByLight", "mForceNotActive", "mAlpha"}));
    // The instance model index and the enabled flag are left out, so they are run-time state as
    // well.
    EXPECT_EQ(ReflectedNames<InstanceMeshComponent>(),
              (std::vector<std::string>{"mName", "mRenderTypeEnum"}));
    // All eleven fields checked in LightDefaults are reflected, with maxDist second although that
    // test reads it last.
    EXPECT_EQ(ReflectedNames<LightComponent>(),
              (std::vector<std::string>{"color", "maxDist", "lightTypeEnum", "isActive", "ambient",
                                        "diffuse", "specular", "intensity", "direction",
                                        "cutOffDegree", "generateShadow"}));
}

TEST(RenderComponentTest, CopiesAndMovesKeepEveryFieldAlsoOntoThemselves)
{
    const RenderComponent source = ChangedRender();
    RenderComponent copy(source);
    ExpectSameRender(copy, source);
    // Starting from a default value makes the assignment replace existing contents, a different
    // path from the copy constructor above.
    RenderComponent assigned;
    assigned = source;
    ExpectSameRender(assigned, source);
    // The moved-from object is not read again, so nothing is required of its contents.
    RenderComponent moved(std::move(assigned));
    ExpectSameRender(moved, source);

    RenderComponent self = ChangedRender();
    // The alias makes the self-assignments less obvious to the compiler, which may warn about a
    // direct one. Results are compared with the separately built source, because comparing the
    // object with itself would prove nothing.
    RenderComponent& alias = self;
    self = alias;
    ExpectSameRender(self, source);
    // Standard library types generally promise only a valid state after a self-move, so keeping
    // the contents is a stronger rule that the component has to meet.
    self = std::move(alias);
    ExpectSameRender(self, source);

    InstanceMeshComponent instance;
    instance.mName = "grass";
    instance.mRenderTypeEnum.Select(1);
    instance.mInstanceModelIndex = 3;
    instance.mIsEnabled = false;
    InstanceMeshComponent& instanceAlias = instance;
    instance = std::move(instanceAlias);
    // The copy is taken after the self-move, so both objects checked below depend on what that
    // move left behind.
    const InstanceMeshComponent instanceCopy(instance);
    const InstanceMeshComponent* values[] = {&instance, &instanceCopy};
    for (const InstanceMeshComponent* value : values)
    {
        EXPECT_EQ(value->mName, "grass");
        EXPECT_EQ(value->mRenderTypeEnum.GetSelectedIndex(), 1);
        // The option texts must survive along with the selected index.
        EXPECT_EQ(value->mRenderTypeEnum.GetString(0), "Dynamic_Instancing");
        EXPECT_EQ(value->mInstanceModelIndex, 3);
        EXPECT_FALSE(value->mIsEnabled);
    }

    LightComponent light;
    // Index 2 and 40 degrees both differ from the defaults of 0 and 25, so a lost field is
    // visible.
    light.lightTypeEnum.Select(2);
    light.cutOffDegree = 40.0f;
    LightComponent& lightAlias = light;
    light = std::move(lightAlias);
    const LightComponent lightCopy = light;
    EXPECT_EQ(lightCopy.lightTypeEnum.GetSelectedIndex(), 2);
    EXPECT_EQ(lightCopy.lightTypeEnum.GetString(2), "Spot_Light");
    EXPECT_EQ(lightCopy.cutOffDegree, 40.0f);
    // Reads an unselected option from the self-moved original, since the copy alone would not show
    // that its whole table survived.
    EXPECT_EQ(light.lightTypeEnum.GetString(1), "Directional_Light");
}
