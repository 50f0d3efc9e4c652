// The built program playing a scene's sound through a real output: OpenAL Soft's wave writer,
// named by a configuration file, records what the program sends to its device. The scene holds
// one entity whose heartbeat script starts its looping music slot (a 440 Hz sine) when play
// starts; the program is ended by SIGTERM and must close its device, which completes the file.

#include "platform/audio/SoundSystem.h"
#include "tests/support/ShellSupport.h"
#include "tests/support/TestSounds.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace
{

namespace fs = std::filesystem;
using TolvekTest::SampleBlock;

const char* const kScene = R"({
    "Skybox": {"skyboxPath": "", "useSkybox": 0,
               "skyboxColor": {"x": 0.0, "y": 0.0, "z": 0.0, "w": 1.0}},
    "Prefabs": [], "Materials": [], "Models": [], "Instance_Models": [], "Animators": [],
    "ECS": {"AllEntities": [
        {"eId": 0, "EntityNameComponent": {"mName": "Heart"},
         "Transform": {"mPosition": {"x": 0.0, "y": 0.0, "z": -30.0}},
         "Audio": {"mAudioUsed": 1, "mSoundType": [{"selectedIndex": 0}], "mLoop": [true],
                   "mSounds": ["Assets\\Sounds\\Tone.wav"]},
         "EntityScripts": {"HeartBeatScript": {}}, "Child": []}
    ]}
})";

// Starts the program in the folder with the environment given (the test's own, changed).
pid_t StartProgram(const fs::path& folder, const std::vector<std::string>& set,
                   const std::vector<std::string>& unset)
{
    std::vector<std::string> environment = set;
    for (char** e = environ; *e != nullptr; ++e)
    {
        const std::string entry = *e;
        const std::string name = entry.substr(0, entry.find('='));
        bool drop = false;
        for (const auto& s : set)
            drop = drop || s.substr(0, s.find('=')) == name;
        for (const auto& u : unset)
            drop = drop || u == name;
        if (!drop)
            environment.push_back(entry);
    }
    std::vector<char*> envp;
    for (auto& e : environment)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string program = TOLVEK_EXECUTABLE;
    char* argv[] = {program.data(), nullptr};
    const std::string directory = folder.string();

    const pid_t pid = fork();
    if (pid == 0)
    {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (chdir(directory.c_str()) == 0)
            execve(argv[0], argv, envp.data());
        _exit(127);
    }
    return pid;
}

// A virtual display of the test's own: the program must hold the keyboard focus to be heard
// (it pauses all sound without it), and on a display shared with other tests' windows it may
// lose it. Returns the server's process and sets the display name, or -1.
pid_t StartDisplay(std::string& display)
{
    int fds[2];
    if (pipe(fds) != 0)
        return -1;
    const pid_t pid = fork();
    if (pid == 0)
    {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        close(fds[0]);
        const std::string fd = std::to_string(fds[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "640x480x24", "-nolisten",
               "tcp", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    // The server writes the display number it took, then a line end.
    std::string number;
    char c = 0;
    while (read(fds[0], &c, 1) == 1 && c != '\n')
        number += c;
    close(fds[0]);
    if (number.empty())
    {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        return -1;
    }
    display = ":" + number;
    return pid;
}

bool WaitForExit(pid_t pid, std::chrono::seconds limit, int& status)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline)
    {
        if (waitpid(pid, &status, WNOHANG) == pid)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return false;
}

} // namespace

TEST(ProgramSound, TheBuiltProgramPlaysASceneSoundOnItsOutputDevice)
{
    TolvekTest::TempDir dir;
    // The program's own assets (shaders, fonts), with a settings file and a scene of our own.
    const fs::path repositoryAssets = fs::path(TOLVEK_SOURCE_DIR) / "Assets";
    for (const auto& entry : fs::directory_iterator(repositoryAssets))
    {
        const std::string name = entry.path().filename().string();
        if (name != "Scene" && name != "Settings")
            fs::create_directory_symlink(entry.path(), dir.MakeFolder("Assets") / name);
    }
    dir.Write("Assets/Settings/Settings.ini",
              "Title Tolvek\nWidth 320\nHeight 240\nEditor 0\n"
              "FullScreen 0\nConsole 0\nInitialScene Heart.scene\n");
    dir.Write("Assets/Scene/Heart.scene", kScene);
    dir.MakeFolder("Assets/Sounds");
    ASSERT_TRUE(TolvekTest::WriteSine(dir.Path() / "Assets/Sounds/Tone.wav",
                                      TolvekTest::SoundFileKind::Wav16, 1, 44100, 1.0, 440.0, 0.5));
    const fs::path recording = dir.Path() / "output.wav";
    const fs::path config = dir.Write(
        "alsoft.conf", "[general]\ndrivers = wave\n\n[wave]\nfile = " + recording.string() + "\n");

    std::string display;
    const pid_t server = StartDisplay(display);
    ASSERT_GT(server, 0) << "no virtual display";
    struct ServerEnd
    {
        pid_t mPid;
        ~ServerEnd()
        {
            kill(mPid, SIGTERM);
            waitpid(mPid, nullptr, 0);
        }
    } serverEnd{server};
    const pid_t pid = StartProgram(
        dir.Path(),
        {"ALSOFT_CONF=" + config.string(), "DISPLAY=" + display, "XAUTHORITY=/dev/null"},
        {"ALSOFT_DRIVERS"});
    ASSERT_GT(pid, 0);
    // The device opens at start-up and records silence until the scene's sound starts, which
    // on a loaded machine can take seconds: wait for the first sample that is not silent (the
    // writer's header is done well before byte 128), then let the loop play on for a while.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    const auto soundStarted = [&recording]
    {
        std::ifstream in(recording, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        return bytes.size() > 128 && bytes.find_first_not_of('\0', 128) != std::string::npos;
    };
    while (!soundStarted() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    std::this_thread::sleep_for(std::chrono::seconds(3));
    kill(pid, SIGTERM);
    int status = 0;
    ASSERT_TRUE(WaitForExit(pid, std::chrono::seconds(30), status)) << "the program did not end";
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);

    SampleBlock block;
    ASSERT_TRUE(TolvekTest::ReadSoundFile(recording, block)) << "no recording was written";
    ASSERT_EQ(block.mChannels, 2);
    const double length = static_cast<double>(block.Frames()) / block.mSampleRate;
    // The recording runs from the first frame to the end; the file is only complete once the
    // program has closed its device.
    ASSERT_GT(length, 1.5) << "recorded " << length << " s";

    // What the layer makes of the same sound as music at the group's volume of 0.5, heard at
    // the listener (the mixer pans a centred mono sound below full level in each ear).
    double expected = 0.0;
    {
        namespace Audio = TolvekEngine::Platform::Audio;
        Audio::SoundSystem reference;
        ASSERT_TRUE(reference.CreateLoopback(48000));
        ASSERT_TRUE(reference.Init(1));
        Audio::Sound sound;
        std::string error;
        ASSERT_TRUE(
            reference.CreateSound((dir.Path() / "Assets/Sounds/Tone.wav").string(), sound, error));
        Audio::Channel channel;
        ASSERT_TRUE(reference.PlaySound(sound, {}, false, channel));
        reference.Set3DLevel(channel, 0.0f);
        reference.SetVolume(channel, 0.5f);
        SampleBlock rendered;
        rendered.mSamples.resize(2 * 24000);
        ASSERT_TRUE(reference.RenderLoopback(rendered.mSamples.data(), 24000));
        expected = rendered.Rms(0, 0.1, 0.5);
    }

    // The loop sounds to the end. It is music: heard at the listener whatever the entity's
    // distance, in both ears alike.
    std::string profile; // the level of every quarter second, shown when a check fails
    for (double t = 0.0; t + 0.25 <= length; t += 0.25)
        profile += std::to_string(block.Rms(0, t, t + 0.25)).substr(0, 6) + " ";
    // The window ends shortly before the last sound: between the quit and the closing of the
    // device the writer records silence, longer on a loaded machine.
    std::size_t lastLoud = 0;
    for (std::size_t i = 0; i < block.mSamples.size(); ++i)
        if (std::fabs(block.mSamples[i]) > 1e-3f)
            lastLoud = i / static_cast<std::size_t>(block.mChannels);
    const double to = static_cast<double>(lastLoud) / block.mSampleRate - 0.05;
    const double from = to - 0.9;
    ASSERT_GT(from, 0.0) << "the loop sounded for less than a second";
    const double left = block.Rms(0, from, to);
    const double right = block.Rms(1, from, to);
    RecordProperty("left", std::to_string(left));
    RecordProperty("expected", std::to_string(expected));
    RecordProperty("seconds", std::to_string(length));
    EXPECT_NEAR(left / right, 1.0, 0.01) << profile;
    EXPECT_NEAR(left, expected, 0.05 * expected) << profile;
    const double crossingsPerSecond = block.ZeroCrossings(0, from, to) / (to - from);
    EXPECT_NEAR(crossingsPerSecond, 2 * 440.0, 0.03 * 2 * 440.0) << profile;
}
