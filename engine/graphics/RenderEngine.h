#pragma once

#include "engine/core/Singleton.h"
#include "engine/core/math/MathTypes.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/CameraManager.h"
#include "engine/graphics/Font.h"
#include "engine/graphics/InstanceGizmo.h"
#include "engine/graphics/LineRenderer.h"
#include "engine/graphics/MaterialManager.h"
#include "engine/graphics/Mesh2DRenderer.h"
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

    // Resolves the model, material and instance indices of render components whose changed
    // flag is set or whose index is still -1.
    void UpdateRenderables();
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

    bool mCullingEnabled = true;
    LineRenderer<1000> mLines{5.0f};
    DebugLineRenderer mDebugLines{5.0f};

    MaterialManager mMaterialManager;
    ModelManager mModelManager;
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
    void PrecomputeIBL(int skybox);
    // The point-light depth pass into the six faces of its cube map.
    void RenderPointShadow(PointShadowMap& map, int entity, unsigned returnFramebuffer);
    // What a depth pass draws with the current depth program: every render component and
    // animation that can cast a shadow.
    void DrawShadowCasters(const Shader& shader);

    // Steps 1 to 12 of a scene draw with the camera's values.
    struct SceneView;
    void DrawScene(const SceneView& view);

    // Pass 3 of UpdateRenderables: the material index of every sprite that is unresolved or
    // changed.
    void UpdateSpriteMaterials();

    void* mFreeType = nullptr;
};

} // namespace TolvekEngine
