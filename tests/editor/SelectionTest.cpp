/*
 * Drives entity selection, cloning and the editor camera against a small scene of nested entities,
 * and checks the state of the editor singletons directly. The fixture loads the scene afresh for
 * each test; a test then acts through the entity handler, the gizmo manager, the archetype handler
 * or the camera control and reads the result back. Removals from the selection are deferred, so
 * the list of selected entities is read through a helper that turns a frame first. The singletons
 * outlive a test, which is why the fixture deselects everything at the end and the camera test
 * finishes with a reset.
 */
#include "tests/editor/support/EditorHarness.h"

#include "editor/ArchetypeHandler.h"
#include "editor/CameraControl.h"
#include "editor/GizmoManager.h"
#include "engine/core/components/EntityNameComponent.h"
#include "engine/core/components/RigidBody.h"
#include "engine/core/components/Transform.h"
#include "engine/core/ecs/ECSEditorHandler.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/RenderEngine.h"
#include "platform/KeyCodes.h"

#include <algorithm>
#include <cmath>

using namespace TolvekTest;
using TolvekEditor::ECSEditorHandler;
using TolvekEditor::GizmoManager;

namespace
{

// A holds B and B holds C, a chain and not siblings, so a clone has to go down two levels and
// rebuild two parent links. A alone carries a body and a position, the ones the clone test
// compares.
const char* const kThree = R"({"ECS": {"AllEntities": [
 {"eId": 0, "EntityNameComponent": {"mName": "A"}, "Transform": {"mPosition": {"x": 1.0, "y": 2.0, "z": 3.0}},
  "RigidBody": {"mMass": 0.0, "mShapeType": {"selectedIndex": 0}, "mHalfExtent": {"x": 0.5, "y": 0.5, "z": 0.5}},
  "Child": [
   {"eId": 1, "EntityNameComponent": {"mName": "B"}, "Transform": {},
    "Child": [{"eId": 2, "EntityNameComponent": {"mName": "C"}, "Transform": {}, "Child": []}]}]}
]}})";

class Selection : public EditorTest
{
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        mHarness->LoadScene("Three.scene", kThree);
        // The tests use positions 0 to 2 as indices. A fatal failure in the set-up keeps the test
        // body from running, so a scene that loaded short never reaches At().
        ASSERT_EQ(Handler().mEntities.size(), 3u);
    }
    void TearDown() override
    {
        // The frame turned after this carries out the deferred removals before the base fixture is
        // torn down.
        Handler().DeselectAll();
        mHarness->Turn();
        EditorTest::TearDown();
    }
    static ECSEditorHandler& Handler() { return ECSEditorHandler::GetInstance(); }
    // Turns a position in the handler's list into an entity id. The position must lie inside the
    // list: -1 would become a huge std::size_t, so the step table's -1 is filtered out before the
    // call.
    static int At(int position)
    {
        return Handler().mEntities.View()[static_cast<std::size_t>(position)];
    }
    // The selection once the frame's deferred removals are done.
    std::vector<int> Selected()
    {
        mHarness->Turn();
        auto selected = GizmoManager::GetInstance().GetSelectedEntities();
        // Sorted so that tests compare which entities are selected, not the order in which they
        // were added.
        std::sort(selected.begin(), selected.end());
        return selected;
    }
    // Ctrl held or let go, as one key event when that changes.
    void Ctrl(bool down)
    {
        if (down == mCtrl)
            return;
        mCtrl = down;
        if (down)
            mHarness->Game().KeyDown(TolvekEngine::Platform::VK::LControl);
        else
            mHarness->Game().KeyUp(TolvekEngine::Platform::VK::LControl);
        mHarness->Turn();
    }
    // What the last Ctrl() call left the key as. Nothing in this fixture lets the key go, so a
    // test that presses it ends with Ctrl(false).
    bool mCtrl = false;
};

TEST_F(Selection, LastSelectedStartsAtMinusOne)
{
    EXPECT_EQ(mHarness->mAtStart.mLastSelected, -1);
}

TEST_F(Selection, ClicksByPositionWithAndWithoutCtrl)
{
    struct Step
    {
        int mPosition;
        bool mCtrl;
        std::vector<int> mSelected; // positions
        int mLast;                  // position, or -1
    };
    // The steps build on each other, so their order matters. The sixth, for example, finds {0, 2}
    // selected and takes 0 out: {2} remains, but the last selected becomes -1 and does not fall
    // back to 2.
    const Step steps[] = {
        {0, false, {0}, 0},   // plain on an unselected entity: it alone
        {1, false, {1}, 1},   // plain on another: the other alone
        {1, false, {}, -1},   // plain on the only selected: nothing
        {0, true, {0}, 0},    // Ctrl adds
        {2, true, {0, 2}, 2}, // Ctrl adds a second
        {0, true, {2}, -1},   // Ctrl on a selected one takes it out
        {99, true, {2}, -1},  // Ctrl outside the list: nothing changes
        {-1, false, {}, -1},  // plain outside the list: everything deselected
    };
    for (const Step& step : steps)
    {
        Ctrl(step.mCtrl);
        Handler().SelectByIndex(step.mPosition);
        std::vector<int> expected;
        for (int position : step.mSelected)
            expected.push_back(At(position));
        // Ids need not rise with positions, so the expected ids are sorted the same way as
        // Selected() sorts its own.
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(Selected(), expected) << step.mPosition << (step.mCtrl ? " ctrl" : "");
        EXPECT_EQ(Handler().mLastSelected, step.mLast == -1 ? -1 : At(step.mLast))
            << step.mPosition;
    }
    Ctrl(false);
}

TEST_F(Selection, DeselectAllAndClearSelection)
{
    Handler().SelectByIndex(0);
    Ctrl(true);
    Handler().SelectByIndex(1);
    Ctrl(false);
    ASSERT_EQ(Selected().size(), 2u);
    Handler().DeselectAll();
    // Checked before Selected() turns a frame: the last selected entity must be reset at once,
    // while the list may wait for the deferred removals.
    EXPECT_EQ(Handler().mLastSelected, -1);
    EXPECT_TRUE(Selected().empty());

    auto& gizmo = GizmoManager::GetInstance();
    auto& markers = *TolvekEngine::RenderEngine::GetInstance().mInstanceGizmos.front();
    // Marker state is set up by hand, with one position added and its slot stored under the
    // entity's id, so that ClearSelection() has something of each kind to release.
    gizmo.mSelectedEntity = At(0);
    gizmo.mMarkerSlots[At(0)] = markers.AddPosition(float3{1.0f, 2.0f, 3.0f});
    ASSERT_GT(markers.mCount, 0u);
    gizmo.ClearSelection();
    EXPECT_EQ(gizmo.mSelectedEntity, -1);
    EXPECT_TRUE(gizmo.mMarkerSlots.empty());
    EXPECT_EQ(markers.mCount, 0u);
    // Handles back at -1 show that the added position was really given up, and not just the count
    // set to zero.
    EXPECT_TRUE(std::all_of(std::begin(markers.mHandles), std::end(markers.mHandles),
                            [](int handle) { return handle == -1; }));
}

TEST_F(Selection, CloneOfATreeAppendsItsCopiesDepthFirst)
{
    const int a = FindEntity("A");
    const int copy = TolvekEditor::ArchetypeHandler::GetInstance().CloneEntity(a);
    ASSERT_NE(copy, -1);
    const auto& entities = Handler().mEntities.View();
    // Three originals and three copies. The copies sit at 3 to 5 in the order A, B, C, which the
    // index 3 + i below relies on.
    ASSERT_EQ(entities.size(), 6u);
    auto& registry = GameHarness::Registry();
    const char* names[] = {"A", "B", "C"};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(
            registry.GetComponent<EntityNameComponent>(entities[3 + static_cast<std::size_t>(i)])
                .mName.View(),
            names[i]);
    EXPECT_EQ(entities[3], copy);
    // The copied children must hang under the copies: B's copy under A's copy and C's under B's,
    // never under the originals.
    EXPECT_EQ(registry.GetEntityRecord(entities[4]).mParent, copy);
    EXPECT_EQ(registry.GetEntityRecord(entities[5]).mParent, entities[4]);
    EXPECT_EQ(registry.GetEntityRecord(copy).mParent, -1);
    const float3 at = GameHarness::Position(copy);
    EXPECT_FLOAT_EQ(at.x, 1.0f);
    EXPECT_FLOAT_EQ(at.y, 2.0f);
    EXPECT_FLOAT_EQ(at.z, 3.0f);
    // The copy's body is its own, built where it stands.
    ASSERT_NE(registry.GetComponent<RigidBody>(copy).mBody, nullptr);
    EXPECT_NE(registry.GetComponent<RigidBody>(copy).mBody,
              registry.GetComponent<RigidBody>(a).mBody);
}

TEST_F(Selection, ResetCameraAndThePointInFront)
{
    auto& control = TolvekEditor::CameraControl::GetInstance();
    auto& camera = control.GetCamera();
    EXPECT_EQ(&camera, &TolvekEngine::RenderEngine::GetInstance().GetCamera(0));
    // Each field checked after the reset first gets a value other than its default, so a field
    // that ResetCamera() skipped would fail.
    camera.mPosition = {5.0f, 5.0f, 5.0f};
    camera.mPitch = 30.0f;
    camera.mYaw = 12.0f;
    camera.mRoll = 3.0f;
    camera.mFov = 70.0f;
    camera.mNear = 1.0f;
    camera.mFar = 10.0f;
    camera.mFogDensity = 0.5f;
    camera.mFogColor = {1.0f, 0.0f, 0.0f, 0.0f};
    camera.mFogActive = true;
    camera.mFogPerVertex = true;
    control.ResetCamera();
    EXPECT_FLOAT_EQ(camera.mPosition.x, -30.0f);
    EXPECT_FLOAT_EQ(camera.mPosition.y, 7.0f);
    EXPECT_FLOAT_EQ(camera.mPosition.z, 0.0f);
    EXPECT_FLOAT_EQ(camera.mPitch, -7.0f);
    EXPECT_FLOAT_EQ(camera.mYaw, 0.0f);
    EXPECT_FLOAT_EQ(camera.mRoll, 0.0f);
    EXPECT_FLOAT_EQ(camera.mFov, 45.0f);
    EXPECT_FLOAT_EQ(camera.mNear, 0.1f);
    EXPECT_FLOAT_EQ(camera.mFar, 1000.0f);
    EXPECT_FLOAT_EQ(camera.mFogDensity, 0.01f);
    EXPECT_FLOAT_EQ(camera.mFogColor.y, 1.0f);
    EXPECT_FLOAT_EQ(camera.mFogColor.x, 0.0f);
    EXPECT_FALSE(camera.mFogActive);
    EXPECT_FALSE(camera.mFogPerVertex);

    struct Case
    {
        float mYaw;
        float mPitch;
        float3 mFront;
    };
    // The expected front is (cos pitch * cos yaw, sin pitch, cos pitch * sin yaw). For yaw 180 and
    // pitch -45 that is 0.7071 * -1, then -0.7071, then 0.7071 * 0.
    const Case cases[] = {
        {0.0f, 0.0f, {1.0f, 0.0f, 0.0f}},
        {90.0f, 0.0f, {0.0f, 0.0f, 1.0f}},
        {0.0f, 90.0f, {0.0f, 1.0f, 0.0f}},
        {180.0f, -45.0f, {-0.70710678f, -0.70710678f, 0.0f}},
    };
    camera.mPosition = {1.0f, 2.0f, 3.0f};
    for (const Case& c : cases)
    {
        camera.mYaw = c.mYaw;
        camera.mPitch = c.mPitch;
        // A value no case expects, so the checks pass only if GetPointInFront() works the front
        // out again from yaw and pitch.
        camera.mFront = {9.0f, 9.0f, 9.0f};
        const float3 point = control.GetPointInFront();
        EXPECT_NEAR(camera.mFront.x, c.mFront.x, 1e-4f) << c.mYaw << " " << c.mPitch;
        EXPECT_NEAR(camera.mFront.y, c.mFront.y, 1e-4f) << c.mYaw << " " << c.mPitch;
        EXPECT_NEAR(camera.mFront.z, c.mFront.z, 1e-4f) << c.mYaw << " " << c.mPitch;
        // The point lies one front vector from the camera: with yaw 90, (1, 2, 3) gives (1, 2, 4).
        EXPECT_NEAR(point.x, 1.0f + c.mFront.x, 1e-4f);
        EXPECT_NEAR(point.y, 2.0f + c.mFront.y, 1e-4f);
        EXPECT_NEAR(point.z, 3.0f + c.mFront.z, 1e-4f);
    }
    control.ResetCamera();
}

} // namespace
