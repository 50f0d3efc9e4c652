// Render components resolved to model and material slots: the per-frame pass, the switches by
// id and the visibility of all.

#include "engine/core/components/InstanceMeshComponent.h"
#include "engine/graphics/BlinnMaterial.h"
#include "engine/graphics/assets/ModelFile.h"
#include "tests/graphics/support/LitScene.h"
#include "tests/support/EngineLogCapture.h"

#include <string>

using namespace TolvekEngine;
using TolvekTest::EngineLogCapture;

namespace
{

class Renderables : public TolvekTest::LitScene
{
protected:
    // A slot of -1 stands for an id that is not found, and an unresolved component holds -1 as
    // well, so a test that compares the two first has to rule out -1 here or the comparison could
    // pass with nothing resolved.
    int CubeSlot() { return Render().mModelManager.GetModelIndex("cube"); }
};

} // namespace

TEST_F(Renderables, ADynamicCubeGetsItsModelSlotBoundsAndAnUnresolvedMaterial)
{
    const int cube = AddCube({5, 0, 0}, "");
    // With the flag cleared by hand the transform asks for no rebuild of its own. The resolve step
    // has to raise it again, which the later-frame test checks directly, and the draw then
    // rebuilds the matrix and lowers it.
    Registry().GetComponent<Transform>(cube).mDirty = false;
    Draw();
    const RenderComponent& component = Renderable(cube);
    ASSERT_NE(CubeSlot(), -1);
    EXPECT_EQ(component.mModelIndex, CubeSlot());
    EXPECT_EQ(component.mMaterialIndex, -1);
    const Model* model = Render().mModelManager.GetModel(CubeSlot());
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(component.mBoundsMin.x, model->mMin.x);
    EXPECT_EQ(component.mBoundsMax.y, model->mMax.y);
    // Equality with the model's bounds would also hold if both were still zero. A minimum strictly
    // below zero shows that real extents were copied.
    EXPECT_LT(component.mBoundsMin.z, 0.0f);
    // The model matrix was rebuilt for the newly resolved model before it was drawn.
    EXPECT_FALSE(Registry().GetComponent<Transform>(cube).mDirty);
    // The matrix is stored column by column, so element 12 is column 3, row 0 (3 * 4 + 0): the x
    // translation, here the 5 given to AddCube.
    EXPECT_EQ(Registry().GetComponent<Transform>(cube).mModel.Data()[12], 5.0f);
}

// Components that are skipped keep their slot -1: static ones until UpdateModel, culled and
// forced-inactive ones for the frame.
TEST_F(Renderables, StaticHiddenAndInactiveComponentsStayUnresolved)
{
    const int staticCube = AddCube({5, 0, 0}, "");
    // Option 1 of the render type is the static one. The other cubes keep the default, which the
    // per-frame pass treats as dynamic.
    Renderable(staticCube).mRenderTypeEnum.Select(1);
    const int hidden = AddCube({5, 0, 0}, "");
    const int inactive = AddCube({5, 0, 0}, "");
    Renderable(inactive).mForceNotActive = true;
    Renderable(hidden).mIsVisible = false;
    Render().UpdateRenderables();
    for (const int entity : {staticCube, hidden, inactive})
        EXPECT_EQ(Renderable(entity).mModelIndex, -1) << entity;

    Render().UpdateModel(Renderable(staticCube), "cube");
    EXPECT_EQ(Renderable(staticCube).mModelIndex, CubeSlot());
    // A static component's bounds are not refreshed by the switch.
    EXPECT_EQ(Renderable(staticCube).mBoundsMax.x, 0.0f);
}

TEST_F(Renderables, AnIdLoadedLaterIsFoundOnALaterFrameAndAChangedFlagResolvesAgain)
{
    const int cube = AddCube({5, 0, 0}, "test-lit-late");
    // Model and material ids are now both unknown, so the first pass must leave both slots at -1
    // without giving up on the component for later frames.
    Renderable(cube).mName = "test-lit-not-yet";
    Render().UpdateRenderables();
    EXPECT_EQ(Renderable(cube).mModelIndex, -1);
    EXPECT_EQ(Renderable(cube).mMaterialIndex, -1);

    Renderable(cube).mName = "cube";
    Render().UpdateRenderables();
    EXPECT_EQ(Renderable(cube).mModelIndex, CubeSlot());
    EXPECT_EQ(Renderable(cube).mMaterialIndex, -1);
    // Nothing on the component is touched between these two passes. A slot still at -1 is enough
    // for the next pass to look the id up again.
    const int late = AddMaterial(std::make_shared<BlinnMaterial>("test-lit-late"));
    Render().UpdateRenderables();
    EXPECT_EQ(Renderable(cube).mMaterialIndex, late);

    // Without the changed flag a resolved component is left alone; with it, looked up again.
    Renderable(cube).mName = "sphere";
    Render().UpdateRenderables();
    EXPECT_EQ(Renderable(cube).mModelIndex, CubeSlot());
    // This flag belongs to the render component and is separate from the transform's mDirty, which
    // the next line clears so that the final check can only be met by the pass raising it for the
    // new model.
    Registry().SetDirty<RenderComponent>(cube, true);
    Registry().GetComponent<Transform>(cube).mDirty = false;
    Render().UpdateRenderables();
    EXPECT_EQ(Renderable(cube).mModelIndex, Render().mModelManager.GetModelIndex("sphere"));
    EXPECT_TRUE(Registry().GetComponent<Transform>(cube).mDirty);
}

TEST_F(Renderables, SwitchingModelAndMaterialByIdRefusesUnknownIds)
{
    const int blue = AddMaterial(std::make_shared<BlinnMaterial>("test-lit-blue"));
    const int cube = AddCube({5, 0, 0}, "test-lit-blue");
    RenderComponent& component = Renderable(cube);
    EngineLogCapture log;

    Render().UpdateModel(component, "test-lit-missing-model");
    EXPECT_EQ(log.Count(spdlog::level::err,
                        "RenderEngine::UpdateModel (Model not found) test-lit-missing-model"),
              1);
    EXPECT_EQ(component.mName, "cube");
    // No per-frame pass has run in this test, so -1 is the untouched starting value and not a slot
    // that the refused switch reset.
    EXPECT_EQ(component.mModelIndex, -1);

    Render().UpdateMaterial(component, "test-lit-missing-material");
    EXPECT_EQ(log.Count(spdlog::level::err, "RenderEngine::UpdateMaterial (material not found) "
                                            "test-lit-missing-material"),
              1);
    EXPECT_EQ(component.mMaterialName, "test-lit-blue");

    // Slot 0 belongs to the default material, as the check after the next switch shows. Planting
    // it here proves that UpdateModel also looks the material up again from mMaterialName, since
    // the slot must come back as blue.
    component.mMaterialIndex = 0;
    Render().UpdateModel(component, "sphere");
    EXPECT_EQ(component.mName, "sphere");
    EXPECT_EQ(component.mModelIndex, Render().mModelManager.GetModelIndex("sphere"));
    EXPECT_EQ(component.mMaterialIndex, blue);

    Render().UpdateMaterial(component, "default");
    EXPECT_EQ(component.mMaterialName, "default");
    EXPECT_EQ(component.mMaterialIndex, 0);

    // A known id longer than the name's room is kept as its first 128 characters.
    const std::string longId(140, 'm');
    Model model;
    model.Build(longId, "", {CreateCubeMesh()}, true);
    const int longSlot = Render().mModelManager.AddModel(model);
    ASSERT_NE(longSlot, -1);
    Render().UpdateModel(component, longId);
    // The slot is that of the 140-character model although the stored name ends up 12 characters
    // shorter, so the name kept in the component is no longer equal to the id that was asked for.
    EXPECT_EQ(component.mModelIndex, longSlot);
    EXPECT_EQ(component.mName.ToString(), longId.substr(0, 128));
}

TEST_F(Renderables, SetAllVisibleReachesEveryComponent)
{
    const int a = AddCube({5, 0, 0}, "");
    const int b = AddCube({5, 1, 0}, "");
    // New cubes start visible, so hiding them comes first; the second call then has something to
    // change.
    Render().SetAllVisible(false);
    EXPECT_FALSE(Renderable(a).mIsVisible);
    EXPECT_FALSE(Renderable(b).mIsVisible);
    Render().SetAllVisible(true);
    EXPECT_TRUE(Renderable(a).mIsVisible);
    EXPECT_TRUE(Renderable(b).mIsVisible);
}

// Each frame a dynamic instanced mesh adds its matrix to every renderer of its instance model,
// from the frame after the one that resolved it; a static one is resolved and adds nothing.
TEST_F(Renderables, DynamicInstancedMeshesAddOneInstancePerRendererPerFrame)
{
    const int slot = Render().mModelManager.GetInstanceModelIndex("cube_instance_default");
    InstanceModel* model = Render().mModelManager.GetInstanceModel(slot);
    ASSERT_NE(model, nullptr);
    // The loop over the renderers below would pass without checking anything if there were none,
    // and element 0 is read directly.
    ASSERT_FALSE(model->mRenderers.empty());
    // Count covers static and per-frame instances together, so the difference is what was added
    // since the last clear: with 3 static instances and a total of 4, the result is 1.
    const auto perFrame = [&](std::size_t renderer)
    {
        const auto& r = model->mRenderers[renderer];
        return static_cast<int>(r.Count() - r.StaticCount());
    };
    const int dynamic = Registry().CreateEntity();
    const int staticMesh = Registry().CreateEntity();
    for (const int entity : {dynamic, staticMesh})
    {
        Registry().AddComponent<Transform>(entity);
        Registry().AddComponent<InstanceMeshComponent>(entity);
        Registry().GetComponent<InstanceMeshComponent>(entity).mName = "cube_instance_default";
    }
    Registry().GetComponent<InstanceMeshComponent>(staticMesh).mRenderTypeEnum.Select(1);
    Registry().GetComponent<Transform>(dynamic).mPosition = {3, 4, 5};

    Render().ClearRenderers();
    Render().UpdateRenderables();
    EXPECT_EQ(Registry().GetComponent<InstanceMeshComponent>(staticMesh).mInstanceModelIndex, slot);
    EXPECT_EQ(perFrame(0), 0);
    for (int frame = 0; frame < 2; ++frame)
    {
        // The clear is a separate call that the caller makes before each pass. It drops the
        // previous frame's instances; without it the second round would find 2 instead of 1.
        Render().ClearRenderers();
        Render().UpdateRenderables();
        // Two entities name this model, so a count of 1 also shows that the static one added
        // nothing.
        for (std::size_t r = 0; r < model->mRenderers.size(); ++r)
            EXPECT_EQ(perFrame(r), 1) << "frame " << frame << " renderer " << r;
    }
    const auto& renderer = model->mRenderers[0];
    // Static instances come first in the array, so the index StaticCount() is the first per-frame
    // one. Element 13 is column 3, row 1, the y translation, which is the 4 of the position {3, 4,
    // 5}.
    EXPECT_EQ(renderer.mInstances[renderer.StaticCount()].mModelMatrix.Data()[13], 4.0f);
    // Drops the instance added by the last frame so that it does not stay in the model manager's
    // renderers after the test.
    Render().ClearRenderers();
}

TEST_F(Renderables, InstanceMeshComponentsResolveWhileEnabled)
{
    ASSERT_TRUE(Render().mModelManager.LoadInstanceModel("test-lit-grass", "", "default"));
    const int enabled = Registry().CreateEntity();
    const int disabled = Registry().CreateEntity();
    for (const int entity : {enabled, disabled})
    {
        Registry().AddComponent<Transform>(entity);
        Registry().AddComponent<InstanceMeshComponent>(entity);
        Registry().GetComponent<InstanceMeshComponent>(entity).mName = "test-lit-grass";
    }
    // Both entities are set up alike up to here, so the different slots below can only come from
    // this flag.
    Registry().GetComponent<InstanceMeshComponent>(disabled).mIsEnabled = false;
    Render().UpdateRenderables();
    EXPECT_EQ(Registry().GetComponent<InstanceMeshComponent>(enabled).mInstanceModelIndex,
              Render().mModelManager.GetInstanceModelIndex("test-lit-grass"));
    EXPECT_EQ(Registry().GetComponent<InstanceMeshComponent>(disabled).mInstanceModelIndex, -1);
}
