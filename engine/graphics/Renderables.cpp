// The render engine's resolution of render components: model, material and instance-model ids
// to the managers' slots, once per frame and on request.

#include "engine/core/Logger.h"
#include "engine/core/components/InstanceMeshComponent.h"
#include "engine/core/components/RenderComponent.h"
#include "engine/core/components/Transform.h"
#include "engine/core/ecs/ECSWorld.h"
#include "engine/graphics/RenderEngine.h"

namespace TolvekEngine
{
namespace
{

// Both are option indices of an mRenderTypeEnum, but of different components: the first is
// compared on RenderComponent, the second on InstanceMeshComponent.
constexpr std::int32_t kStaticRenderType = 1;
constexpr std::int32_t kDynamicInstancing = 0;

EntityRegistry& Registry()
{
    return ECSWorld::GetInstance().mRegistry;
}

} // namespace

// Nothing is resolved before the engine is initialised. Components whose index is still -1 are
// picked up by the first call after that.
void RenderEngine::UpdateRenderables()
{
    if (!mInitialised)
        return;
    ResolveRenderComponents();
    ResolveInstanceMeshes();
    UpdateSpriteMaterials();
}

void RenderEngine::ResolveRenderComponents()
{
    EntityRegistry& registry = Registry();
    const auto view = registry.GetView<RenderComponent, Transform>();
    for (auto it = view.begin(); it != view.end(); ++it)
    {
        RenderComponent& component = it.template Get<RenderComponent>();
        // A component skipped here keeps its index of -1 and is resolved on the first frame it
        // passes this test.
        if (component.mForceNotActive || !component.mIsVisible ||
            component.mRenderTypeEnum.GetSelectedIndex() == kStaticRenderType)
            continue;
        const int entity = it.GetEntity();
        // A name without a model leaves the index at -1, so the lookup is repeated every frame
        // until the model exists. The bounds are overwritten only when a model is found; until
        // then they keep their old values.
        if (registry.IsDirty<RenderComponent>(entity) || component.mModelIndex == -1)
        {
            component.mModelIndex = mModelManager.GetModelIndex(component.mName.ToString());
            if (const Model* model = mModelManager.GetModel(component.mModelIndex))
            {
                component.mBoundsMin = model->mMin;
                component.mBoundsMax = model->mMax;
            }
            component.mMaterialIndex =
                mMaterialManager.GetMaterialIndex(component.mMaterialName.ToString());
            // The model changed under the matrix the renderers hold.
            it.template Get<Transform>().mDirty = true;
        }
        else if (component.mMaterialIndex == -1)
        {
            // The model is already resolved and only the material is missing. It is looked up
            // again each frame until found, without marking the Transform dirty, since the matrix
            // does not depend on it.
            component.mMaterialIndex =
                mMaterialManager.GetMaterialIndex(component.mMaterialName.ToString());
        }
    }
}

void RenderEngine::ResolveInstanceMeshes()
{
    EntityRegistry& registry = Registry();
    const auto view = registry.GetView<InstanceMeshComponent, Transform>();
    for (auto it = view.begin(); it != view.end(); ++it)
    {
        InstanceMeshComponent& component = it.template Get<InstanceMeshComponent>();
        if (!component.mIsEnabled)
            continue;
        if (registry.IsDirty<InstanceMeshComponent>(it.GetEntity()) ||
            component.mInstanceModelIndex == -1)
        {
            // Found this frame, drawn from the next.
            component.mInstanceModelIndex =
                mModelManager.GetInstanceModelIndex(component.mName.ToString());
            continue;
        }
        // Static instancing is resolved, but nothing adds its instances.
        if (component.mRenderTypeEnum.GetSelectedIndex() != kDynamicInstancing)
            continue;
        InstanceModel* model = mModelManager.GetInstanceModel(component.mInstanceModelIndex);
        if (model == nullptr)
            continue;
        Transform& transform = it.template Get<Transform>();
        // The matrix is rebuilt only after a change; clearing the flag lets later frames reuse the
        // stored mModel.
        if (transform.mDirty)
        {
            ComputeModelMatrix(transform.mPosition, transform.mQuat, transform.mScale,
                               transform.mModel);
            transform.mDirty = false;
        }
        // The matrix is added on every frame, changed or not, and once for each renderer of the
        // model: ten entities sharing a model with two renderers make twenty Add calls.
        for (auto& renderer : model->mRenderers)
            renderer.Add(MeshProperties{transform.mModel}, renderer.kPerFrame);
    }
}

// An unknown id is logged and leaves the component untouched. Otherwise index and name change
// together, because ResolveRenderComponents looks the model up by mName and would bring back the
// old one if only the index were set.
void RenderEngine::UpdateModel(RenderComponent& component, const std::string& id)
{
    const int index = mModelManager.GetModelIndex(id);
    if (index == -1)
    {
        TV_ENGINE_LOG()->error("RenderEngine::UpdateModel (Model not found) {0}", id);
        return;
    }
    component.mModelIndex = index;
    component.mName = id;
    component.mMaterialIndex =
        mMaterialManager.GetMaterialIndex(component.mMaterialName.ToString());
}

// As in UpdateModel, the lookup comes first, so a failure keeps the current material, and the
// stored name keeps a later resolve on the same slot.
void RenderEngine::UpdateMaterial(RenderComponent& component, const std::string& id)
{
    const int index = mMaterialManager.GetMaterialIndex(id);
    if (index == -1)
    {
        TV_ENGINE_LOG()->error("RenderEngine::UpdateMaterial (material not found) {0}", id);
        return;
    }
    component.mMaterialIndex = index;
    component.mMaterialName = id;
}

// ResolveRenderComponents reads the same flag, so passing false also stops those components from
// being resolved until something makes them visible again.
void RenderEngine::SetAllVisible(bool visible)
{
    const auto view = Registry().GetView<RenderComponent, Transform>();
    for (auto it = view.begin(); it != view.end(); ++it)
        it.template Get<RenderComponent>().mIsVisible = visible;
}

} // namespace TolvekEngine
