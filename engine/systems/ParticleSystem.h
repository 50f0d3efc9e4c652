#pragma once

#include "engine/core/Singleton.h"

namespace TolvekEngine
{

// Particles from emitters. The emission itself comes with the particle Part; what stands is
// the start-up and the per-frame step the frame calls.
class ParticleSystem : public Singleton<ParticleSystem>
{
public:
    void Init();
    // In every playing, unpaused frame.
    void Update();
    // The editor's emitter markers as debug lines; emitters are not drawn yet.
    void DrawEmitterGizmos() {}

    bool mInitialised = false;

private:
    friend class Singleton<ParticleSystem>;
    ParticleSystem() = default;
    ~ParticleSystem() override = default;
};

} // namespace TolvekEngine
