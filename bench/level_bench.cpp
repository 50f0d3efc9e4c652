// The level mechanisms' Updates on a level of 50 switches (each with a deployed red cell and a gate
// behind it), 50 gates, 20 platforms shuttling and 20 vents blowing on a follower each
// (goal: within 1.5 times the bare loop), next to a bare loop that makes the same volume queries
// and tag look-ups by name. At the end the program prints the ratio.

#include "engine/core/Logger.h"
#include "engine/core/TimeSystem.h"
#include "engine/core/components/Components.h"
#include "engine/core/ecs/ComponentRegistration.h"
#include "engine/core/ecs/ECSWorld.h"
#include "engine/graphics/PBRMaterial.h"
#include "engine/graphics/RenderEngine.h"
#include "engine/scripting/RegisterScripts.h"
#include "engine/systems/PhysicsSystem.h"
#include "game/scripts/AirventScript.h"
#include "game/scripts/GateScript.h"
#include "game/scripts/NumberScript.h"
#include "game/scripts/PlatformScript.h"
#include "game/scripts/SwitchScript.h"

#include "bench/RatioReporter.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

using namespace TolvekEngine;

namespace
{

constexpr int kSwitches = 50;
constexpr int kPlatforms = 20;
constexpr int kVents = 20;
// One sixtieth of a second, used for the single physics step of the set-up.
constexpr float kTick = 0.016666668f;

EntityRegistry& Registry()
{
    return ECSWorld::GetInstance().mRegistry;
}

// Creates an entity with a Transform. It has to come before AddBody and AddGhost, which read that
// Transform.
int Place(const float3& position)
{
    const int entity = Registry().CreateEntity();
    Registry().AddComponent<Transform>(entity);
    Registry().GetComponent<Transform>(entity).mPosition = position;
    return entity;
}

// The fields are filled in before Create, which is called on the finished component. The level
// passes a mass of 0 for the floor, gates and platforms, and 1 for the cells.
void AddBody(int entity, float mass, const float3& half, bool kinematic = false)
{
    Registry().AddComponent<RigidBody>(entity);
    RigidBody& body = Registry().GetComponent<RigidBody>(entity);
    body.mMass = mass;
    body.mHalfExtent = half;
    body.mIsKinematic = kinematic;
    body.Create(Registry().GetComponent<Transform>(entity), float3{}, float3{});
}

// The offset shifts the volume from the entity's position. A vent at y = 0 with half height 5 and
// offset 5 covers y from 0 to 10.
void AddGhost(int entity, const float3& half, const float3& offset = float3{})
{
    Registry().AddComponent<GhostObject>(entity);
    GhostObject& ghost = Registry().GetComponent<GhostObject>(entity);
    ghost.HalfExtent = half;
    ghost.OffSet = offset;
    ghost.Create(Registry().GetComponent<Transform>(entity));
}

// The name is registered before SetTag uses it. Repeated calls with the same name, as for every
// cell, get the existing id.
void Tag(int entity, const char* name)
{
    Registry().AddComponent<Tags>(entity);
    Registry().mTagManager.GetOrCreateTagId(name);
    Registry().mTagManager.SetTag(Registry().GetComponent<Tags>(entity), name, entity);
}

// A cube of side 0.8 tagged "RBC". The state is the number selected in its AIStateComponent: the
// level uses 4 beside switches, 0 on platforms and 1 in vents.
int Cell(const float3& position, int state)
{
    const int cell = Place(position);
    AddBody(cell, 1.0f, float3{0.4f, 0.4f, 0.4f});
    Tag(cell, "RBC");
    Registry().AddComponent<AIStateComponent>(cell);
    Registry().GetComponent<AIStateComponent>(cell).mAIState.Select(static_cast<uint32_t>(state));
    return cell;
}

// Callers set the script's fields through the returned reference straight away, so they are in
// place before InitAll runs.
template <typename T> T& AddScript(int entity)
{
    Registry().mScriptSection.GetList<T>()->Add(entity);
    return Registry().GetScript<T>(entity);
}

// The whole level, built once; the Updates then run on it as they would frame after frame.
struct Level
{
    std::vector<int> mSwitches;
    std::vector<int> mGates;
    std::vector<int> mPlatforms;
    std::vector<int> mVents;
    // Runs parallel to mVents: mTops[i] belongs to mVents[i], and BM_BareQueries relies on that.
    std::vector<int> mTops;
};

// Built by whichever benchmark runs first, before its timed loop. The entities live in the global
// registry; the returned struct only keeps their ids.
const Level& TheLevel()
{
    static const Level level = []
    {
        Logger::GetInstance().Init();
        // Info lines written during the Updates would otherwise be part of the measured time.
        Logger::GetInstance().GetEngineLogger()->set_level(spdlog::level::warn);
        Logger::GetInstance().GetClientLogger()->set_level(spdlog::level::warn);
        // Registration and the physics start-up come before the first entity, since the helpers
        // use component sections, script lists and bodies.
        RegisterComponents();
        RegisterScripts();
        PhysicsSystem::GetInstance().Init();
        // No frame loop runs here to fill in the frame time, so it is set by hand to one frame
        // period.
        TimeSystem::GetInstance().mTimings[0] = TimeSystem::kFramePeriod;
        RenderEngine& render = RenderEngine::GetInstance();
        // Supplies by name what the NumberScripts refer to: the material given to them below, and
        // a model for each default digit. The models carry only an id and no meshes.
        render.mMaterialManager.AddMaterial(std::make_shared<PBRMaterial>("RED_PBR"));
        for (const NumberScript::DigitModel& digit : NumberScript::DefaultDigits())
        {
            Model model;
            model.mId = std::string(digit.mName.View());
            render.mModelManager.AddModel(model);
        }

        Level l;
        // Centre -0.5 and half height 0.5 put the floor's top at y = 0.
        const int floor = Place(float3{0.0f, -0.5f, 0.0f});
        AddBody(floor, 0.0f, float3{500.0f, 0.5f, 500.0f});
        for (int i = 0; i < kSwitches; ++i)
        {
            // Switch volumes reach 4 to each side, so with a spacing of 12 neighbours stay 4 apart
            // and no switch sees another's cell.
            const float x = 12.0f * static_cast<float>(i);
            const int gate = Place(float3{x, 1.0f, 20.0f});
            AddBody(gate, 0.0f, float3{0.5f, 1.0f, 0.5f});
            const int partner = Place(float3{x, 1.0f, 21.0f});
            AddBody(partner, 0.0f, float3{0.5f, 1.0f, 0.5f});
            GateScript& gateScript = AddScript<GateScript>(gate);
            gateScript.mDoorPartner = partner;
            gateScript.mDistance = 1.0f;
            l.mGates.push_back(gate);

            const int entity = Place(float3{x, 0.5f, 0.0f});
            AddGhost(entity, float3{4.0f, 1.0f, 4.0f});
            Registry().AddComponent<Audio>(entity);
            AddScript<NumberScript>(entity).mMaterial = "RED_PBR";
            SwitchScript& control = AddScript<SwitchScript>(entity);
            // A quota of 1 matches the single cell placed in this switch's volume below.
            // SwitchTether and TargetType connect the switch to the gate made just before, which
            // is why the gate comes first.
            control.RBCQuota = 1;
            control.SwitchTether = gate;
            control.TargetType.Select(SwitchScript::kGate);
            l.mSwitches.push_back(entity);
            // Lies inside the switch's volume, which spans 4 in x and z and y from -0.5 to 1.5.
            Cell(float3{x - 1.0f, 0.5f, 1.0f}, 4);
        }
        for (int i = 0; i < kPlatforms; ++i)
        {
            const float x = 12.0f * static_cast<float>(i);
            const int platform = Place(float3{x, 0.0f, -40.0f});
            AddBody(platform, 0.0f, float3{2.0f, 0.25f, 2.0f}, true);
            // The volume covers y from 0 to 2 above the platform's centre. The platform's top is
            // at 0.25 and the cell's underside at 0.35, so the cell starts just above it and
            // within the volume.
            AddGhost(platform, float3{2.0f, 1.0f, 2.0f}, float3{0.0f, 1.0f, 0.0f});
            Registry().AddComponent<Audio>(platform);
            PlatformScript& script = AddScript<PlatformScript>(platform);
            script.movementspeed = float3{0.0f, 2.0f, 0.0f};
            script.maxMovementThreshold = 5.0f;
            l.mPlatforms.push_back(platform);
            Cell(float3{x, 0.75f, -40.0f}, 0);
        }
        for (int i = 0; i < kVents; ++i)
        {
            const float x = 12.0f * static_cast<float>(i);
            // The top's volume covers y from 10 to 11, exactly above the vent's 0 to 10. The cell
            // at y = 3 is therefore in the vent's volume but not in the top's.
            const int top = Place(float3{x, 10.5f, -80.0f});
            AddGhost(top, float3{2.0f, 0.5f, 2.0f});
            const int vent = Place(float3{x, 0.0f, -80.0f});
            AddGhost(vent, float3{2.0f, 5.0f, 2.0f}, float3{0.0f, 5.0f, 0.0f});
            AirventScript& script = AddScript<AirventScript>(vent);
            script.airventTop = top;
            l.mVents.push_back(vent);
            l.mTops.push_back(top);
            Cell(float3{x, 3.0f, -80.0f}, 1);
        }

        // Play starts: every Init, the overlaps found, the targets started.
        Registry().mScriptSection.InitAll(&Registry());
        // Platforms and vents are started after InitAll, so that nothing an Init sets can undo it.
        for (const int platform : l.mPlatforms)
        {
            PlatformScript& script = Registry().GetScript<PlatformScript>(platform);
            Registry().GetComponent<RigidBody>(platform).SetVelocity(script.movementspeed);
            script.mSwitchedOn = true;
            script.mMovingForward = true;
        }
        for (const int vent : l.mVents)
            Registry().GetScript<AirventScript>(vent).Activate(&Registry());
        PhysicsSystem& physics = PhysicsSystem::GetInstance();
        // Positions go into the simulation, one step finds the overlaps, and the results come
        // back; the order matters. Neither benchmark steps again, so the volume queries rest on
        // this step.
        physics.SyncToPhysics();
        physics.StepSimulation(kTick, 10, kTick);
        physics.SyncFromPhysics();
        return l;
    }();
    return level;
}

// The four lists' Updates, as the frame runs them (gate, vent, platform, switch).
void BM_LevelScripts(benchmark::State& state)
{
    // Called only to have the level built; the lists are then taken from the registry outside the
    // loop. The Updates change the shared level, so each iteration continues from the state the
    // last one left.
    TheLevel();
    EntityRegistry& registry = Registry();
    const auto gates = registry.mScriptSection.GetList<GateScript>();
    const auto vents = registry.mScriptSection.GetList<AirventScript>();
    const auto platforms = registry.mScriptSection.GetList<PlatformScript>();
    const auto switches = registry.mScriptSection.GetList<SwitchScript>();
    for (auto _ : state)
    {
        gates->Update(&registry);
        vents->Update(&registry);
        platforms->Update(&registry);
        switches->Update(&registry);
        benchmark::ClobberMemory();
    }
}

// Every switch, platform and vent volume queried (a vent's top too), the tags each one looks up
// by name, and each overlapping entity's tag read.
void BM_BareQueries(benchmark::State& state)
{
    const Level& level = TheLevel();
    EntityRegistry& registry = Registry();
    // Sums the tag ids of the entities in one volume, counting untagged ones as 0. The sum has no
    // meaning of its own; it only gives the reads a result.
    const auto query = [&registry](int entity)
    {
        int tagged = 0;
        for (const int other : registry.GetComponent<GhostObject>(entity).GetOverlappingEntities())
            tagged +=
                registry.HasComponent<Tags>(other) ? registry.GetComponent<Tags>(other).mTagId : 0;
        return tagged;
    };
    for (auto _ : state)
    {
        int sum = 0;
        // One iteration makes 110 volume queries (50 switches, 20 platforms, 20 vents and 20 tops)
        // and 260 tag look-ups: 2 per switch, 4 per platform and 4 per vent. The names are looked
        // up again for each entity on purpose, as this is the work being compared.
        for (const int entity : level.mSwitches)
            sum += query(entity) + registry.GetTagId("Player") + registry.GetTagId("RBC");
        for (const int entity : level.mPlatforms)
            sum += query(entity) + registry.GetTagId("Player") + registry.GetTagId("Platelet") +
                   registry.GetTagId("WBC") + registry.GetTagId("RBC");
        for (size_t i = 0; i < level.mVents.size(); ++i)
            sum += query(level.mVents[i]) + query(level.mTops[i]) + registry.GetTagId("Player") +
                   registry.GetTagId("RBC") + registry.GetTagId("WBC") +
                   registry.GetTagId("Platelet");
        // Without a use of the sum the compiler could drop the queries.
        benchmark::DoNotOptimize(sum);
        benchmark::ClobberMemory();
    }
}

BENCHMARK(BM_LevelScripts)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareQueries)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    // The first name is divided by the second, so the printed figure is how many times the bare
    // loop's time the scripts take. Logging is not set up here, because TheLevel does it on first
    // use.
    return TolvekBench::RunWithRatios(
        argc, argv,
        {
            {"BM_LevelScripts", "BM_BareQueries",
             "switch, gate, platform and vent updates / bare queries, us (goal 1.5x)"},
        });
}
