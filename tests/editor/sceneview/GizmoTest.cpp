// Picking, the selection markers and the manipulator in the scene view, by pushed pointer.

#include "tests/editor/sceneview/SceneViewSupport.h"

#include "editor/EditorManager.h"
#include "editor/GizmoManager.h"
#include "editor/gizmo/Manipulator.h"
#include "editor/gizmo/MatrixParts.h"
#include "engine/core/GUITool.h"
#include "engine/core/components/SelectedEntityComponent.h"
#include "engine/core/components/Transform.h"
#include "engine/core/ecs/ECSEditorHandler.h"
#include "engine/core/ecs/ECSWorld.h"
#include "engine/graphics/RenderEngine.h"
#include "platform/KeyCodes.h"

#include <cmath>
#include <cstring>
#include <limits>

using namespace TolvekTest;
using TolvekEditor::GizmoManager;
using TolvekEditor::Manipulator;

namespace
{

TolvekEngine::EntityRegistry& Registry()
{
    return TolvekEngine::ECSWorld::GetInstance().mRegistry;
}

Transform& TransformOf(int entity)
{
    return Registry().GetComponent<Transform>(entity);
}

GizmoManager& Gizmos()
{
    return GizmoManager::GetInstance();
}

// Only the first instanced gizmo is looked at, the one that holds the selection markers; the list
// must not be empty, as front() on an empty list is undefined.
TolvekEngine::InstanceGizmo& Markers()
{
    return *TolvekEngine::RenderEngine::GetInstance().mInstanceGizmos.front();
}

bool Selected(int entity)
{
    return Registry().HasComponent<SelectedEntityComponent>(entity);
}

void Select(int entity)
{
    Registry().AddComponent<SelectedEntityComponent>(entity);
}

// The vertices the scene view's window drew in its last frame.
int ViewVertices()
{
    // ImGui finds no window before its first Begin, and -1 then stands apart from a real count,
    // which is zero or more.
    ImGuiWindow* window = ImGui::FindWindowByName("Camera");
    return window != nullptr ? window->DrawList->VtxBuffer.Size : -1;
}

// Runs with the fixture's own camera, at the origin and looking along +z, so a larger world x
// shows further left on the screen.
class Picking : public SceneViewTest
{
};

// The manipulator's tests look down at the entity from above and behind.
class Manipulating : public SceneViewTest
{
protected:
    // The base places the camera at the origin, so this placement has to come after it. From 3
    // units up, a point 6 units ahead on the ground lies atan(3 / 6), about 26.6 degrees, below
    // the horizon; a pitch of -26 therefore brings (0, 0, 6) close to the middle of the image.
    void SetUp() override
    {
        SceneViewTest::SetUp();
        PlaceCamera({0.0f, 3.0f, 0.0f}, 90.0f, -26.0f);
    }
    // The manipulated entity alone selected, the frame settled.
    void Manipulate(int entity)
    {
        // Only the manager's field is written here. A test that also needs the entity in the
        // selection adds the component through Select first.
        Gizmos().mSelectedEntity = entity;
        mHarness->Turns(2);
    }
    // The handle length in world units at the entity's distance, as the manipulator sizes it.
    float HandleLength(const float3& at)
    {
        // Projects the point and the point one unit above it; their distance on the screen is the
        // number of pixels per world unit at that depth. If a unit spans 50 px in an image 400 px
        // high, the length is kHandleFraction x 8 units. The point must lie in front of the
        // camera, and a frame must have filled the viewport rectangle.
        const float2 a = ToScreen(at);
        const float2 b = ToScreen({at.x, at.y + 1.0f, at.z});
        const float pixelsPerUnit = std::hypot(b.x - a.x, b.y - a.y);
        const float* view = TolvekEditor::EditorManager::GetInstance().mSceneViewport;
        return Manipulator::kHandleFraction * view[1] / pixelsPerUnit;
    }
};

} // namespace

// Follows one click through all the state it touches: the selection component, the editor's last
// selected entity, the manipulated entity, the marker slots and the drawn pixels. A second click
// on empty space must then undo all of it.
TEST_F(Picking, AClickOnACubeSelectsItAndPlacesOneMarkerWithItsRedAxis)
{
    const int red = AddCube({0.0f, 0.7f, 6.0f}, "sv-red");
    const int green = AddCube({0.0f, -0.7f, 6.0f}, "sv-green");
    mHarness->Turns(2);
    // The marker's x axis runs to the screen's left of the green cube (the view looks along
    // +z, so +x is to the left), where the background shows before the click.
    const float2 axis = ToScreen({0.8f, -0.7f, 6.0f});
    // Read before the click so that red found here later can only have come with the selection,
    // not from the red cube or the background.
    auto before = mHarness->TurnAndReadPixels();
    EXPECT_FALSE(PixelNear(EditorHarness::PixelAt(before, int(axis.x), int(axis.y)), 255, 0, 0));

    const float2 at = ToScreen({0.0f, -0.7f, 6.0f});
    mHarness->ClickAt(at.x, at.y);
    mHarness->Turns(2);
    EXPECT_TRUE(Selected(green));
    EXPECT_FALSE(Selected(red));
    EXPECT_EQ(TolvekEditor::ECSEditorHandler::GetInstance().mLastSelected, green);
    EXPECT_EQ(Gizmos().mSelectedEntity, green);
    // These two are assertions that end the test, because at(green) below throws when the entity
    // has no slot.
    ASSERT_EQ(Gizmos().mMarkerSlots.size(), 1u);
    ASSERT_TRUE(Gizmos().mMarkerSlots.count(green));
    EXPECT_EQ(Markers().mCount, 1u);
    // The slot is the index of the entity's matrix among the marker instances; row 3 holds the
    // translation, so its z must be the cube's 6.
    const int slot = Gizmos().mMarkerSlots.at(green);
    EXPECT_EQ(Markers().mInstances[slot][3].z, 6.0f);

    const auto after = mHarness->TurnAndReadPixels();
    const GamePixel marker = EditorHarness::PixelAt(after, int(axis.x), int(axis.y));
    // The bounds are loose on purpose: the marker has to be clearly red, not exactly 255, 0, 0 as
    // an unlit cube would be.
    EXPECT_GT(marker.r, 150) << int(marker.r) << " " << int(marker.g) << " " << int(marker.b);
    EXPECT_LT(marker.g, 80);
    EXPECT_LT(marker.b, 80);

    // A click on empty space: nothing selected, no markers.
    const float2 empty = ToScreen({2.5f, 1.5f, 6.0f});
    mHarness->ClickAt(empty.x, empty.y);
    mHarness->Turns(2);
    EXPECT_FALSE(Selected(green));
    EXPECT_TRUE(Gizmos().GetSelectedEntities().empty());
    EXPECT_TRUE(Gizmos().mMarkerSlots.empty());
    EXPECT_EQ(Markers().mCount, 0u);
    EXPECT_EQ(Gizmos().mSelectedEntity, -1);
    EXPECT_EQ(TolvekEditor::ECSEditorHandler::GetInstance().mLastSelected, -1);
}

TEST_F(Picking, PickingAnswersTheEntityUnderThePointerOrMinusOne)
{
    const int red = AddCube({0.0f, 0.7f, 6.0f}, "sv-red");
    mHarness->Turns(2);
    const float2 on = ToScreen({0.0f, 0.7f, 6.0f});
    // The pointer's new place reaches the editor in the next turn, so a turn has to run before
    // PickEntity is asked directly.
    mHarness->Game().MouseMotion(int(on.x), int(on.y));
    mHarness->Turn();
    EXPECT_EQ(Gizmos().PickEntity(), red);

    // A view of no width or height, or the pointer off the image: no ray is cast.
    float* view = TolvekEditor::EditorManager::GetInstance().mSceneViewport;
    // The rectangle is the editor's own, changed in place. No turn runs between these writes and
    // the calls, since a frame would fill it in again; each value is put back before the next one
    // is tried, so a single zero is tested at a time.
    const float saved[2] = {view[0], view[1]};
    view[0] = 0.0f;
    EXPECT_EQ(Gizmos().PickEntity(), -1);
    view[0] = saved[0];
    view[1] = 0.0f;
    EXPECT_EQ(Gizmos().PickEntity(), -1);
    view[1] = saved[1];
    // Three pixels left of the image's left edge but at the cube's height, so x alone rules the
    // pick out.
    mHarness->Game().MouseMotion(int(view[2]) - 3, int(on.y));
    mHarness->Turn();
    EXPECT_EQ(Gizmos().PickEntity(), -1);

    // A Transform gone non-finite after its box was built is never picked.
    mHarness->Game().MouseMotion(int(on.x), int(on.y));
    mHarness->Turn();
    // The picking box was built in AddCube from the finite position and still lies under the
    // pointer. The refusal must therefore come from the Transform, both when asked directly and
    // through a real click.
    TransformOf(red).mPosition.x = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(Gizmos().PickEntity(), -1);
    mHarness->ClickAt(on.x, on.y);
    EXPECT_FALSE(Selected(red));
}

TEST_F(Picking, WhilePlayingTheSelectionIsClearedEveryFrameAndTheManipulatorIsOff)
{
    const int cube = AddCube({0.0f, 0.0f, 6.0f}, "sv-red");
    Select(cube);
    Gizmos().mSelectedEntity = cube;
    // The slot and its instance are made by hand, so there is a marker to clear from the first
    // playing frame on.
    Gizmos().mMarkerSlots[cube] = Markers().AddPosition({0.0f, 0.0f, 6.0f});
    TolvekEditor::GUITool::GetInstance().mPlaying = true;
    for (int frame = 0; frame < 3; ++frame)
    {
        // Set again before each turn: clearing once when play starts would pass the first round
        // and fail the second.
        Gizmos().mSelectedEntity = cube;
        mHarness->Turn();
        EXPECT_EQ(Gizmos().mSelectedEntity, -1);
        EXPECT_TRUE(Gizmos().mMarkerSlots.empty());
        EXPECT_EQ(Markers().mCount, 0u);
        EXPECT_FALSE(Manipulator::GetInstance().IsUsing());
    }
    // The flag lives in a singleton that later tests share, so it has to be switched off again.
    // The checks above are EXPECTs, which do not leave the test early.
    TolvekEditor::GUITool::GetInstance().mPlaying = false;
}

TEST_F(Manipulating, AnIdleManipulatorLeavesEveryTransformBitIdentical)
{
    // Scales that would not survive being taken apart and rebuilt: RecomposeMatrix enters a zero
    // as 0.001, and a negative sign is easily lost or moved to another axis. A needless write-back
    // would show here.
    const float3 scales[] = {{2.0f, 3.0f, 4.0f}, {-1.0f, 2.0f, -3.0f}, {0.0f, 1.0f, 0.0f}};
    std::vector<int> entities;
    std::vector<Transform> before;
    for (const float3& scale : scales)
    {
        const int entity = AddEntity({0.3f * static_cast<float>(entities.size()), 0.1f, 6.0f});
        Transform& transform = TransformOf(entity);
        transform.mScale = scale;
        transform.mRotation = {10.0f, 20.0f, 30.0f};
        // The degrees and the quaternion are set to agree, so nothing has a reason to bring one
        // into line with the other.
        EulerDegreesToQuat(transform.mRotation, transform.mQuat);
        Select(entity);
        entities.push_back(entity);
        // Copied once all fields are set and before any turn has run.
        before.push_back(transform);
    }
    // The pointer rests on the image, away from the handles.
    const float2 rest = ToScreen({-2.0f, 1.0f, 6.0f});
    mHarness->Game().MouseMotion(int(rest.x), int(rest.y));
    // Each entity in turn is the manipulated one, in each mode.
    for (int frame = 0; frame < 120; ++frame)
    {
        // The entity changes every frame and the mode every third, so nine frames go through all
        // pairs; frame 4, for instance, handles entity 1 in mode 1. 120 frames are 13 full rounds
        // and three frames more.
        Gizmos().mSelectedEntity = entities[frame % 3];
        Gizmos().mMode = (frame / 3) % 3;
        mHarness->Turn();
    }
    for (std::size_t i = 0; i < entities.size(); ++i)
    {
        const Transform& after = TransformOf(entities[i]);
        // Bytes are compared instead of values, because == takes 0.0 and -0.0 for equal and would
        // miss a changed sign bit.
        EXPECT_EQ(std::memcmp(&after.mPosition, &before[i].mPosition, sizeof(float3)), 0) << i;
        EXPECT_EQ(std::memcmp(&after.mRotation, &before[i].mRotation, sizeof(float3)), 0) << i;
        EXPECT_EQ(std::memcmp(&after.mQuat, &before[i].mQuat, sizeof(Quaternion)), 0) << i;
        EXPECT_EQ(std::memcmp(&after.mScale, &before[i].mScale, sizeof(float3)), 0) << i;
    }
}

TEST_F(Manipulating, DraggingTheXArrowWithSnapOneMovesTheSelectionAndItsChildrenInWholeUnits)
{
    const float3 at{0.0f, 0.0f, 6.0f};
    const int parent = AddEntity(at);
    const int child = AddEntity({0.0f, 1.0f, 6.5f});
    const int grandchild = AddEntity({0.0f, 2.0f, 7.0f});
    // The parent is the first argument and the child the second. This makes a chain of three in
    // which the grandchild is not itself selected and can move only through its ancestors.
    Registry().SetParent(parent, child);
    Registry().SetParent(child, grandchild);
    // The child is selected too: it still moves once.
    Select(parent);
    Select(child);
    Gizmos().mSnap[0] = Gizmos().mSnap[1] = Gizmos().mSnap[2] = 1.0f;
    Manipulate(parent);
    const float length = HandleLength(at);
    // Both ends lie on the world x axis through the entity. The grab is 0.7 of the way along the
    // arrow, and the 2.4 units of travel are to snap to 2; the 0.4 left over keeps the rounding to
    // whole pixels from tipping the result to another unit.
    const float2 grab = ToScreen({0.7f * length, 0.0f, 6.0f});
    const float2 to = ToScreen({0.7f * length + 2.4f, 0.0f, 6.0f});
    DragLeft(grab, to);
    EXPECT_EQ(TransformOf(parent).mPosition.x, 2.0f);
    EXPECT_EQ(TransformOf(parent).mPosition.y, 0.0f);
    EXPECT_EQ(TransformOf(parent).mPosition.z, 6.0f);
    // 2 and not 4: the child is selected and also has a selected parent, but the move must reach
    // it once.
    EXPECT_EQ(TransformOf(child).mPosition.x, 2.0f);
    EXPECT_EQ(TransformOf(child).mPosition.y, 1.0f);
    EXPECT_EQ(TransformOf(grandchild).mPosition.x, 2.0f);
    EXPECT_FALSE(Manipulator::GetInstance().IsUsing());
}

TEST_F(Manipulating, ARingDragWithSnapNinetyTurnsAboutTheWorldAxisAfterTheOwnRotation)
{
    const float3 at{0.0f, 0.0f, 6.0f};
    const int entity = AddEntity(at);
    Transform& transform = TransformOf(entity);
    transform.mRotation = {0.0f, 0.0f, 30.0f};
    EulerDegreesToQuat(transform.mRotation, transform.mQuat);
    // Kept before the drag, as the expected result is built from the rotation the entity had at
    // the start.
    const Quaternion q0 = transform.mQuat;
    Select(entity);
    Gizmos().mMode = GizmoManager::kRotate;
    Gizmos().mSnap[0] = 90.0f;
    Manipulate(entity);
    const float length = HandleLength(at);
    // On the y ring at 45 degrees from +z towards +x (where no other ring passes), swept on
    // by a little over 90 degrees about +y.
    const float start = 45.0f * 3.14159265f / 180.0f;
    const float end = 145.0f * 3.14159265f / 180.0f;
    const float2 grab = ToScreen({std::sin(start) * length, 0.0f, 6.0f + std::cos(start) * length});
    const float2 to = ToScreen({std::sin(end) * length, 0.0f, 6.0f + std::cos(end) * length});
    DragLeft(grab, to);

    // The quarter turn stands on the left of the product and so acts after the entity's own 30
    // degrees, about the world's y axis. The other order would turn about the entity's tilted
    // axis.
    Quaternion expected = TolvekEditor::XyzDegreesToQuat({0.0f, 90.0f, 0.0f});
    expected *= q0;
    const Quaternion q = TransformOf(entity).mQuat;
    // A quaternion and its negative are the same rotation, so the absolute value of the dot
    // product is compared with 1 and not the components one by one.
    const float dot = q.x * expected.x + q.y * expected.y + q.z * expected.z + q.w * expected.w;
    EXPECT_NEAR(std::fabs(dot), 1.0f, 1e-5f) << q.x << " " << q.y << " " << q.z << " " << q.w;
    Quaternion fromDegrees;
    EulerDegreesToQuat(TransformOf(entity).mRotation, fromDegrees);
    // The drag has to write both forms of the rotation; degrees left at their old values would
    // disagree with the quaternion here.
    const float agree =
        fromDegrees.x * q.x + fromDegrees.y * q.y + fromDegrees.z * q.z + fromDegrees.w * q.w;
    EXPECT_NEAR(std::fabs(agree), 1.0f, 1e-5f);
    EXPECT_EQ(TransformOf(entity).mPosition.z, 6.0f);
}

TEST_F(Manipulating, AScaleHandleDragScalesItsAxisOnly)
{
    const float3 at{0.0f, 0.0f, 6.0f};
    const int entity = AddEntity(at);
    // The untouched axes hold a negative and a zero scale, which have to come back exactly: not 2
    // for -2, nor 0.001 for 0.
    TransformOf(entity).mScale = {1.0f, -2.0f, 0.0f};
    Select(entity);
    Gizmos().mMode = GizmoManager::kScale;
    // The snap of one absorbs the pixel rounding of the drag, which is why the result can be
    // compared for exact equality.
    Gizmos().mSnap[0] = 1.0f;
    Manipulate(entity);
    const float length = HandleLength(at);
    // Pulled out along x by one handle length: twice as long.
    DragLeft(ToScreen({0.8f * length, 0.0f, 6.0f}), ToScreen({1.8f * length, 0.0f, 6.0f}));
    EXPECT_EQ(TransformOf(entity).mScale.x, 2.0f);
    EXPECT_EQ(TransformOf(entity).mScale.y, -2.0f);
    EXPECT_EQ(TransformOf(entity).mScale.z, 0.0f);
    EXPECT_EQ(TransformOf(entity).mPosition.x, 0.0f);
}

// One entity more than there are markers for. The missing marker must cost one line in the console
// and nothing else: the entity stays selected and moves with the rest.
TEST_F(Manipulating, TwentySelectedGetNineteenMarkersOneErrorAndAllMove)
{
    const float3 at{0.0f, 0.0f, 6.0f};
    std::vector<int> others;
    for (int i = 0; i < 19; ++i)
    {
        // Far to the side and behind the cube, so none of them lies under the click or the
        // handles.
        others.push_back(AddEntity({40.0f + i, 0.0f, 40.0f}));
        Select(others.back());
    }
    const int cube = AddCube(at, "sv-red");
    mHarness->Turns(2);
    // With Control held the click adds to the selection instead of replacing it. The key gets a
    // turn of its own so that it is already down when the press arrives.
    mHarness->Game().KeyDown(TolvekEngine::Platform::VK::Control);
    mHarness->Turn();
    const float2 on = ToScreen(at);
    mHarness->ClickAt(on.x, on.y);
    mHarness->Game().KeyUp(TolvekEngine::Platform::VK::Control);
    mHarness->Turns(3);
    EXPECT_EQ(Gizmos().GetSelectedEntities().size(), 20u);
    EXPECT_EQ(Gizmos().mMarkerSlots.size(), 19u);
    EXPECT_EQ(Markers().mCount, 19u);
    // Still one after three further turns, so a marker that could not be had is not reported again
    // each frame.
    EXPECT_EQ(ConsoleCount(0, "InstanceGizmo::AddPosition::MAX_NUMBER_OF_GIZMO reached!"), 1);
    // The drag below grabs the handles at the cube, so it makes sense only if the cube is the
    // manipulated entity.
    ASSERT_EQ(Gizmos().mSelectedEntity, cube);

    Gizmos().mSnap[0] = 1.0f;
    const float length = HandleLength(at);
    DragLeft(ToScreen({0.7f * length, 0.0f, 6.0f}), ToScreen({0.7f * length + 1.3f, 0.0f, 6.0f}));
    EXPECT_EQ(TransformOf(cube).mPosition.x, 1.0f);
    // The 1.3 units snap to 1, so 40 + i becomes 41 + i for all nineteen, whichever entity went
    // without a marker.
    for (int i = 0; i < 19; ++i)
        EXPECT_EQ(TransformOf(others[i]).mPosition.x, 41.0f + i) << i;
    EXPECT_EQ(ConsoleCount(0, "MAX_NUMBER_OF_GIZMO reached!"), 1);
}

TEST_F(Manipulating, NothingIsDrawnOrHandledForAnOriginBehindTheCameraOrNotFinite)
{
    mHarness->Turns(2);
    // The vertex count with nothing manipulated is the baseline. The entity ahead first shows that
    // handles raise it, without which the equal counts below would prove nothing.
    const int bare = ViewVertices();
    const int ahead = AddEntity({0.0f, 0.0f, 6.0f});
    Manipulate(ahead);
    EXPECT_GT(ViewVertices(), bare);

    struct Case
    {
        const char* mName;
        float3 mPosition;
        float3 mScale;
    } const cases[] = {
        {"behind", {0.0f, 0.0f, -6.0f}, {1.0f, 1.0f, 1.0f}},
        {"not finite", {std::numeric_limits<float>::infinity(), 0.0f, 6.0f}, {1.0f, 1.0f, 1.0f}},
        {"scale not finite", {0.0f, 0.0f, 6.0f}, {std::nanf(""), 1.0f, 1.0f}},
    };
    for (const Case& c : cases)
    {
        const int entity = AddEntity(c.mPosition);
        TransformOf(entity).mScale = c.mScale;
        Manipulate(entity);
        EXPECT_EQ(ViewVertices(), bare) << c.mName;
        // A press where the x arrow of an entity ahead would be takes no handle.
        const float2 grab = ToScreen({0.3f, 0.0f, 6.0f});
        mHarness->Game().MouseMotion(int(grab.x), int(grab.y));
        mHarness->Turn();
        mHarness->Game().MouseButton(TolvekEngine::Platform::VK::LButton, true, int(grab.x),
                                     int(grab.y));
        mHarness->Turn();
        EXPECT_FALSE(Manipulator::GetInstance().IsUsing()) << c.mName;
        EXPECT_EQ(Manipulator::GetInstance().HoveredHandle(), -1) << c.mName;
        // Released before the next case, which would otherwise start with the button already down.
        mHarness->Game().MouseButton(TolvekEngine::Platform::VK::LButton, false, int(grab.x),
                                     int(grab.y));
        mHarness->Turn();
        // The bytes are compared with the case's own values, so even the infinite position must
        // come back unchanged.
        EXPECT_EQ(std::memcmp(&TransformOf(entity).mPosition, &c.mPosition, sizeof(float3)), 0)
            << c.mName;
    }
}

// --- Matrix parts ----------------------------------------------------------------------------

TEST(ManipulatorMatrix, RecomposeAndDecomposeRoundTrip)
{
    // Translation, rotation in degrees and scale. The cases with 90 or -90 degrees about y are
    // those where different angles can describe the same rotation.
    struct Case
    {
        float3 mT, mR, mS;
    } const cases[] = {
        {{1.0f, 2.0f, 3.0f}, {0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f}},
        {{-4.0f, 0.5f, 9.0f}, {10.0f, -20.0f, 30.0f}, {2.0f, 0.5f, 3.0f}},
        {{0.0f, 0.0f, 0.0f}, {0.0f, 90.0f, 0.0f}, {1.0f, 2.0f, 1.0f}},
        {{0.0f, 0.0f, 0.0f}, {45.0f, -90.0f, 0.0f}, {1.0f, 1.0f, 1.0f}},
    };
    for (const Case& c : cases)
    {
        float m[16];
        TolvekEditor::RecomposeMatrix(c.mT, c.mR, c.mS, m);
        float3 t, r, s;
        TolvekEditor::DecomposeMatrix(m, t, r, s);
        EXPECT_NEAR(t.x, c.mT.x, 1e-5f);
        EXPECT_NEAR(t.z, c.mT.z, 1e-5f);
        EXPECT_NEAR(s.x, c.mS.x, 1e-5f);
        EXPECT_NEAR(s.y, c.mS.y, 1e-5f);
        // The angles may differ at the pole; the rotation they give does not.
        const Quaternion a = TolvekEditor::XyzDegreesToQuat(c.mR);
        const Quaternion b = TolvekEditor::XyzDegreesToQuat(r);
        EXPECT_NEAR(std::fabs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w), 1.0f, 1e-5f)
            << c.mR.x << " " << c.mR.y << " " << c.mR.z;
    }
    // A zero scale enters as 0.001; a negative one keeps its sign in the matrix.
    float m[16];
    // With no rotation the matrix's diagonal holds the scale itself, so m[0] and m[5] are the x
    // and y scales as they entered.
    TolvekEditor::RecomposeMatrix({}, {}, {0.0f, -2.0f, 1.0f}, m);
    EXPECT_EQ(m[0], 0.001f);
    EXPECT_EQ(m[5], -2.0f);
}

// The degrees are not compared, since several triples can give one rotation. They go through a
// quaternion again and the two rotations are compared, also with x at 90 and -90.
TEST(ManipulatorMatrix, EulerDegreesFromAQuaternionGiveItBack)
{
    const float3 cases[] = {{0.0f, 0.0f, 0.0f},     {10.0f, 20.0f, 30.0f}, {-45.0f, 120.0f, 5.0f},
                            {89.0f, -30.0f, 60.0f}, {90.0f, 40.0f, 0.0f},  {-90.0f, 10.0f, 0.0f}};
    for (const float3& degrees : cases)
    {
        Quaternion q;
        EulerDegreesToQuat(degrees, q);
        Quaternion back;
        EulerDegreesToQuat(TolvekEditor::QuatToEulerDegrees(q), back);
        EXPECT_NEAR(std::fabs(q.x * back.x + q.y * back.y + q.z * back.z + q.w * back.w), 1.0f,
                    1e-5f)
            << degrees.x << " " << degrees.y << " " << degrees.z;
    }
}
