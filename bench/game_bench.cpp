// The cell script list's Update over 300 cells, half of them following the player from 10 to
// 30 units away (sprinting toward it) and half recalled behind a wall, walking a navigation path
// (goal: within 1.3 times the bare loop), next to a bare loop over packed arrays that makes the
// same ray casts, the same velocity writes and the same turns. Nothing steps the world, so every
// iteration sees the same frame. At the end the program prints the ratio.

#include "engine/core/Application.h"
#include "engine/core/InputSystem.h"
#include "engine/core/Random.h"
#include "engine/core/components/Components.h"
#include "engine/core/ecs/ComponentRegistration.h"
#include "engine/core/ecs/ECSWorld.h"
#include "engine/core/ecs/IScriptList.h"
#include "engine/core/math/VectorOps.h"
#include "engine/graphics/RenderEngine.h"
#include "engine/meta/Serializer.h"
#include "engine/scripting/RegisterScripts.h"
#include "engine/systems/AudioSystem.h"
#include "engine/systems/PhysicsSystem.h"
#include "game/scripts/CellBehaviourScript.h"
#include "game/scripts/GUIScript.h"
#include "game/scripts/PipeScript.h"
#include "game/scripts/UI_OptionsControl.h"
#include "game/scripts/UI_PauseMenuManager.h"
#include "game/scripts/UI_VolumeBar.h"

#include "bench/RatioReporter.h"

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <array>
#include <cmath>
#include <vector>

using namespace TolvekEngine;

namespace
{

constexpr int kCells = 300;

EntityRegistry& Registry()
{
    return ECSWorld::GetInstance().mRegistry;
}

int StaticBox(const float3& centre, const float3& half)
{
    EntityRegistry& registry = Registry();
    const int entity = registry.CreateEntity();
    registry.AddComponent<Transform>(entity);
    registry.GetComponent<Transform>(entity).mPosition = centre;
    registry.AddComponent<RigidBody>(entity);
    RigidBody& body = registry.GetComponent<RigidBody>(entity);
    body.mHalfExtent = half;
    body.Create(registry.GetComponent<Transform>(entity), float3{}, float3{});
    return entity;
}

struct World
{
    int mPlayer = -1;
    std::vector<int> mCells;
};

// A floor, a wall along z = -20, the player at the origin, followers in front of the wall and
// recalled cells behind it, each with a long path whose second point lies ahead of it.
const World& TheWorld()
{
    static const World world = []
    {
        World w;
        RegisterComponents();
        RegisterScripts();
        PhysicsSystem::GetInstance().Init();
        EntityRegistry& registry = Registry();
        StaticBox(float3{0.0f, -0.5f, 0.0f}, float3{60.0f, 0.5f, 60.0f});
        StaticBox(float3{0.0f, 3.0f, -20.0f}, float3{60.0f, 3.0f, 0.5f});

        w.mPlayer = registry.CreateEntity();
        registry.AddComponent<Transform>(w.mPlayer);
        registry.GetComponent<Transform>(w.mPlayer).mPosition = float3{0.0f, 1.0f, 0.0f};
        registry.AddComponent<RigidBody>(w.mPlayer);
        RigidBody& player = registry.GetComponent<RigidBody>(w.mPlayer);
        player.mMass = 70.0f;
        player.Create(registry.GetComponent<Transform>(w.mPlayer), float3{}, float3{});
        registry.AddComponent<Tags>(w.mPlayer);
        registry.mTagManager.GetOrCreateTagId("Player");
        registry.mTagManager.SetTag(registry.GetComponent<Tags>(w.mPlayer), "Player", w.mPlayer);
        registry.mTagManager.GetOrCreateTagId("RBC");

        SeedRand(5);
        auto* list = registry.mScriptSection.GetList<CellBehaviourScript>().get();
        for (int i = 0; i < kCells; ++i)
        {
            const bool follows = i % 2 == 0;
            const float angle = static_cast<float>(Rand()) / kRandMax * 3.0f + 0.07f;
            const float distance = 10.0f + static_cast<float>(Rand()) / kRandMax * 20.0f;
            const float3 place =
                follows ? float3{std::cos(angle) * distance, 0.5f, std::sin(angle) * distance}
                        : float3{(static_cast<float>(i) - 150.0f) * 0.3f, 0.5f,
                                 -25.0f - static_cast<float>(i % 7)};
            const int cell = registry.CreateEntity();
            registry.AddComponent<Transform>(cell);
            registry.GetComponent<Transform>(cell).mPosition = place;
            registry.AddComponent<RigidBody>(cell);
            RigidBody& body = registry.GetComponent<RigidBody>(cell);
            body.mMass = 1.0f;
            body.mShapeType.mSelectedIndex = 1;
            body.mRadius = 0.5f;
            body.mGravity = false;
            body.Create(registry.GetComponent<Transform>(cell), float3{}, float3{});
            registry.AddComponent<Tags>(cell);
            registry.mTagManager.SetTag(registry.GetComponent<Tags>(cell), "RBC", cell);
            registry.AddComponent<AIStateComponent>(cell);
            registry.AddComponent<Flock>(cell);
            list->Add(cell);
            CellBehaviourScript& script = registry.GetScript<CellBehaviourScript>(cell);
            script.Init(&registry);
            AIStateComponent& state = registry.GetComponent<AIStateComponent>(cell);
            if (follows)
            {
                state.mAIState.Select(kCellFollow);
            }
            else
            {
                state.mAIState.Select(kCellRecall);
                script.mWaitTimer = 5.0f;
                script.mPathReady = true;
                script.mPath = {float3{place.x, 0.0f, place.z + 1.0f},
                                float3{place.x + 20.0f, 0.0f, place.z - 10.0f},
                                float3{0.0f, 0.0f, 0.0f}};
            }
            w.mCells.push_back(cell);
        }
        // The broadphase knows every object before the first ray.
        PhysicsSystem::GetInstance().mWorld->updateAabbs();
        return w;
    }();
    return world;
}

void BM_CellScriptUpdate(benchmark::State& state)
{
    const World& world = TheWorld();
    (void)world;
    EntityRegistry& registry = Registry();
    auto list = registry.mScriptSection.GetList<CellBehaviourScript>();
    for (auto _ : state)
    {
        list->Update(&registry);
        benchmark::ClobberMemory();
    }
}

// What the cells do this frame, as plain arrays: the body, the centre, whether it follows, the
// point it runs to, its facing and its Transform.
struct BareCell
{
    btRigidBody* mBody;
    float3 mCentre;
    bool mFollows;
    float3 mGoal;
    float3 mFacing;
    Transform* mTransform;
};

void BM_BareLoop(benchmark::State& state)
{
    const World& world = TheWorld();
    EntityRegistry& registry = Registry();
    PhysicsSystem& physics = PhysicsSystem::GetInstance();
    const float3 player = registry.GetComponent<RigidBody>(world.mPlayer).GetPosition();
    std::vector<BareCell> cells;
    for (const int cell : world.mCells)
    {
        const CellBehaviourScript& script = registry.GetScript<CellBehaviourScript>(cell);
        const bool follows =
            registry.GetComponent<AIStateComponent>(cell).mAIState.GetSelectedIndex() ==
            kCellFollow;
        cells.push_back({registry.GetComponent<RigidBody>(cell).OwnBody(),
                         registry.GetComponent<RigidBody>(cell).GetPosition(), follows,
                         follows ? player : script.mPath[1], script.mFacingDirection,
                         &registry.GetComponent<Transform>(cell)});
    }
    for (auto _ : state)
    {
        for (BareCell& cell : cells)
        {
            float3 hit;
            benchmark::DoNotOptimize(physics.RayCast(cell.mCentre, player, hit));
            const float3 d = cell.mGoal - cell.mCentre;
            const float length = Length(d);
            const float3 m = d * (1.0f / length);
            const btVector3 v = cell.mBody->getLinearVelocity();
            cell.mBody->setLinearVelocity(btVector3(m.x * 10.0f, v.y(), m.z * 10.0f));
            const float angle = std::atan2(m.x * cell.mFacing.z - m.z * cell.mFacing.x,
                                           m.x * cell.mFacing.x + m.z * cell.mFacing.z) *
                                57.295826f;
            Quaternion turn;
            EulerDegreesToQuat(float3{0.0f, angle, 0.0f}, turn);
            cell.mTransform->mRotation.y += angle;
            cell.mTransform->mQuat *= turn;
            cell.mTransform->mDirty = true;
            cell.mFacing = m;
        }
        benchmark::ClobberMemory();
    }
}

BENCHMARK(BM_CellScriptUpdate)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareLoop)->Unit(benchmark::kMicrosecond);

// The level objects' script step: one frame of the pipes, broken objects, bridges, clots and a
// bacterium of a level at rest (the player away, fifty cells following), against a bare loop
// doing the same trigger-volume queries and tag comparisons on the same world (goal: within 2
// times). And the pipe's stray walk over 6000 tagged cells against a bare loop over the same
// view (goal: within 1.5 times).

// The level's scripted kinds, in the order their lists run.
const char* const kLevelScripts[] = {"class PipeScript", "class BrokenObjectScript",
                                     "class BrokenBridgeScript", "class BloodClotScript",
                                     "class BacteriaScript"};

std::vector<int> gScripted;

int Place(EntityRegistry& registry, const float3& position)
{
    const int entity = registry.CreateEntity();
    registry.AddComponent<Transform>(entity);
    registry.GetComponent<Transform>(entity).mPosition = position;
    return entity;
}

void AddBody(EntityRegistry& registry, int entity, float mass, const float3& half)
{
    registry.AddComponent<RigidBody>(entity);
    RigidBody& body = registry.GetComponent<RigidBody>(entity);
    body.mMass = mass;
    body.mHalfExtent = half;
    body.Create(registry.GetComponent<Transform>(entity), float3{}, float3{});
}

void AddGhost(EntityRegistry& registry, int entity, const float3& half)
{
    registry.AddComponent<GhostObject>(entity);
    GhostObject& ghost = registry.GetComponent<GhostObject>(entity);
    ghost.HalfExtent = half;
    ghost.Create(registry.GetComponent<Transform>(entity));
}

void Tag(EntityRegistry& registry, int entity, const char* tag)
{
    registry.AddComponent<Tags>(entity);
    registry.mTagManager.GetOrCreateTagId(tag);
    registry.mTagManager.SetTag(registry.GetComponent<Tags>(entity), tag, entity);
}

// The level objects go beside the cell benchmark's world (its registrations, physics and
// player), 500 units off, where its cells and player never reach.
void BuildLevel()
{
    static bool built = false;
    if (built)
        return;
    built = true;
    (void)TheWorld();
    EntityRegistry& registry = Registry();
    const int floor = Place(registry, float3{500.0f, -0.5f, 0.0f});
    AddBody(registry, floor, 0.0f, float3{60.0f, 0.5f, 60.0f});

    // Two of each object in a row, with cells following through them.
    int column = 0;
    for (const char* kind : kLevelScripts)
    {
        for (int copy = 0; copy < 2; ++copy, ++column)
        {
            const float3 at{460.0f + 8.0f * static_cast<float>(column), 1.0f, 0.0f};
            const int object = Place(registry, at);
            AddBody(registry, object, 0.0f, float3{0.5f, 0.5f, 0.5f});
            AddGhost(registry, object, float3{3.0f, 2.0f, 3.0f});
            registry.mScriptSection.FindListByName(kind)->Add(object);
            gScripted.push_back(object);
            for (int c = 0; c < 5; ++c)
            {
                const int cell = Place(registry, at + float3{-2.0f + c, -0.5f, 1.0f});
                AddBody(registry, cell, 1.0f, float3{0.25f, 0.25f, 0.25f});
                Tag(registry, cell, c % 3 == 0 ? "WBC" : (c % 3 == 1 ? "Platelet" : "RBC"));
                registry.AddComponent<AIStateComponent>(cell);
                registry.GetComponent<AIStateComponent>(cell).mAIState.Select(kCellFollow);
            }
        }
    }
    for (const char* kind : {"class PipeScript", "class BloodClotScript", "class BacteriaScript"})
        registry.mScriptSection.FindListByName(kind)->Init(&registry);
    // The volumes' overlaps, without moving anything.
    PhysicsSystem::GetInstance().mWorld->performDiscreteCollisionDetection();
}

void BM_LevelScriptStep(benchmark::State& state)
{
    BuildLevel();
    EntityRegistry& registry = Registry();
    std::vector<IScriptList*> lists;
    for (const char* kind : kLevelScripts)
        lists.push_back(registry.mScriptSection.FindListByName(kind));
    for (auto _ : state)
        for (IScriptList* list : lists)
            list->Update(&registry);
}

// Per scripted object: the tag ids by name, one volume query and a tag comparison for each
// entity in it.
void BM_BareOverlapsAndTags(benchmark::State& state)
{
    BuildLevel();
    EntityRegistry& registry = Registry();
    int seen = 0;
    for (auto _ : state)
    {
        seen = 0;
        int matches = 0;
        for (const int object : gScripted)
        {
            const int player = registry.GetTagId("Player");
            const int cell = registry.GetTagId("Platelet");
            for (const int entity : registry.GetComponent<GhostObject>(object).GetOverlappingEntities())
            {
                ++seen;
                if (!registry.HasComponent<Tags>(entity))
                    continue;
                const int tag = registry.GetComponent<Tags>(entity).mTagId;
                matches += (tag == player) + (tag == cell);
            }
        }
        benchmark::DoNotOptimize(matches);
    }
    // The entities the volumes held, so that a run shows the queries found something.
    state.counters["in volumes"] = seen;
}

constexpr int kStrayCells = 6000;

EntityRegistry& StrayWorld()
{
    static EntityRegistry* registry = []
    {
        auto* world = new EntityRegistry();
        world->RegisterComponentList<Tags>();
        world->RegisterComponentList<AIStateComponent>();
        world->mTagManager.GetOrCreateTagId("RBC");
        for (int i = 0; i < kStrayCells; ++i)
        {
            const int cell = world->CreateEntity();
            world->AddComponent<Tags>(cell);
            world->mTagManager.SetTag(world->GetComponent<Tags>(cell), "RBC", cell);
            world->AddComponent<AIStateComponent>(cell);
            // Followers all: the walk finds nothing to take, every frame the player is in.
            world->GetComponent<AIStateComponent>(cell).mAIState.Select(kCellFollow);
        }
        return world;
    }();
    return *registry;
}

void BM_StrayWalk(benchmark::State& state)
{
    EntityRegistry& registry = StrayWorld();
    for (auto _ : state)
        PipeScript::CollectStrays(registry);
}

void BM_BareStrayView(benchmark::State& state)
{
    EntityRegistry& registry = StrayWorld();
    for (auto _ : state)
    {
        int strays = 0;
        const auto view = registry.GetView<Tags, AIStateComponent>();
        for (auto it = view.begin(); it != view.end(); ++it)
        {
            const AIStateComponent& cell = it.Get<AIStateComponent>();
            const int now = cell.mAIState.GetSelectedIndex();
            const int before = cell.mAIPrevState.GetSelectedIndex();
            strays += (now == kCellOrphan && before == kCellRecall) ||
                      (now == kCellRecall && before == kCellOrphan);
        }
        benchmark::DoNotOptimize(strays);
    }
}

BENCHMARK(BM_LevelScriptStep)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareOverlapsAndTags)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StrayWalk)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareStrayView)->Unit(benchmark::kMicrosecond);


// The paused level's menu scripts: one frame of the six menu script lists on the shipped level
// "Lungs.scene" with the game paused, the pause manager sent between the pause menu (state 8)
// and the options page (state 9) before every update, so that each frame hides and shows whole
// overlay groups (goal: within 2 times), next to a bare loop that makes the same writes on the
// same entities: the groups' image, button and text flags, the options switches, the HUD's
// flags, every button's alpha and scale, the handles' places, the tick's alpha, the pause of
// the music and ambience groups and the cursor flags. The bare loop asks nothing of the input
// layer, while the scripts must: the six keyboard menus test eight navigation keys each (about
// as long as the whole bare loop), and every button and active handle tests hover, hold, click
// and release; it also writes to ready-made descendant lists where the manager walks the
// hierarchy.
//
// These run last: their set-up replaces the world the cases above built (the scene keeps the
// entity ids of its file, which those worlds hold).

// The menu lists in the order a frame walks them.
const char* const kMenuScripts[] = {"struct UI_ButtonChangeScene", "struct UI_PauseMenuManager",
                                    "struct UI_OptionsControl",    "struct UI_VolumeBar",
                                    "struct UI_FollowMouse",       "struct UI_MenuKeyboardControl"};
constexpr std::array<int, 2> kMenuStates = {8, 9};

struct PausedLevel
{
    int mManager = -1;
    // Each overlay group's descendants, by the manager's members.
    std::vector<int> mPause, mBackToMenu, mExit, mRestart, mHowToPlay, mOptions;
    std::vector<int> mHud;
    std::vector<int> mButtons;
    std::vector<int> mBars;
    int mOptionsControl = -1;
    int mTick = -1;
};

std::vector<int> Descendants(EntityRegistry& registry, int root)
{
    std::vector<int> out;
    if (!registry.IsAlive(root))
        return out;
    std::vector<int> pending(registry.GetEntityRecord(root).mChildren.begin(),
                             registry.GetEntityRecord(root).mChildren.end());
    while (!pending.empty())
    {
        const int entity = pending.back();
        pending.pop_back();
        out.push_back(entity);
        const auto& children = registry.GetEntityRecord(entity).mChildren;
        pending.insert(pending.end(), children.begin(), children.end());
    }
    return out;
}

const PausedLevel& ThePausedLevel()
{
    static const PausedLevel level = []
    {
        PausedLevel l;
        (void)TheWorld(); // the registrations and the physics world
        EntityRegistry& registry = Registry();
        registry.ClearEntities();
        if (!Serializer::GetInstance().LoadScene(registry, "Assets\\Scene\\Lungs.scene", true,
                                                 false))
            std::fprintf(stderr, "bench: Lungs.scene did not load\n");
        // The 2D elements where a 1280 x 720 window puts them, before the buttons take their
        // sizes; the cursor stays in the lower left corner, over no button.
        TolvekApplication::GetInstance().mWidth = 1280;
        TolvekApplication::GetInstance().mHeight = 720;
        RenderEngine::GetInstance().UpdateRender2DAnchors();
        RenderEngine::GetInstance().UpdateTextAnchors();
        for (const char* kind : {"struct UI_ButtonChangeScene", "struct UI_VolumeBar",
                                 "struct UI_MenuKeyboardControl"})
            registry.mScriptSection.FindListByName(kind)->Init(&registry);
        const int manager = registry.mTagManager.FirstEntityWithTag("PauseMenuManager");
        l.mManager = manager;
        if (!registry.HasScript<UI_PauseMenuManager>(manager))
        {
            std::fprintf(stderr, "bench: Lungs.scene has no pause manager\n");
            return l;
        }
        const UI_PauseMenuManager& m = registry.GetScript<UI_PauseMenuManager>(manager);
        l.mPause = Descendants(registry, m.mPauseMenuOverlay);
        l.mBackToMenu = Descendants(registry, m.mAreYouSureOverlay_BTM);
        l.mExit = Descendants(registry, m.mAreYouSureOverlay_EXIT);
        l.mRestart = Descendants(registry, m.mAreYouSureOverlay_RESTART);
        l.mHowToPlay = Descendants(registry, m.mHowToPlayOverlay);
        l.mOptions = Descendants(registry, m.mOptionsOverlay);
        l.mOptionsControl = m.mOptionsOverlay;
        const GUIScript& hud = registry.GetScript<GUIScript>(m.mGui);
        for (const int element : {hud.mRBCTextIndex, hud.mWBCTextIndex, hud.mPlateletTextIndex,
                                  hud.mRBCImgIndex, hud.mWBCImgIndex, hud.mPlateletImgIndex})
            l.mHud.push_back(element);
        const UI_OptionsControl& options = registry.GetScript<UI_OptionsControl>(m.mOptionsOverlay);
        l.mBars = {options.mBGMBar, options.mSFXBar, options.mAMBBar};
        l.mTick = options.mFullscreenTick;
        const IScriptList* buttons =
            registry.mScriptSection.FindListByName("struct UI_ButtonChangeScene");
        for (int id = 0; id < kMaxEntities; ++id)
            if (registry.IsAlive(id) && buttons->Has(id))
                l.mButtons.push_back(id);
        TolvekApplication::GetInstance().mSceneManager.mGamePaused = true;
        return l;
    }();
    return level;
}

void BM_PausedMenuScripts(benchmark::State& state)
{
    const PausedLevel& level = ThePausedLevel();
    EntityRegistry& registry = Registry();
    std::vector<IScriptList*> lists;
    for (const char* kind : kMenuScripts)
        lists.push_back(registry.mScriptSection.FindListByName(kind));
    UI_PauseMenuManager& manager = registry.GetScript<UI_PauseMenuManager>(level.mManager);
    std::size_t frame = 0;
    for (auto _ : state)
    {
        manager.mState = kMenuStates[frame++ % kMenuStates.size()];
        for (IScriptList* list : lists)
            list->Update(&registry);
    }
    state.counters["buttons"] = static_cast<double>(level.mButtons.size());
}

void SetGroup(EntityRegistry& registry, const std::vector<int>& group, bool on)
{
    for (const int entity : group)
    {
        if (registry.HasComponent<Render2DComponent>(entity))
            registry.GetComponent<Render2DComponent>(entity).mIsActive = on;
        if (registry.HasComponent<ButtonComponent>(entity))
            registry.GetComponent<ButtonComponent>(entity).mActive = on;
        if (registry.HasComponent<TextComponent>(entity))
            registry.GetComponent<TextComponent>(entity).isActive = on;
    }
}

void BM_BareMenuFlags(benchmark::State& state)
{
    const PausedLevel& level = ThePausedLevel();
    EntityRegistry& registry = Registry();
    // What the buttons and handles are written back to every frame.
    std::vector<std::pair<int, float3>> scales;
    for (const int button : level.mButtons)
    {
        scales.emplace_back(button, registry.GetComponent<Transform>(button).mScale);
        for (const int child : registry.GetEntityRecord(button).mChildren)
            scales.emplace_back(child, registry.GetComponent<Transform>(child).mScale);
    }
    auto& audio = AudioSystem::GetInstance();
    auto& input = InputSystem::GetInstance();
    std::size_t frame = 0;
    for (auto _ : state)
    {
        const bool options = kMenuStates[frame++ % kMenuStates.size()] == 9;
        registry.GetScript<UI_OptionsControl>(level.mOptionsControl).mActive = options;
        for (const int bar : level.mBars)
            registry.GetScript<UI_VolumeBar>(bar).mActive = options;
        if (options)
        {
            SetGroup(registry, level.mOptions, true);
            SetGroup(registry, level.mHowToPlay, false);
            SetGroup(registry, level.mPause, false);
        }
        else
        {
            for (const auto* group : {&level.mBackToMenu, &level.mExit, &level.mRestart,
                                      &level.mHowToPlay, &level.mOptions})
                SetGroup(registry, *group, false);
            SetGroup(registry, level.mPause, true);
            SetGroup(registry, level.mHud, false);
        }
        for (const int button : level.mButtons)
            registry.GetComponent<Render2DComponent>(button).mAlpha = 0.85f;
        for (const auto& [entity, scale] : scales)
        {
            Transform& t = registry.GetComponent<Transform>(entity);
            t.mScale = scale;
            t.mDirty = true;
        }
        for (const int bar : level.mBars)
        {
            const UI_VolumeBar& b = registry.GetScript<UI_VolumeBar>(bar);
            Transform& handle = registry.GetComponent<Transform>(b.mCurrent);
            handle.mPosition.x = registry.GetComponent<Transform>(b.mStart).mPosition.x;
            handle.mDirty = true;
        }
        registry.GetComponent<Render2DComponent>(level.mTick).mAlpha = 0.0f;
        audio.mSystem.SetGroupPaused(audio.mChannelGroups[AudioSystem::kMusic], true);
        audio.mSystem.SetGroupPaused(audio.mChannelGroups[AudioSystem::kAmbience], true);
        input.mMenuCursor = true;
        input.mCursorLocked = false;
        benchmark::ClobberMemory();
    }
}

BENCHMARK(BM_PausedMenuScripts)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareMenuFlags)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return TolvekBench::RunWithRatios(
        argc, argv,
        {
            {"BM_CellScriptUpdate", "BM_BareLoop",
             "300 following and recalled cells / bare loop, us (goal 1.3x)"},
            {"BM_LevelScriptStep", "BM_BareOverlapsAndTags",
             "level script step / bare overlaps and tags, us (goal 2x)"},
            {"BM_StrayWalk", "BM_BareStrayView",
             "stray walk / bare view over 6000 cells, us (goal 1.5x)"},
            {"BM_PausedMenuScripts", "BM_BareMenuFlags",
             "paused level's menu scripts / bare flag writes, us (goal 2x)"},
        });
}
