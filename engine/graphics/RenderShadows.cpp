// The shadow passes of a scene draw and the binding of their maps for the lit programs.

#include "engine/core/components/GhostObject.h"
#include "engine/core/components/LightComponent.h"
#include "engine/core/components/Transform.h"
#include "engine/core/ecs/ECSWorld.h"
#include "engine/graphics/RenderEngine.h"
#include "engine/graphics/ShaderTable.h"
#include "engine/systems/AnimationSystem.h"

#include <glad/gl.h>

#include <string>

namespace TolvekEngine
{
namespace
{

// These values are compared with the selected index of LightComponent::lightTypeEnum, so they must
// follow the order of that enum's options.
enum LightType
{
    kPointLight = 0,
    kDirectionalLight = 1,
    kSpotLight = 2
};

EntityRegistry& Registry()
{
    return ECSWorld::GetInstance().mRegistry;
}

// The record of entity in map, made and initialised on first use. Null when its framebuffer
// could not be completed: such a light casts no shadow.
template <typename Map> typename Map::mapped_type* ShadowRecord(Map& map, int entity)
{
    auto found = map.find(entity);
    if (found == map.end())
    {
        // The record stays in the map even when its framebuffer is incomplete, so Init is not run
        // again for that entity on later frames; the mComplete test below rejects it each time.
        found = map.emplace(entity, typename Map::mapped_type{}).first;
        found->second.Init();
    }
    return found->second.mComplete ? &found->second : nullptr;
}

// The viewport keeps the map's size after the pass, because the Render functions below put back
// only the framebuffer. Whatever draws next has to set its own viewport.
void ClearDepth(unsigned framebuffer, int width, int height)
{
    glViewport(0, 0, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glClear(GL_DEPTH_BUFFER_BIT);
}

// SetInt writes to the program in use, so shader must be current when this is called. An index of
// 2 with "dirShadow" gives the uniform name "dirShadow[2]".
void SetSampler(const Shader& shader, const char* array, int index, const Texture& depth)
{
    shader.SetInt(depth.mUnit, std::string(array) + "[" + std::to_string(index) + "]");
    depth.Bind();
}

} // namespace

// Each light is culled immediately before its own draw, because culling writes visibility on the
// shared render components and the next light overwrites it. Separating the two loops would draw
// every map with the last light's visibility.
void RenderEngine::RenderShadowMaps(unsigned returnFramebuffer)
{
    if (!mInitialised)
        return;
    const auto view = Registry().GetView<LightComponent, Transform>();
    for (auto it = view.begin(); it != view.end(); ++it)
    {
        const LightComponent& light = it.template Get<LightComponent>();
        if (!light.isActive || !light.generateShadow)
            continue;
        const int entity = it.GetEntity();
        switch (light.lightTypeEnum.GetSelectedIndex())
        {
        case kPointLight:
            if (PointShadowMap* map = ShadowRecord(mLights.mPointShadowMaps, entity))
            {
                CullToLightVolume(entity);
                RenderPointShadow(*map, entity, returnFramebuffer);
            }
            break;
        case kDirectionalLight:
            if (DirShadowMap* map = ShadowRecord(mLights.mDirShadowMaps, entity))
            {
                CullToLightVolume(entity);
                RenderDirShadow(*map, entity, returnFramebuffer);
            }
            break;
        case kSpotLight:
            if (SpotShadowMap* map = ShadowRecord(mLights.mSpotShadowMaps, entity))
            {
                // Culled with this frame's frustum: the last pass's matrices (identity before
                // the first) would leave out casters the light has just turned or moved to.
                if (CastsAlongDirection(light.direction))
                    map->UpdateLightSpace(it.template Get<Transform>().mPosition, light.direction);
                // When CastsAlongDirection rejects the direction, this cull still runs on the old
                // matrices, but RenderSpotShadow then returns before clearing or drawing, so the
                // map keeps its previous depth.
                CullRenderables(map->mView, map->mProjection);
                RenderSpotShadow(*map, entity, returnFramebuffer);
            }
            break;
        default:
            break;
        }
    }
}

// Without a GhostObject the light has no volume to cull against, so every render component that
// has a Transform is made visible, which also undoes what the previous light's cull had hidden.
void RenderEngine::CullToLightVolume(int entity)
{
    if (Registry().HasComponent<GhostObject>(entity))
        CullToGhost(Registry().GetComponent<GhostObject>(entity));
    else
        SetAllVisible(true);
}

void RenderEngine::RenderPointShadow(PointShadowMap& map, int entity, unsigned returnFramebuffer)
{
    const Shader& shader = mShaders[kShaderPointShadow];
    if (!shader.IsUsable())
        return;
    ClearDepth(map.mFramebuffer, map.mWidth, map.mHeight);
    map.SetShadowMatrices(Registry().GetComponent<Transform>(entity).mPosition, shader);
    DrawShadowCasters(shader, false);
    // Framebuffer 0 is the window. It is bound before the clear below so that the clear does not
    // erase the depth just drawn into the map.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // Clearing the window is harmless while the scene draws elsewhere; when the scene draws
    // into the window itself it would wipe the background already drawn there.
    if (returnFramebuffer != 0)
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glBindFramebuffer(GL_FRAMEBUFFER, returnFramebuffer);
}

// All the checks come before ClearDepth, so a rejected pass leaves the map's last depth and the
// caller's framebuffer binding as they were.
void RenderEngine::RenderDirShadow(DirShadowMap& map, int entity, unsigned returnFramebuffer)
{
    if (entity == -1)
        return;
    const LightComponent& light = Registry().GetComponent<LightComponent>(entity);
    if (!CastsAlongDirection(light.direction))
        return;
    const Shader& shader = mShaders[kShaderDirShadow];
    if (!shader.IsUsable())
        return;
    ClearDepth(map.mFramebuffer, map.mWidth, map.mHeight);
    // The light space has to be updated before its uniform is set, or the casters would be drawn
    // with the previous position and direction. BindShadowMaps later sets the uniform from this
    // same record, so lookups use the matrix the depth was drawn with.
    map.UpdateLightSpace(Registry().GetComponent<Transform>(entity).mPosition, light.direction);
    map.SetLightSpaceUniform(shader, -1);
    DrawShadowCasters(shader, true);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, returnFramebuffer);
}

void RenderEngine::RenderSpotShadow(SpotShadowMap& map, int entity, unsigned returnFramebuffer)
{
    if (entity == -1)
        return;
    const LightComponent& light = Registry().GetComponent<LightComponent>(entity);
    if (!CastsAlongDirection(light.direction))
        return;
    const Shader& shader = mShaders[kShaderSpotShadow];
    if (!shader.IsUsable())
        return;
    ClearDepth(map.mFramebuffer, map.mWidth, map.mHeight);
    // RenderShadowMaps has already updated the map from the same position and direction, so the
    // casters are drawn with the matrices they were culled with.
    map.UpdateLightSpace(Registry().GetComponent<Transform>(entity).mPosition, light.direction);
    map.SetLightSpaceUniform(shader, -1);
    DrawShadowCasters(shader, false);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, returnFramebuffer);
}

// The two DrawRenderables calls differ only in their last flag, so both groups are drawn in each
// pass and litFirst decides just the order: true then false for directional lights, false then
// true for point and spot lights. The program must be current on entry, and none is current on
// return.
void RenderEngine::DrawShadowCasters(const Shader& shader, bool litFirst)
{
    // Additive models are see-through glow: they cast nothing.
    shader.SetInt(0, "u_isSkeletalAnimation");
    DrawRenderables(shader.mIndex, false, litFirst);
    DrawRenderables(shader.mIndex, false, !litFirst);
    shader.SetInt(1, "u_isSkeletalAnimation");
    AnimationSystem::GetInstance().Draw(shader);
    glUseProgram(0);
}

void RenderEngine::BindShadowMaps(const Shader& shader)
{
    if (!mInitialised)
        return;
    // Each counter advances for every active light of its kind, even one without a finished map,
    // so an index stays tied to the light's place among them. With three directional lights of
    // which the second has no map, dirShadow[0] and dirShadow[2] are set and dirShadow[1] is left
    // alone.
    int dir = 0;
    int spot = 0;
    int point = 0;
    const auto view = Registry().GetView<LightComponent, Transform>();
    for (auto it = view.begin(); it != view.end(); ++it)
    {
        const LightComponent& light = it.template Get<LightComponent>();
        if (!light.isActive)
            continue;
        const int entity = it.GetEntity();
        switch (light.lightTypeEnum.GetSelectedIndex())
        {
        case kDirectionalLight:
            if (auto found = mLights.mDirShadowMaps.find(entity);
                found != mLights.mDirShadowMaps.end() && found->second.mComplete)
            {
                SetSampler(shader, "dirShadow", dir, found->second.mDepth);
                found->second.SetLightSpaceUniform(shader, dir);
            }
            ++dir;
            break;
        case kSpotLight:
            if (auto found = mLights.mSpotShadowMaps.find(entity);
                found != mLights.mSpotShadowMaps.end() && found->second.mComplete)
            {
                SetSampler(shader, "spotShadow", spot, found->second.mDepth);
                found->second.SetLightSpaceUniform(shader, spot);
            }
            ++spot;
            break;
        // Unlike the other two kinds, a point light sets only its sampler here and no light-space
        // uniform.
        case kPointLight:
            if (auto found = mLights.mPointShadowMaps.find(entity);
                found != mLights.mPointShadowMaps.end() && found->second.mComplete)
                SetSampler(shader, "pointShadow", point, found->second.mDepth);
            ++point;
            break;
        default:
            break;
        }
    }
    // Later texture calls that select no unit of their own then act on unit 0.
    glActiveTexture(GL_TEXTURE0);
}

} // namespace TolvekEngine
