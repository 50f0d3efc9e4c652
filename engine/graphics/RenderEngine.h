#pragma once

#include "engine/core/Singleton.h"
#include "engine/core/math/MathTypes.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/CameraManager.h"
#include "engine/graphics/Font.h"
#include "engine/graphics/GBuffer.h"
#include "engine/graphics/IModel.h"
#include "engine/graphics/InstanceGizmo.h"
#include "engine/graphics/LineRenderer.h"
#include "engine/graphics/MaterialManager.h"
#include "engine/graphics/Mesh2DRenderer.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/PostProcessing.h"
#include "engine/graphics/Renderer.h"
#include "engine/graphics/Shader.h"
#include "engine/graphics/ShadowMaps.h"
#include "engine/graphics/SkyboxRenderer.h"
#include "engine/graphics/TextRenderer.h"
#include "engine/graphics/assets/ModelManager.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

struct CameraComponent;
struct RenderComponent;
class GhostObject;

namespace TolvekEngine
{

// The renderer of the game: GL state, the shader table, the engine cameras, the skyboxes, the
// light tables and the renderers with per-frame content. It owns the material, model and
// camera managers. The core drives it: start-up, the frame's window clear, scene draw and
// state reset, the window resize and the scene clear.
class RenderEngine : public Singleton<RenderEngine>
{
public:
    // The lit programs' shadow sampler arrays ("dirShadow", "spotShadow", "pointShadow") hold
    // this many maps per light type: with the material and lighting samplers a fragment stage
    // stays within the 32 samplers a driver may limit it to.
    static constexpr int kShadowMapsPerLightType = 4;

    // Start-up, once, after the window and its context exist: loads the OpenGL functions
    // through the current context, sets the GL state, builds the shader table and the engine
    // camera. Throws std::runtime_error ("FAIL TO LOAD GLAD", "FAIL TO LOAD FREETYPE") when
    // the OpenGL loader or FreeType cannot be started.
    void Init();
    // Releases the programs, the cameras' and renderers' GL objects and FreeType while the
    // context still exists. Also run by the destructor; a second run does nothing.
    void Shutdown();

    // The engine camera at index; an index out of range logs "Camera index not found: " and
    // the index, and gives camera 0.
    Camera& GetCamera(unsigned index);
    // The viewport becomes the whole window.
    void ResetViewport();
    // Models that other systems own and initialise: Shutdown destroys their GL objects with the
    // engine's own, while the context exists, and forgets them. Adding one twice keeps one
    // entry; removing one that is not listed does nothing.
    void AddExternalModel(IModel* model);
    void RemoveExternalModel(IModel* model);

    // Index of the loaded skybox with exactly that path, -1 when none.
    int FindSkybox(const std::string& path) const;
    // Loads the skybox file unless an entry with that path is loaded; makeCurrent makes the
    // entry current and precomputes its lighting. A skybox whose cube map lacks a face stays
    // listed but is never made current (logged): the scene keeps its clear colour.
    void LoadSkybox(const std::string& path, bool makeCurrent);

    // What a scene file stores of the background. Reading a scene first drops the current
    // skybox, then sets the clear colour and, when the scene uses one, loads its skybox and
    // makes it current.
    void ResetCurrentSkybox();
    void SetSceneBackground(const float4& clearColor, bool useSkybox, const std::string& path);
    // The path of the skybox the scene asked for last (saved with the scene even when its
    // faces could not be loaded), null when it asked for none.
    const std::string* CurrentSkyboxPath() const;

    // Once per frame: resolves the model and material slots of the visible, active, dynamic
    // render components that are changed or still unresolved (a model found refreshes the
    // component's bounds and marks its Transform changed), the instance-model slots of enabled
    // instance mesh components, and the material slots of sprites. Ids not loaded stay -1 and
    // are looked up again the next frame.
    void UpdateRenderables();
    // Switches the component to the model of that id, taking its material slot afresh; an id
    // that is not loaded logs "RenderEngine::UpdateModel (Model not found) " and the id and
    // changes nothing. The bounds are left as they were.
    void UpdateModel(RenderComponent& component, const std::string& id);
    // Switches the component to the material of that id; an id that is not loaded logs
    // "RenderEngine::UpdateMaterial (material not found) " and the id and changes nothing.
    void UpdateMaterial(RenderComponent& component, const std::string& id);
    // The visible flag of every render component of an entity with a Transform.
    void SetAllVisible(bool visible);
    // Draws with the program of the slot, which the caller has made current: in the opaque lit
    // call every instance model, then the render components that are active, visible, have a
    // model and match additive and lit; each only when its material uses that program (the
    // shadow programs take every material but the 2D one). A material slot of -1, outside the
    // table or free draws the default material.
    void DrawRenderables(int slot, bool additive, bool lit);
    // Binds the image-based-lighting maps and points the program's "irradianceMap",
    // "prefilterMap" and "brdfLUT" samplers at them; without a current skybox (or before its
    // maps exist) at the black defaults of their kinds. The program is current.
    void BindImageBasedLighting(const Shader& shader);
    // Draws the scene through the camera into framebuffer (0 is the window); the
    // post-processing target is 0 for the game and 1 for the editor's game view.
    void RenderGameScene(const CameraComponent& camera, const float3& cameraPosition,
                         unsigned framebuffer, int postProcessingTarget);
    // Place every 2D sprite, or every text, on the window from its anchor, position override
    // and scale override, at the application's current window size (start-up, resize, scripts).
    void UpdateRender2DAnchors();
    void UpdateTextAnchors();
    // The 2D pass of a scene draw: every active sprite whose material is a 2D one, back to
    // front by z, with the camera's orthographic matrix; depth test and culling are off
    // during the pass and on again after it.
    void Draw2D(const float4x4& orthographic);
    // The text pass of a scene draw: every active text through the text program with the
    // camera's orthographic matrix.
    void DrawText(const float4x4& orthographic);
    // The model matrix with its x and y scale and translation multiplied by the screen scale
    // factors and the translation's w set to 1.
    float4x4 ScaleToScreen(const float4x4& model) const;

    // The frame's window clear: framebuffer 0 cleared to opaque black, colour and depth.
    void ClearWindow();
    // The frame's state reset after the scene draw: no vertex array, program 0, and the
    // default 2D texture on unit 0.
    void ResetFrameState();
    // Resets the per-frame content of the grid, the line renderers and every instance model.
    void ClearRenderers();
    // The window's client area changed (the size is already stored in the application): the
    // viewport, every camera's framebuffer, the screen targets, camera 0's projection on
    // every program, the 2D anchors and the screen scales.
    void OnWindowResize(int width, int height);
    // The scene clear: every shadow map is deleted, its texture unit given back, and the
    // light tables are emptied.
    void ClearSceneLights();

    // The depth pass of every active shadow-casting light into its map (made the first time
    // the light casts), each followed by binding returnFramebuffer again. The caller culls
    // front faces around the call and sets its own viewport afterwards.
    void RenderShadowMaps(unsigned returnFramebuffer);
    // For the current program: binds the shadow map of every active light that has one on its
    // unit and points "dirShadow[k]", "spotShadow[i]" or "pointShadow[j]" at it, k, i and j
    // counting the active lights of each type in the order the light arrays do; uploads the
    // directional and spot light-space matrices under the same indices.
    void BindShadowMaps(const Shader& shader);
    // The depth pass of one directional or spot light into its map, then returnFramebuffer
    // is bound again. Entity -1, or a light whose direction gives no view, draws nothing.
    void RenderDirShadow(DirShadowMap& map, int entity, unsigned returnFramebuffer);
    void RenderSpotShadow(SpotShadowMap& map, int entity, unsigned returnFramebuffer);

    // Binds the 1x1 default textures on their units again (2D on 0, cube map on 1), for a
    // pass that bound something else there.
    void RestoreDefaultTextures();

    // Culling by a camera: the render components (and skinned or frame-animated models) whose
    // entity owns a collision object reaching between the camera's four side planes become
    // visible, the other such components invisible; components of entities without a collision
    // object stay visible. Then the newly visible components are resolved. Without a physics
    // broadphase it logs "Culling: Broadphase invalid. Skipping...." and changes nothing.
    void CullRenderables(const float4x4& view, const float4x4& projection);
    // Culling by a trigger volume: only the render components of the solid bodies overlapping
    // the ghost (and of entities without a collision object) stay visible, then resolved.
    void CullToGhost(const GhostObject& ghost);
    // Drops the per-frame instances of every instance model, in list order; the persistent
    // ones stay.
    void ClearInstanceModels();

    // An engine camera's view, position, projection, fog and "u_shadowActive" 1 on every
    // usable program.
    void SetCameraUniforms(Camera& camera);

    // The scene through an engine camera (the editor's scene view); post-processing target 0.
    void RenderEditorScene(Camera& camera, const float3& cameraPosition, unsigned framebuffer);

    // The passes of a scene draw; each binds its program and program 0 again at its end.
    void DrawSkybox();
    void DrawGrid();
    void DrawLines();
    void DrawDebugLines();
    void DrawInstanceGizmos();
    void DrawPostProcessing(const float4x4& orthographic, unsigned colourTexture, int target);

    std::vector<SkyboxRenderer> mSkyboxes;
    float4 mClearColor{0.0f, 0.0f, 0.0f, 1.0f};
    int mCurrentSkybox = -1;
    std::vector<Shader> mShaders;
    // The skybox last asked to become current, made current or not; -1 for none.
    int mRequestedSkybox = -1;

    // The editor's gizmos: translate, translate, rotate, scale.
    std::vector<std::shared_ptr<InstanceGizmo>> mInstanceGizmos;
    GridRenderer mGrid;

    // No pass makes G-buffer textures; their units (0) are what the lit programs receive.
    GBuffer mGBuffer;

    // The shadow maps of the scene's lights by entity; emptied by every scene clear.
    ShadowMapSet mLights;
    // A point-light cube map made at start-up; no pass draws into it.
    OmniShadowCubemap mPointShadowMap;

    // Draws the one quad of every 2D sprite.
    Mesh2DRenderer mQuadRenderer;
    // The fonts, the first one the text renderer's.
    std::vector<Font> mFonts;
    TextRenderer mTextRenderer;
    PostProcessing mPostProcessing;
    // The image-based lighting of the skybox made current last; empty until then. The
    // irradiance and prefiltered cube maps are redrawn whenever a skybox becomes current; the
    // BRDF table depends on no skybox and is drawn once.
    Texture mIrradianceMap;
    Texture mPrefilterMap;
    Texture mBrdfLut;
    // The cube the maps are captured through, made at the first precomputation: importing it
    // again at each one would cost more than drawing the maps.
    MeshRenderer mCaptureCube;

    bool mCullingEnabled = true;
    LineRenderer<1000> mLines{5.0f};
    DebugLineRenderer mDebugLines{5.0f};

    MaterialManager mMaterialManager;
    ModelManager mModelManager;
    std::vector<IModel*> mExternalModels;
    CameraManager mCameraManager;

    int mInitialHeight = 0;
    int mInitialWidth = 0;
    float mScreenScaleX = 1.0f;
    float mScreenScaleY = 1.0f;
    std::vector<Camera> mCameras;

    // Whether Init ran and Shutdown has not: GL calls are made only in between.
    bool mInitialised = false;
    // The core profile draws nothing without a bound vertex array, even without attributes.
    unsigned mEmptyVertexArray = 0;
    unsigned mDefaultTexture2D = 0;
    unsigned mDefaultCubemap = 0;

private:
    friend class Singleton<RenderEngine>;
    RenderEngine() = default;
    ~RenderEngine() override;

    // Init's steps, in their order.
    void LoadOpenGL();
    void InitFreeType();
    void SetGLState();
    void CreateDefaultTextures();
    void CreateDefaultMaterial();
    void CreateBasicModels();
    // Hands the asset queues' requests to the material and model managers.
    void InstallAssetLoaders();
    void CreateEditorCamera();
    void LoadFonts();
    void InitTextRenderer();
    void InitGizmos();
    void LoadDefaultSkybox();
    void InitLineRenderers();
    void InitPostProcessing();
    void InitPointShadowMap();
    void InitQuadRenderer();
    void RecordWindowSize();
    void PrintRendererName();

    // Shutdown's steps that belong to other owners, in their order.
    void DeletePrograms();
    void ReleaseCameras();
    void ReleaseModels();
    void ReleaseSkyboxes();
    void ReleaseImageBasedLighting();
    void ReleaseLineRenderers();
    void ReleaseShadowMaps();
    void Release2D();
    void ReleaseDefaults();

    // The steps of a scene draw that the lights, shadows, lit geometry and particle passes
    // fill, in their order.
    void SetLightUniforms(const Shader& shader);
    void SetGBufferUniforms(const Shader& shader);
    void DrawGameGeometry(const CameraComponent& camera);
    void DrawEditorGeometry(Camera& camera);
    void DrawLightGizmos();
    // The three image-based-lighting maps from the skybox at that index (nothing for -1). A
    // capture that cannot be made is logged and the previous maps stay.
    void PrecomputeIBL(int skybox);
    // The point-light depth pass into the six faces of its cube map.
    void RenderPointShadow(PointShadowMap& map, int entity, unsigned returnFramebuffer);
    // What a depth pass draws with the current depth program: every visible render component
    // that is not additive (lit ones first or last) and every animation.
    void DrawShadowCasters(const Shader& shader, bool litFirst);
    // The casters of a point or directional light: those overlapping its trigger volume when
    // it has one, otherwise all.
    void CullToLightVolume(int entity);

    // Steps 1 to 12 of a scene draw with the camera's values.
    struct SceneView;
    void DrawScene(const SceneView& view);

    // The three passes of UpdateRenderables, in their order. Pass 3: the material index of
    // every sprite that is unresolved or changed.
    void ResolveRenderComponents();
    void ResolveInstanceMeshes();
    void UpdateSpriteMaterials();

    // The lit pass that both geometry entry points share, through the camera's matrices:
    // culling (or every component visible with culling off), opaque then additive models of
    // the basic and pbr programs, then the skinned models.
    void DrawLitGeometry(const float4x4& view, const float4x4& projection);
    // Every shadow sampler of the program on the default unit of its kind, so that a light
    // without a shadow map still names a texture; the shadow maps bound after it take over.
    void BindShadowSamplerDefaults(const Shader& shader);
    // The material in the slot; the default material for -1, a slot outside the table or a
    // free one.
    Material* DrawMaterial(int slot);
    // Every material sampler of the program on the default 2D unit, after a material's draw
    // unbound its textures (a program starts so after its link).
    void ResetMaterialSamplers(const Shader& shader);
    // One material kept current over consecutive draws of a pass.
    class MaterialRun;

    void* mFreeType = nullptr;
};

} // namespace TolvekEngine
