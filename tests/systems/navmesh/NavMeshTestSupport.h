#pragma once

// A real physics world built from components for the navigation mesh system, with play-mode
// frames stepped at the fixed delta.

#include "engine/core/GUITool.h"
#include "engine/systems/NavMeshSystem.h"
#include "game/scripts/CellBehaviourScript.h"
#include "tests/systems/physics/PhysicsTestSupport.h"

#include <string>

namespace NavMeshTestSupport
{

using namespace TolvekEngine;

class NavMeshTest : public PhysicsTestSupport::PhysicsTest
{
protected:
    void SetUp() override
    {
        PhysicsTest::SetUp();
        ResetNavigation();
    }
    void TearDown() override
    {
        ResetNavigation();
        PhysicsTest::TearDown();
    }

    static NavMeshSystem& Nav() { return NavMeshSystem::GetInstance(); }
    static TolvekEditor::GUITool& Gui() { return TolvekEditor::GUITool::GetInstance(); }

    static void ResetNavigation()
    {
        Gui().mPlaying = false;
        Gui().mPaused = false;
        NavMeshSystem& nav = Nav();
        nav.Clear();
        nav.mCreated = false;
        nav.mCreateRequested = true;
        nav.mSceneChanged = false;
        nav.mWasUnpaused = false;
        nav.mRebakeTimer = 0.0f;
        nav.mDebugDraw = false;
        nav.mPathRequests.clear();
        nav.mPipeEntities.clear();
        nav.mPipePositions.clear();
        nav.mRBCCount = nav.mWBCCount = nav.mPlateletCount = 0;
    }

    static float3 Centre(const float3& min, const float3& max)
    {
        return {(min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f, (min.z + max.z) * 0.5f};
    }
    static float3 Half(const float3& min, const float3& max)
    {
        return {(max.x - min.x) * 0.5f, (max.y - min.y) * 0.5f, (max.z - min.z) * 0.5f};
    }

    // A static box body from min to max.
    static int StaticBox(const float3& min, const float3& max)
    {
        const int entity = Place(Centre(min, max));
        AddBody(entity, 0.0f, Half(min, max));
        return entity;
    }

    // A navigation volume: a Box ghost from min to max marked with NavMeshBoxVolume.
    static int Volume(const float3& min, const float3& max)
    {
        const int entity = Place(Centre(min, max));
        AddGhost(entity, Half(min, max));
        Registry().AddComponent<NavMeshBoxVolume>(entity);
        return entity;
    }

    static void AddScript(int entity, const std::string& name)
    {
        Registry().mScriptSection.FindListByName(name)->Add(entity);
    }

    // A floating cell with a CellBehaviourScript.
    static int Cell(const float3& position)
    {
        const int entity = Place(position);
        AddBody(entity, 1.0f, float3{0.25f, 0.25f, 0.25f},
                [](RigidBody& b) { b.mGravity = false; });
        AddScript(entity, "class CellBehaviourScript");
        return entity;
    }

    static CellBehaviourScript& CellScript(int entity)
    {
        return Registry().GetScript<CellBehaviourScript>(entity);
    }

    // One frame with play on (paused as given): the broadphase brought up to date, then the
    // navigation update.
    static void PlayFrame(bool paused = false)
    {
        Gui().mPlaying = true;
        Gui().mPaused = paused;
        Physics().mWorld->computeOverlappingPairs();
        Nav().Update();
    }

    // Frames until the mesh is complete (at most limit).
    static void BuildMesh(int limit = 20)
    {
        for (int i = 0; i < limit && !(Nav().mCreated && Nav().mData); ++i)
        {
            PlayFrame();
        }
    }
};

} // namespace NavMeshTestSupport
