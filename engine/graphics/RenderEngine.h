#pragma once

#include "engine/core/Singleton.h"
#include "engine/core/math/MathTypes.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/CameraManager.h"
#include "engine/graphics/MaterialManager.h"
#include "engine/graphics/Renderer.h"
#include "engine/graphics/assets/ModelManager.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

struct CameraComponent;

namespace TolvekEngine
{

// A loaded skybox; the path is what a scene file names it by.
struct Skybox
{
    std::string mPath;
};

// A linked shader program; every program has the uniform "projectionMatrix".
struct ShaderProgram
{
    unsigned mProgram = 0;
};

// The renderer of the game: GL state, the shader table, the engine cameras and the screen
// framebuffers, the skyboxes, the light tables and the renderers with per-frame content. It
// owns the material, model and camera managers.
class RenderEngine : public Singleton<RenderEngine>
{
public:
    // Start-up, after the window and its context exist: loads the OpenGL functions through the
    // current context and sets up what the frame's drawing needs. Ends the process when the
    // OpenGL loader or FreeType cannot be started.
    void Init();
    // Releases the GL objects and FreeType while the context still exists. Also run by the
    // destructor; a second run does nothing.
    void Shutdown();

    // Resolves the model, material and instance indices of render components whose changed
    // flag is set or whose index is still -1.
    void UpdateRenderables();
    // Draws the scene through the camera into framebuffer (0 is the window).
    void RenderGameScene(const CameraComponent& camera, const float3& cameraPosition,
                         unsigned framebuffer, bool editorView);
    // Place every 2D sprite, or every text, on the window from its anchor, position override
    // and scale override, at the application's current window size (start-up, resize, scripts).
    void UpdateRender2DAnchors();
    void UpdateTextAnchors();
    // The model matrix with its x and y scale and translation multiplied by the screen scale
    // factors and the translation's w set to 1.
    float4x4 ScaleToScreen(const float4x4& model) const;

    // Re-creates the two screen framebuffers at the screen size; when one is incomplete the
    // next is not made. The last one handled stays bound. Returns whether both are complete.
    bool RecreateScreenFramebuffers();

    // Adds the skybox file unless an entry with that path is loaded; makeCurrent makes the
    // entry current.
    void LoadSkybox(const std::string& path, bool makeCurrent);

    // Resets the per-frame content of every renderer and model (frame step 13).
    void ClearRenderers();

    bool mInitialised = false;
    int mScreenWidth = 0;
    int mScreenHeight = 0;
    unsigned mScreenFramebuffers[2] = {0, 0};
    unsigned mScreenTextures[2] = {0, 0};
    unsigned mEmptyVertexArray = 0;
    std::vector<ShaderProgram> mShaders;
    std::vector<Camera> mCameras;
    float mScreenScaleX = 1.0f;
    float mScreenScaleY = 1.0f;

    // Lights by entity; emptied by every scene clear.
    std::unordered_map<int, int> mPointLights;
    std::unordered_map<int, int> mDirectionalLights;
    std::unordered_map<int, int> mSpotLights;

    int mCurrentSkybox = -1;
    std::vector<Skybox> mSkyboxes;
    float4 mSkyboxColor{0.0f, 0.0f, 0.0f, 1.0f};

    // Gizmo instances by entity; the editor's selection clear resets it.
    std::unordered_map<int, int> mGizmoInstances;

    GridRenderer mGridRenderer;
    LineRenderer mLineRenderer{1000};
    LineRenderer mDebugLineRenderer{2000000};
    std::vector<IModel*> mModelList;

    MaterialManager mMaterialManager;
    ModelManager mModelManager;
    CameraManager mCameraManager;

private:
    friend class Singleton<RenderEngine>;
    RenderEngine() = default;
    ~RenderEngine() override;

    // Pass 3 of UpdateRenderables: the material index of every sprite that is unresolved or
    // changed.
    void UpdateSpriteMaterials();

    void* mFreeType = nullptr;
};

} // namespace TolvekEngine
