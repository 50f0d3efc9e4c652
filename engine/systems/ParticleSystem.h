#pragma once

#include "engine/core/Singleton.h"
#include "engine/core/components/EmitterComponent.h"
#include "engine/core/components/ParticleComponent.h"
#include "engine/core/math/MathTypes.h"
#include "engine/core/strings/FixedString.h"
#include "engine/graphics/ModelInstance.h"
#include "engine/systems/ParticleRenderer.h"

#include <map>
#include <vector>

class Transform;

namespace TolvekEngine
{

// Preset names sort by their whole text.
struct TextOrder
{
    bool operator()(const FixedString128& a, const FixedString128& b) const
    {
        return a.View() < b.View();
    }
};

// The emitter's orientation: Rx * Ry * Rz of the three angles taken as radians (not the degrees
// a Transform's own matrix reads them as), applied to v.
float3 RotateByEmitterAngles(const float3& angles, const float3& v);

// Emitters turn into bursts of particle entities (Transform, RenderComponent, ParticleComponent,
// EntityNameComponent and a dynamic particle-group RigidBody pushed once), which then age,
// rescale and are destroyed at the end of their last frame.
class ParticleSystem : public Singleton<ParticleSystem>
{
public:
    static constexpr int kMaxParticles = 10000;
    static constexpr const char* kParticleModelPath =
        "Assets/GameAssets/Models/Vox_RedBloodCell.obj";

    // Start-up: loads the particle model "sphere" (a second call replaces it), gives it its GL
    // objects while the render engine runs (which then releases them at its shutdown), and
    // files the emitter and particle presets. A model that cannot be loaded is logged and
    // kept without renderers.
    void Init();
    // One playing frame of the frame clock's delta: emitters first (their life, then their
    // bursts), then every particle, new ones included. Finished emitters and particles are
    // queued for destruction at the end of the frame.
    void Update();
    // Counts the spawn timer down by dt and, when it has run out, spawns a burst and rearms it.
    // Reads the transform's position and rotation before the first spawn, so it may refer to a
    // list the spawn grows; emitter must not. Returns the timer left.
    float Emit(EmitterComponent& emitter, const Transform& transform, float dt);
    // A new particle entity set up from the emitter (no push yet); -1 at kMaxParticles live
    // particles or with the registry full.
    int SpawnParticle(const EmitterComponent& emitter);
    // A new emitter entity at position with a copy of settings; rotation is kept in the
    // Transform as given and its quaternion built from it as degrees. -1 with the registry full.
    int SpawnEmitter(const float3& position, const EmitterComponent& settings,
                     const float3& rotation);
    // The editor's markers on the debug lines: a purple point at every emitter and, unless it is
    // a sphere, a ray along its axis.
    void DrawEmitterGizmos();

    std::map<FixedString128, ParticleComponent, TextOrder> mParticlePresets;
    std::map<FixedString128, EmitterComponent, TextOrder> mEmitterPresets;
    std::vector<ModelInstance<ParticleRenderer>> mParticleModels;
    // The live ParticleComponents: recounted at the start of every update, then kept by the
    // spawns and expiries; never below 0.
    int mParticleCount = 0;

private:
    friend class Singleton<ParticleSystem>;
    ParticleSystem();
    ~ParticleSystem() override;

    // Destroys the models' GL objects (while the render engine runs) and drops the models.
    void ReleaseModels();

    // Files the five particle presets, overwriting entries of the same name.
    void AddParticlePresets();
    // Ages one particle; an expired one is queued for destruction.
    void StepParticle(int entity, ParticleComponent& particle, Transform& transform, float dt);
};

} // namespace TolvekEngine
