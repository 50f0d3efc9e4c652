// The scene view, the game view and the camera settings, driven as a user does: windows
// resized, the pointer and keys pushed through the platform layer, the window read back.

#include "tests/editor/sceneview/SceneViewSupport.h"

#include "editor/ArchetypeHandler.h"
#include "editor/BaseWindow.h"
#include "editor/CameraControl.h"
#include "editor/EditorManager.h"
#include "editor/EditorOperations.h"
#include "editor/GizmoManager.h"
#include "editor/sceneview/CameraEditor.h"
#include "editor/sceneview/GameCamera.h"
#include "engine/core/GUITool.h"
#include "engine/core/components/CameraComponent.h"
#include "engine/core/components/EntityNameComponent.h"
#include "engine/core/components/Transform.h"
#include "engine/core/ecs/ECSEditorHandler.h"
#include "engine/core/ecs/ECSWorld.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/RenderEngine.h"
#include "platform/KeyCodes.h"

#include <cmath>
#include <filesystem>
#include <fstream>

using namespace TolvekTest;
namespace VK = TolvekEngine::Platform::VK;

namespace
{

TolvekEngine::Camera& EditorCamera()
{
    return TolvekEngine::RenderEngine::GetInstance().GetCamera(0);
}

// The four values are the image's width, height, left and top, in that order.
const float* SceneViewport()
{
    return TolvekEditor::EditorManager::GetInstance().mSceneViewport;
}

// The window must be registered under this key, as the result of the cast is dereferenced at once.
TolvekEditor::CameraEditor& View()
{
    return *dynamic_cast<TolvekEditor::CameraEditor*>(
        TolvekEditor::EditorManager::GetInstance().FindWindow("CameraEditor"));
}

// A point of the image by fractions of its width and height.
float2 ImagePoint(float fx, float fy)
{
    // Fractions run from the top left, so (0.5, 0.5) is the centre whatever size the image has at
    // the moment.
    const float* view = SceneViewport();
    return {view[2] + view[0] * fx, view[3] + view[1] * fy};
}

class SceneView : public SceneViewTest
{
};

} // namespace

TEST_F(SceneView, TheImageFitsSixteenByNineIntoTheWindow)
{
    struct Case
    {
        // The expected image fills the window's whole height or width, whichever is the tighter:
        // 400 x 16 / 9 = 711.1 wide for a height of 400, and 400 x 9 / 16 = 225 high for a width
        // of 400. The height counts the title bar too, although the image starts below it.
        float mWidth, mHeight;
        float mImageWidth, mImageHeight;
        float mLeftOffset;
    };
    const Case cases[] = {
        {1000.0f, 400.0f, 711.111f, 400.0f, (1000.0f - 711.111f) * 0.5f}, // wider: centred
        {400.0f, 600.0f, 400.0f, 225.0f, 0.0f},                           // narrower: left edge
        {640.0f, 360.0f, 640.0f, 360.0f, 0.0f},                           // exactly 16:9
    };
    for (const Case& c : cases)
    {
        SetWindowRect("Camera", kWindowX, kWindowY, c.mWidth, c.mHeight);
        // The new size has to go through a layout before the image and the viewport follow it.
        mHarness->Turns(2);
        ImGuiWindow* window = ImGui::FindWindowByName("Camera");
        ASSERT_NE(window, nullptr);
        EXPECT_NEAR(View().mImageSize.x, c.mImageWidth, 0.01f) << c.mWidth;
        EXPECT_NEAR(View().mImageSize.y, c.mImageHeight, 0.01f) << c.mWidth;
        EXPECT_NEAR(SceneViewport()[0], c.mImageWidth, 0.01f) << c.mWidth;
        EXPECT_NEAR(SceneViewport()[1], c.mImageHeight, 0.01f) << c.mWidth;
        EXPECT_NEAR(SceneViewport()[2], window->Pos.x + c.mLeftOffset, 0.01f) << c.mWidth;
        // Below the title bar, where the window's content starts.
        EXPECT_NEAR(SceneViewport()[3], window->DC.CursorStartPos.y, 0.01f) << c.mWidth;
        // These two hold the window's own size and place, not those of the image fitted into it.
        EXPECT_EQ(View().mSize[0], c.mWidth);
        EXPECT_EQ(View().mPosition[0], kWindowX);
    }
}

TEST_F(SceneView, TheImageShowsTheSceneUprightThroughTheEditorCamera)
{
    AddCube({0.0f, 0.7f, 6.0f}, "sv-red");
    AddCube({0.0f, -0.7f, 6.0f}, "sv-green");
    mHarness->Turns(2);
    const auto pixels = mHarness->TurnAndReadPixels();
    // 0.9 and -0.9 lie inside the cubes, which reach from 0.2 to 1.2 on either side of the middle,
    // but off their centres. An image shown upside down would swap the two colours.
    const float2 upper = ToScreen({0.0f, 0.9f, 6.0f});
    const float2 lower = ToScreen({0.0f, -0.9f, 6.0f});
    // Checks the projection itself: the higher world point must have the smaller y on the screen.
    EXPECT_LT(upper.y, ImagePoint(0.5f, 0.5f).y);
    EXPECT_TRUE(PixelNear(EditorHarness::PixelAt(pixels, int(upper.x), int(upper.y)), 255, 0, 0));
    EXPECT_TRUE(PixelNear(EditorHarness::PixelAt(pixels, int(lower.x), int(lower.y)), 0, 255, 0));
}

TEST_F(SceneView, TypedCameraValuesThatMakeNoProjectionKeepTheLastOne)
{
    AddCube({0.0f, 0.7f, 6.0f}, "sv-red");
    mHarness->Turns(2);
    // A copy taken while the values are still good; the camera's own matrix is what the loop
    // compares against it.
    const float4x4 before = EditorCamera().mPerspectiveMatrix;
    const float2 upper = ToScreen({0.0f, 0.9f, 6.0f});
    struct Case
    {
        // One unusable value at a time: an angle of 0 or 180, a near plane at 0, a far plane in
        // front of the near one, and NaN.
        float mFov, mNear, mFar;
    } const cases[] = {{0.0f, 0.1f, 1000.0f},
                       {180.0f, 0.1f, 1000.0f},
                       {45.0f, 0.0f, 1000.0f},
                       {45.0f, 10.0f, 5.0f},
                       {NAN, 0.1f, 1000.0f}};
    for (const Case& c : cases)
    {
        EditorCamera().mFov = c.mFov;
        EditorCamera().mNear = c.mNear;
        EditorCamera().mFar = c.mFar;
        // The turn lets the editor try to build a projection from the bad values. The cube must
        // still be red at the point computed before the loop, as the old matrix stays in use.
        const auto pixels = mHarness->TurnAndReadPixels();
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(EditorCamera().mPerspectiveMatrix.Data()[i], before.Data()[i]) << c.mFov;
        EXPECT_TRUE(
            PixelNear(EditorHarness::PixelAt(pixels, int(upper.x), int(upper.y)), 255, 0, 0))
            << c.mFov << " " << c.mNear << " " << c.mFar;
    }
    // The camera is shared by all tests, so the last bad values must not stay in it.
    TolvekEditor::CameraControl::GetInstance().ResetCamera();
}

TEST_F(SceneView, TheGameViewShowsTheActiveCameraOrTellsHowToGetOne)
{
    auto& editor = TolvekEditor::EditorManager::GetInstance();
    // The game view takes over the place of the scene view, which has to be closed so that it does
    // not lie over the pixels read here.
    editor.FindWindow("CameraEditor")->mOpen = false;
    editor.FindWindow("GameCamera")->mOpen = true;
    SetWindowRect("GameCamera", kWindowX, kWindowY, 640.0f, 400.0f);
    AddCube({0.0f, 0.7f, 6.0f}, "sv-red");
    TolvekEditor::GameCamera::sShow = false;
    mHarness->Turns(2);
    auto* game = dynamic_cast<TolvekEditor::GameCamera*>(editor.FindWindow("GameCamera"));
    ImGuiWindow* window = ImGui::FindWindowByName("GameCamera");
    ASSERT_NE(window, nullptr);
    // "Show?" off: the checkbox alone.
    EXPECT_FALSE(mHarness->ItemRect("GameCamera", "Show?##displaygamecam") == std::nullopt);
    // The end of the window's content with the checkbox alone; anything drawn under it pushes this
    // value down.
    const float checkboxBottom = window->DC.CursorMaxPos.y;

    TolvekEditor::GameCamera::sShow = true;
    mHarness->Turns(2);
    EXPECT_GT(window->DC.CursorMaxPos.y, checkboxBottom); // the text below it

    // A camera entity standing at the origin, looking along +z.
    auto& registry = TolvekEngine::ECSWorld::GetInstance().mRegistry;
    // Only now does the scene have a camera to show. The turns after it let the engine make it the
    // active one, which is asserted because the rest reads its picture.
    const int camera = AddEntity({0.0f, 0.0f, 0.0f});
    registry.GetComponent<Transform>(camera).mRotation = {0.0f, 90.0f, 0.0f};
    registry.AddComponent<CameraComponent>(camera);
    mHarness->Turns(3);
    ASSERT_EQ(TolvekEngine::RenderEngine::GetInstance().mCameraManager.mActiveCamera, camera);
    // The image is the last item in the window, so its top is the end of the content less its
    // height.
    const float imageTop = window->DC.CursorMaxPos.y - game->mImageSize.y;
    const float x = window->Pos.x + game->mImageSize.x * 0.5f;
    // ToScreen works through the editor camera and so cannot serve here. 0.41421 is the tangent of
    // 22.5 degrees, half the field of view: a point 0.9 up at a distance of 6 lies at 0.9 / 2.485
    // = 0.362 of the half height, which is 0.319 of the height from the top.
    const float y = imageTop + game->mImageSize.y * (0.5f - 0.9f / (6.0f * 0.41421f) * 0.5f);
    auto pixels = mHarness->TurnAndReadPixels();
    EXPECT_NEAR(game->mImageSize.x / game->mImageSize.y, 16.0f / 9.0f, 0.01f);
    EXPECT_TRUE(PixelNear(EditorHarness::PixelAt(pixels, int(x), int(y)), 255, 0, 0));

    TolvekEditor::GameCamera::sShow = false;
    mHarness->Turns(2);
    pixels = mHarness->TurnAndReadPixels();
    // With the box off again the same pixel must lose its red, so the picture goes away and not
    // just its update.
    EXPECT_FALSE(PixelNear(EditorHarness::PixelAt(pixels, int(x), int(y)), 255, 0, 0));
    editor.FindWindow("CameraEditor")->mOpen = true;
}

// --- Camera steering -------------------------------------------------------------------------

class CameraSteering : public SceneViewTest
{
protected:
    // The pointer over the image, the button pressed, the pointer moved by (dx, dy), the
    // button released.
    void Drag(int button, int dx, int dy, float fx = 0.5f, float fy = 0.5f)
    {
        const float2 at = ImagePoint(fx, fy);
        const int x = int(at.x), y = int(at.y);
        mHarness->Game().MouseMotion(x, y);
        mHarness->Turn();
        mHarness->Game().MouseButton(button, true, x, y);
        mHarness->Turn();
        // Recorded after the press has had its turn, so what the tests measure comes from the
        // movement alone and not from the press.
        mStart = EditorCamera().mPosition;
        mStartYaw = EditorCamera().mYaw;
        mStartPitch = EditorCamera().mPitch;
        // The whole distance arrives in a single turn, so exactly one frame's time enters the
        // result.
        mHarness->Game().MouseMotion(x + dx, y + dy);
        mHarness->Turn();
        mHarness->Game().MouseButton(button, false, x + dx, y + dy);
        mHarness->Turn();
    }
    float3 Moved() const
    {
        const float3 p = EditorCamera().mPosition;
        return {p.x - mStart.x, p.y - mStart.y, p.z - mStart.z};
    }
    float3 mStart;
    float mStartYaw = 0.0f, mStartPitch = 0.0f;
};

TEST_F(CameraSteering, ARightDragTurnsByTheDragTimesSensitivityAndFrameTime)
{
    // 60 px right and 60 px down: yaw + 60 x 5 / 60, pitch - 60 x 5 / 60.
    Drag(VK::RButton, 60, 60);
    EXPECT_NEAR(EditorCamera().mYaw - mStartYaw, 5.0f, 1e-3f);
    // Screen y grows downwards, so a drag down gives a positive distance and a falling pitch.
    EXPECT_NEAR(EditorCamera().mPitch - mStartPitch, -5.0f, 1e-3f);
}

TEST_F(CameraSteering, LeftAndMiddleDragsMoveTheCamera)
{
    // The camera looks along +z: its right is -x, its up +y.
    struct Case
    {
        int mButton, mDx, mDy;
        float3 mExpected;
    } const cases[] = {
        {VK::LButton, 0, -60, {0.0f, 0.0f, 1.0f}}, // up: forward by 60 / 60
        {VK::LButton, 0, 60, {0.0f, 0.0f, -1.0f}}, // down: back
        {VK::MButton, 0, -60, {0.0f, 2.0f, 0.0f}}, // up by 2 x 60 / 60
        {VK::MButton, 60, 0, {-3.0f, 0.0f, 0.0f}}, // right by 3 x 60 / 60
    };
    for (const Case& c : cases)
    {
        // Placed afresh for each case, so one movement does not add to the next.
        PlaceCamera({0.0f, 0.0f, 0.0f}, 90.0f, 0.0f);
        Drag(c.mButton, c.mDx, c.mDy);
        const float3 moved = Moved();
        EXPECT_NEAR(moved.x, c.mExpected.x, 1e-3f) << c.mButton << " " << c.mDy;
        EXPECT_NEAR(moved.y, c.mExpected.y, 1e-3f) << c.mButton << " " << c.mDy;
        EXPECT_NEAR(moved.z, c.mExpected.z, 1e-3f) << c.mButton << " " << c.mDy;
    }
}

TEST_F(CameraSteering, OneWheelNotchMovesSixtyTimesTheFrameTimeAlongTheFront)
{
    const float2 at = ImagePoint(0.5f, 0.5f);
    mHarness->Game().MouseMotion(int(at.x), int(at.y));
    mHarness->Turn();
    const float3 start = EditorCamera().mPosition;
    // One notch at a frame time of 1 / 60 makes 60 x 1 / 60 = 1 unit, here along +z.
    mHarness->Game().MouseWheel(1);
    mHarness->Turn();
    EXPECT_NEAR(EditorCamera().mPosition.z - start.z, 60.0f / 60.0f, 1e-3f);
    EXPECT_NEAR(EditorCamera().mPosition.x - start.x, 0.0f, 1e-3f);
}

TEST_F(CameraSteering, AViewThePointerIsNotOverIgnoresEveryButtonAndTheWheel)
{
    auto* console = ImGui::FindWindowByName("Console");
    ASSERT_NE(console, nullptr);
    // A point well inside the console window, where the presses belong to that window and not to
    // the scene view.
    const int x = int(console->Pos.x + 100.0f), y = int(console->Pos.y + 60.0f);
    const float3 start = EditorCamera().mPosition;
    const float yaw = EditorCamera().mYaw;
    for (int button : {VK::LButton, VK::RButton, VK::MButton})
    {
        mHarness->Game().MouseMotion(x, y);
        mHarness->Turn();
        mHarness->Game().MouseButton(button, true, x, y);
        mHarness->Turn();
        // Movement with the button held is what would steer the camera over the view, so each
        // button gets a real drag here.
        mHarness->Game().MouseMotion(x + 40, y - 30);
        mHarness->Turn();
        mHarness->Game().MouseButton(button, false, x + 40, y - 30);
        mHarness->Turn();
    }
    mHarness->Game().MouseWheel(1);
    mHarness->Turn();
    // The notch turned elsewhere is not kept for when the pointer comes over the view.
    const float2 over = ImagePoint(0.5f, 0.5f);
    mHarness->Game().MouseMotion(int(over.x), int(over.y));
    mHarness->Turns(2);
    // Compared exactly and not within a tolerance: an ignored input must leave the camera without
    // even a rounding change.
    EXPECT_EQ(EditorCamera().mPosition.x, start.x);
    EXPECT_EQ(EditorCamera().mPosition.y, start.y);
    EXPECT_EQ(EditorCamera().mPosition.z, start.z);
    EXPECT_EQ(EditorCamera().mYaw, yaw);
}

TEST_F(CameraSteering, AFocusMovementConvergesAndARightPressStopsIt)
{
    auto& control = TolvekEditor::CameraControl::GetInstance();
    // The movement eases from this field and not from the camera, so it has to be brought up to
    // the camera's place first.
    control.mCurrentPosition = EditorCamera().mPosition;
    control.mTargetPosition = {4.0f, 2.0f, 20.0f};
    control.mEasing = true;
    int frames = 0;
    // The limit ends the test with a failure instead of an endless loop if the movement never
    // settles.
    while (control.mEasing && frames < 500)
    {
        mHarness->Turn();
        ++frames;
    }
    EXPECT_FALSE(control.mEasing);
    // More than ten frames shows a gradual movement; a jump to the target would end at once.
    EXPECT_GT(frames, 10);
    // Easing ends when the camera is near the target, not exactly on it, hence the wide tolerance.
    EXPECT_NEAR(EditorCamera().mPosition.x, 4.0f, 0.08f);
    EXPECT_NEAR(EditorCamera().mPosition.y, 2.0f, 0.08f);
    EXPECT_NEAR(EditorCamera().mPosition.z, 20.0f, 0.08f);

    PlaceCamera({0.0f, 0.0f, 0.0f}, 90.0f, 0.0f);
    control.mCurrentPosition = {0.0f, 0.0f, 0.0f};
    control.mTargetPosition = {0.0f, 0.0f, 40.0f};
    control.mEasing = true;
    mHarness->Turns(3);
    // The press is over no window: it stops the movement wherever the pointer is.
    mHarness->Game().MouseButton(VK::RButton, true, 1275, 715);
    mHarness->Turn();
    EXPECT_FALSE(control.mEasing);
    // Taken in the turn of the press. After three of the frames towards z = 40 the camera must
    // have left 0 but not yet come half way, and three more turns after the release must not start
    // it again.
    const float stoppedAt = EditorCamera().mPosition.z;
    mHarness->Game().MouseButton(VK::RButton, false, 1275, 715);
    mHarness->Turns(3);
    EXPECT_GT(stoppedAt, 0.0f);
    EXPECT_LT(stoppedAt, 20.0f);
    EXPECT_EQ(EditorCamera().mPosition.z, stoppedAt);
}

// --- Keys ----------------------------------------------------------------------------------

TEST_F(SceneView, ModeKeysActWhileTheViewHasTheFocusAndPlayIsOff)
{
    auto& gizmos = TolvekEditor::GizmoManager::GetInstance();
    // Keys go to the focused window, and the focus given here counts from the next frame.
    ImGui::SetWindowFocus("Camera");
    mHarness->Turn();
    struct Case
    {
        // The last case leaves mode 1 on purpose: the W while playing would change it to 0 and the
        // R in another window to 2, so either key being heard would show.
        int mKey;
        int mMode;
    } const cases[] = {{'E', 1}, {'R', 2}, {'W', 0}, {'E', 1}};
    for (const Case& c : cases)
    {
        mHarness->TapKey(c.mKey);
        EXPECT_EQ(gizmos.mMode, c.mMode) << char(c.mKey);
    }
    TolvekEditor::GUITool::GetInstance().mPlaying = true;
    mHarness->TapKey('W');
    EXPECT_EQ(gizmos.mMode, 1);
    // Off again before the focus test, so that the focus alone can be what holds the R back.
    TolvekEditor::GUITool::GetInstance().mPlaying = false;

    // Another window focused: the keys are not the view's.
    ImGui::SetWindowFocus("Console");
    mHarness->Turn();
    mHarness->TapKey('R');
    EXPECT_EQ(gizmos.mMode, 1);
}

TEST_F(SceneView, NineTogglesToASecondCameraOnlyWhenThereIsOne)
{
    auto& render = TolvekEngine::RenderEngine::GetInstance();
    // With one camera the key has nowhere to go, and the first half of the test rests on that.
    ASSERT_EQ(render.mCameras.size(), 1u);
    ImGui::SetWindowFocus("Camera");
    mHarness->Turn();
    mHarness->TapKey('9');
    EXPECT_EQ(TolvekEditor::CameraEditor::sSceneCameraIndex, 0);
    // A second tap, because an index that had silently moved to 1 would be noticed only when it is
    // used or moved again.
    mHarness->TapKey('9');
    EXPECT_EQ(TolvekEditor::CameraEditor::sSceneCameraIndex, 0);

    render.mCameras.push_back(render.mCameras.front());
    // The copy draws into the editor camera's framebuffer; it owns none of its own.
    mHarness->TapKey('9');
    EXPECT_EQ(TolvekEditor::CameraEditor::sSceneCameraIndex, 1);
    mHarness->TapKey('9');
    EXPECT_EQ(TolvekEditor::CameraEditor::sSceneCameraIndex, 0);
    // Removed only after the index is back at 0, so the view does not point at a camera that no
    // longer exists.
    render.mCameras.pop_back();
    // Toggling must not even try an index outside the list, which would leave this line in the
    // console.
    EXPECT_EQ(ConsoleCount(0, "Camera index not found"), 0);
}

// --- Drops ---------------------------------------------------------------------------------

namespace
{
// A window of the test with one item dragging a path as a "FILE" payload.
class DragSourceWindow : public TolvekEditor::BaseWindow
{
public:
    using BaseWindow::BaseWindow;
    void Update() override
    {
        ImGui::Button("drag me##svsource", ImVec2(120.0f, 40.0f));
        // ImGui ties a drag source to the item submitted last, so this has to follow the button
        // directly.
        TolvekEditor::AssetDragSource(mPath, "FILE", mPath);
    }
    // Serves as the dragged text and the payload; a test sets it before the drag begins.
    std::string mPath;
};

// The Transform is empty, so the place the crate is found at comes from the drop and not from the
// prefab. Its name is what the test looks it up by.
const char* const kCratePrefab = R"({"Models": [], "Materials": [], "Animators": [],
 "ArcheActor": {"eId": 0, "EntityNameComponent": {"mName": "Crate"}, "Transform": {},
  "Child": []}})";
} // namespace

class SceneViewDrop : public SceneViewTest
{
protected:
    DragSourceWindow& Source()
    {
        auto& windows = TolvekEditor::EditorManager::GetInstance().mWindows;
        // Made on first use and then kept in the editor's window map, which owns it; later tests
        // find it there and only open it again.
        if (windows.find("SceneViewDragSource") == windows.end())
        {
            TolvekEditor::WindowEntry entry;
            entry.mGroup = 0;
            entry.mWindow = std::make_unique<DragSourceWindow>("SceneViewDragSource", 32, true);
            entry.mFirstUse[0] = 300.0f;
            // The scene view window ends at 100 + 405 = 505, so a window starting at 560 does not
            // cover the drop target.
            entry.mFirstUse[1] = 560.0f;
            entry.mFirstUse[2] = 200.0f;
            entry.mFirstUse[3] = 100.0f;
            windows.insert_or_assign("SceneViewDragSource", std::move(entry));
        }
        auto& source = *dynamic_cast<DragSourceWindow*>(
            TolvekEditor::EditorManager::GetInstance().FindWindow("SceneViewDragSource"));
        source.mOpen = true;
        return source;
    }
    // The window is closed but not removed. It stays in the map, and the base moves it back to its
    // first place along with the others.
    void TearDown() override
    {
        if (auto* window =
                TolvekEditor::EditorManager::GetInstance().FindWindow("SceneViewDragSource"))
            window->mOpen = false;
        SceneViewTest::TearDown();
    }
    // Drags the source's item onto the image's centre and lets go there.
    void DragOntoImage(const std::string& path)
    {
        Source().mPath = path;
        // The item's rectangle exists only once the window has been drawn with it.
        mHarness->Turns(2);
        const auto item = mHarness->ItemRect("SceneViewDragSource", "drag me##svsource");
        // This assertion leaves the helper but not the calling test, which goes on and fails at
        // its own checks.
        ASSERT_TRUE(item.has_value());
        const int x0 = int(item->GetCenter().x), y0 = int(item->GetCenter().y);
        const float2 target = ImagePoint(0.5f, 0.5f);
        mHarness->Game().MouseMotion(x0, y0);
        mHarness->Turn();
        mHarness->Game().MouseButton(VK::LButton, true, x0, y0);
        mHarness->Turn();
        // The pointer travels in six turns, so ImGui sees the movement with the button held,
        // starts the drag and finds the image under it before the release.
        for (int i = 1; i <= 6; ++i)
        {
            mHarness->Game().MouseMotion(x0 + int((target.x - x0) * i / 6),
                                         y0 + int((target.y - y0) * i / 6));
            mHarness->Turn();
        }
        mHarness->Game().MouseButton(VK::LButton, false, int(target.x), int(target.y));
        // The release is delivered in one turn, and the second gives the editor time to finish
        // acting on the drop.
        mHarness->Turns(2);
    }
};

TEST_F(SceneViewDrop, APrefabDraggedOntoTheImageStandsOneUnitInFrontOfTheCamera)
{
    const auto path = mHarness->Root() / "Assets/Prefabs/Crate.prefab";
    std::filesystem::create_directories(path.parent_path());
    // The stream is a temporary and closes at the end of the statement, so the prefab is
    // completely written before the drop reads it.
    std::ofstream(path, std::ios::binary) << kCratePrefab;
    DragOntoImage("Assets\\Prefabs\\Crate.prefab");
    const int crate = FindEntity("Crate");
    // Without the entity there is no Transform to read, so the test stops here.
    ASSERT_NE(crate, -1);
    const auto& place =
        TolvekEngine::ECSWorld::GetInstance().mRegistry.GetComponent<Transform>(crate).mPosition;
    const float3 expected = TolvekEditor::CameraControl::GetInstance().GetPointInFront();
    EXPECT_NEAR(place.x, expected.x, 1e-4f);
    EXPECT_NEAR(place.y, expected.y, 1e-4f);
    EXPECT_NEAR(place.z, expected.z, 1e-4f);
    // Checked against a plain number as well: the camera is at the origin looking along +z, so one
    // unit ahead is z = 1 even if GetPointInFront were wrong.
    EXPECT_NEAR(place.z, 1.0f, 1e-4f);
}

TEST_F(SceneViewDrop, AMissingPrefabDroppedOnTheImageIsLoggedAndMakesNothing)
{
    // The count before the drop, so the comparison holds whatever the editor already contains.
    const int before =
        static_cast<int>(TolvekEditor::ECSEditorHandler::GetInstance().mEntities.View().size());
    DragOntoImage("Assets\\Prefabs\\Nowhere.prefab");
    // The attempt is logged first and the failure after it, each once, so a single drop must not
    // be handled twice.
    EXPECT_EQ(ConsoleCount(1, "[ARCHETYPE] Creating \"Nowhere.prefab\""), 1);
    EXPECT_EQ(ConsoleCount(2, "[ARCHETYPE] Unable to locate archetype \"Nowhere.prefab\""), 1);
    EXPECT_EQ(
        static_cast<int>(TolvekEditor::ECSEditorHandler::GetInstance().mEntities.View().size()),
        before);
}

// --- Camera settings window ------------------------------------------------------------------

TEST_F(SceneView, TheCameraSettingsEditTheEditorCameraAndResetIt)
{
    auto& editor = TolvekEditor::EditorManager::GetInstance();
    auto* settings = editor.FindWindow("CameraControlGUI");
    ASSERT_NE(settings, nullptr);
    settings->mOpen = true;
    editor.FindWindow("CameraEditor")->mOpen = false;
    // The window is registered as "CameraControlGUI", but ImGui and the item lookups know it by
    // its title, "CameraControl".
    SetWindowRect("CameraControl", kWindowX, kWindowY, 420.0f, 400.0f);
    mHarness->Turns(2);
    // The three- and four-part fields are groups of items of their own ids; the single
    // items are found by their labels.
    for (const char* label :
         {"Type##selcam", "FOV##camfov", "Near##camnear", "Far##camfar", "Pitch##campitch",
          "Yaw##camyaw", "Roll##camroll", "Reset Camera to Default", "mFogDensity##camguifog",
          "mFogIsCalcPerVertex##camguifog", "mFogIsActive##camguifog"})
        EXPECT_TRUE(mHarness->ItemRect("CameraControl", label).has_value()) << label;

    // Ticking a fog box writes the camera; the reset puts every value back.
    ASSERT_TRUE(mHarness->Click("CameraControl", "mFogIsActive##camguifog"));
    EXPECT_TRUE(EditorCamera().mFogActive);
    // Both are moved away from their defaults, so the checks after the reset cannot pass by
    // chance.
    EditorCamera().mPosition = {1.0f, 2.0f, 3.0f};
    EditorCamera().mFov = 70.0f;
    ASSERT_TRUE(mHarness->Click("CameraControl", "Reset Camera to Default"));
    EXPECT_FALSE(EditorCamera().mFogActive);
    EXPECT_EQ(EditorCamera().mPosition.x, -30.0f);
    EXPECT_EQ(EditorCamera().mPosition.y, 7.0f);
    EXPECT_EQ(EditorCamera().mFov, 45.0f);

    // The one camera type, chosen, keeps the editor camera at index 0.
    ASSERT_TRUE(mHarness->Click("CameraControl", "Type##selcam"));
    // Opening the list gives the popup the navigation focus. Its name is made up by ImGui, so it
    // is read from the window instead of being written out.
    ImGuiWindow* popup = ImGui::GetCurrentContext()->NavWindow;
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(mHarness->Click(popup->Name, "Editor"));
    EXPECT_EQ(TolvekEditor::CameraControl::GetInstance().mCameraIndex, 0);

    // The tooltip of the field of view.
    ASSERT_TRUE(mHarness->Hover("CameraControl", "FOV##camfov"));
    // Tooltips appear after the pointer has rested for a while; 40 turns of 1 / 60 second are
    // about 0.67 seconds.
    mHarness->Turns(40);
    EXPECT_NE(ImGui::FindWindowByName("##Tooltip_00"), nullptr);

    settings->mOpen = false;
    // The windows and the camera are shared with the tests that follow, so the settings window is
    // closed and the view brought back.
    editor.FindWindow("CameraEditor")->mOpen = true;
    PlaceCamera({0.0f, 0.0f, 0.0f}, 90.0f, 0.0f);
}
