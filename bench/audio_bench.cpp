// The audio system's frame at a full world: 6000 entities with an Audio component, 200 of them
// playing a looping sound, on OpenAL Soft's null back end. The anchor beside it is the bare
// layer work that no Update can avoid: 200 channels' position read and written.
#include "engine/core/components/Audio.h"
#include "engine/core/components/CameraComponent.h"
#include "engine/core/components/Transform.h"
#include "engine/core/ecs/EntityRegistry.h"
#include "engine/systems/AudioSystem.h"
#include "game/scripts/PlayerCameraScript.h"
#include "game/scripts/ScriptTypeTable.h"
#include "platform/Window.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

using namespace TolvekEngine;
namespace Sound = TolvekEngine::Platform::Audio;

namespace
{

// The total includes the camera entity, so GetWorld makes 5999 entities with sounds. The playing
// ones are the first kPlaying of them.
constexpr int kEntities = 6000;
constexpr int kPlaying = 200;

// A one-second 440 Hz mono sine as a 16-bit WAV file.
void WriteTone(const std::filesystem::path& path)
{
    constexpr std::uint32_t rate = 44100;
    std::vector<std::int16_t> samples(rate);
    // One second holds exactly 440 periods, so the end of the tone meets its start without a jump
    // when it loops. The peak of 8000 stays well inside the 16-bit range.
    for (std::uint32_t i = 0; i < rate; ++i)
        samples[i] =
            static_cast<std::int16_t>(8000.0 * std::sin(2.0 * 3.14159265 * 440.0 * i / rate));
    const std::uint32_t bytes = rate * 2;
    // Both helpers write the value's bytes in the machine's own order, which is the order WAV asks
    // for on a little-endian machine.
    auto u32 = [](std::ofstream& out, std::uint32_t v)
    { out.write(reinterpret_cast<char*>(&v), 4); };
    auto u16 = [](std::ofstream& out, std::uint16_t v)
    { out.write(reinterpret_cast<char*>(&v), 2); };
    std::ofstream out(path, std::ios::binary);
    out.write("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: 4 for WAVE, 24 for the format chunk and 8
    // for the data header make 36, and the samples add 88200.
    u32(out, 36 + bytes);
    out.write("WAVEfmt ", 8);
    // The format chunk's 16 bytes: PCM, one channel, the sample rate, 88200 bytes per second, 2
    // bytes per frame and 16 bits per sample. These must agree with the sample vector above.
    u32(out, 16);
    u16(out, 1);
    u16(out, 1);
    u32(out, rate);
    u32(out, rate * 2);
    u16(out, 2);
    u16(out, 16);
    out.write("data", 4);
    u32(out, bytes);
    out.write(reinterpret_cast<const char*>(samples.data()), bytes);
}

// The registry is on the heap, so its address stays the same when the World is moved. Position i
// in mEntities is the i-th sound entity; the camera is not in the list.
struct World
{
    std::unique_ptr<EntityRegistry> mRegistry = std::make_unique<EntityRegistry>();
    std::vector<int> mEntities;
};

// Gives the audio system the entity to listen from: the owner of the first camera script, or -1
// when the script has no list or the list is empty.
int FirstPlayerCamera(EntityRegistry& registry)
{
    const auto list = registry.mScriptSection.GetList<PlayerCameraScript>();
    return list != nullptr && list->mCount > 0 ? list->mData[0].mOwner : -1;
}

// Built on the first call and shared by all three benchmarks, so changes one of them makes to
// positions are still there for the next.
World& GetWorld()
{
    static World world = []
    {
        World w;
        const std::filesystem::path tone =
            std::filesystem::temp_directory_path() / "tolvek_audio_bench_tone.wav";
        // The file is closed when WriteTone returns, so it is complete before the first PlaySlot
        // call.
        WriteTone(tone);
        Platform::SetFocusOverride(true);
        EntityRegistry& registry = *w.mRegistry;
        registry.RegisterComponentList<Transform>();
        registry.RegisterComponentList<Audio>();
        registry.RegisterComponentList<CameraComponent>();
        registry.mScriptSection.RegisterScript<PlayerCameraScript>();
        AudioSystem::SetListenerSource(&FirstPlayerCamera);

        AudioSystem& audio = AudioSystem::GetInstance();
        // One short of kEntities leaves room for the camera created after the loop.
        for (int i = 0; i < kEntities - 1; ++i)
        {
            const int e = registry.CreateEntity();
            registry.AddComponent<Transform>(e);
            registry.AddComponent<Audio>(e);
            Audio& a = registry.GetComponent<Audio>(e);
            a.mAudioUsed = 1;
            a.mSounds[0] = tone.string().c_str();
            a.mSoundType[0].mSelectedIndex = AudioSystem::kSfx;
            // The tone lasts a second; looping keeps the channels busy for however long the
            // benchmarks run.
            a.mLoop[0] = true;
            // A grid 100 entities wide: i = 250 stands at x = 50, z = 2. The 200 playing ones fill
            // the rows z = 0 and z = 1.
            registry.GetComponent<Transform>(e).mPosition = {static_cast<float>(i % 100), 0.0f,
                                                             static_cast<float>(i / 100)};
            // Sound, type and loop flag are set by now, since PlaySlot works from the component it
            // is given.
            if (i < kPlaying)
                audio.PlaySlot(a, 0);
            w.mEntities.push_back(e);
        }
        const int camera = registry.CreateEntity();
        registry.AddComponent<Transform>(camera);
        registry.AddComponent<CameraComponent>(camera);
        registry.GetComponent<CameraComponent>(camera).mFront = {0.0f, 0.0f, -1.0f};
        registry.GetComponent<CameraComponent>(camera).mUp = {0.0f, 1.0f, 0.0f};
        // This entry makes the camera the owner that FirstPlayerCamera returns.
        registry.mScriptSection.GetList<PlayerCameraScript>()->Add(camera);
        return w;
    }();
    return world;
}

// Every entity moves every frame: each playing channel's position changes.
void BM_AudioUpdateAllMoving(benchmark::State& state)
{
    World& world = GetWorld();
    AudioSystem& audio = AudioSystem::GetInstance();
    auto& transforms = world.mRegistry->GetComponentList<Transform>()->mData;
    float step = 0.0f;
    for (auto _ : state)
    {
        // Straight through the list's values: the moving itself is not the audio system's.
        step += 0.01f;
        // The loop is inside the timed region, so the figure includes the cost of writing the
        // positions. The growing step gives them a new value each frame.
        for (Transform& transform : transforms)
            transform.mPosition.y = step;
        audio.Update(*world.mRegistry);
    }
    // Repeats the constant for the reader of the table; it is not counted from the channels.
    state.counters["playing"] = static_cast<double>(kPlaying);
}
BENCHMARK(BM_AudioUpdateAllMoving)->Unit(benchmark::kMicrosecond);

// Nothing moves: the frame's bookkeeping alone.
void BM_AudioUpdateStill(benchmark::State& state)
{
    World& world = GetWorld();
    AudioSystem& audio = AudioSystem::GetInstance();
    for (auto _ : state)
        audio.Update(*world.mRegistry);
}
BENCHMARK(BM_AudioUpdateStill)->Unit(benchmark::kMicrosecond);

// The anchor: the 200 get and set position calls on the layer, nothing else.
void BM_Bare200PositionCalls(benchmark::State& state)
{
    World& world = GetWorld();
    AudioSystem& audio = AudioSystem::GetInstance();
    std::vector<Sound::Channel> channels;
    for (int i = 0; i < kPlaying; ++i)
    {
        // The first kPlaying entities are the ones started in GetWorld, and index 0 is the sound
        // slot they were started on. Looking the channels up here keeps that work out of the timed
        // loop.
        const Audio& a =
            world.mRegistry->GetComponent<Audio>(world.mEntities[static_cast<size_t>(i)]);
        channels.push_back(audio.mChannels[static_cast<size_t>(a.mChannelSlotID)][0]);
    }
    float step = 0.0f;
    for (auto _ : state)
    {
        step += 0.01f;
        for (const Sound::Channel channel : channels)
        {
            Sound::Vector3 position, velocity;
            // Position and velocity travel together in these calls, so the velocity read here is
            // handed back unchanged.
            audio.mSystem.Get3DAttributes(channel, position, velocity);
            position.y = step;
            audio.mSystem.Set3DAttributes(channel, position, velocity);
        }
    }
}
BENCHMARK(BM_Bare200PositionCalls)->Unit(benchmark::kMicrosecond);

} // namespace

// The variable is set before the benchmarks run, because GetWorld first reaches the audio system
// from inside them. The final 0 of setenv keeps a value that is already in the environment.
int main(int argc, char** argv)
{
    // Measured on the null back end, never on a sound card.
    setenv("ALSOFT_DRIVERS", "null", 0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
