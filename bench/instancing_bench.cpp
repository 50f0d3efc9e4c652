// Instanced drawing and model files, under xvfb-run. Each engine figure has its anchor in the
// same run (run with --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true to
// interleave them; the medians count):
// - BM_InstancedFrame (5999 per-frame adds to the built-in instanced cube's renderer, one
//   IModel::Draw through "basic" into a 64x64 target, glFinish, Clear) against BM_BareInstanced
//   (glBufferSubData of the same matrices and glDrawElementsInstanced of the same cube with the
//   same program and target): at most 1.10;
// - BM_AddAndClear (the same adds and Clear, no GL) against BM_CopyMatrices (a plain loop
//   copying the matrices into an array): at most 2;
// - BM_LoadModelFile (AssetHelper::LoadModel of a 250,000-vertex file) against BM_ReadFile
//   (ReadFileWhole of the same file): at most 2.
#include "bench/RatioReporter.h"
#include "engine/core/Application.h"
#include "engine/core/FileSystem.h"
#include "engine/core/Logger.h"
#include "engine/graphics/RenderEngine.h"
#include "engine/graphics/assets/ModelFile.h"
#include "tests/graphics/support/UnlitProgram.h"

#include <benchmark/benchmark.h>
#include <glad/gl.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using namespace TolvekEngine;

namespace
{

// One below the 6000 in CubeRenderer's template argument and below the 6000 matrices the anchor's
// buffer holds, so one frame's adds fit both.
constexpr int kInstances = 5999;
constexpr int kTargetSize = 64;
constexpr int kGrid = 500; // 500 x 500 vertices

using CubeRenderer = InstanceMeshRenderer<MeshProperties, 6000>;

// Small cubes on a 77 x 78 grid across the target.
const std::vector<float4x4>& Matrices()
{
    // Built on the first call and shared, so both sides of a ratio walk the same matrices. The
    // benchmarks fetch the reference before their loops, which keeps this work out of the timing.
    static const std::vector<float4x4> matrices = []
    {
        std::vector<float4x4> out(kInstances);
        for (int i = 0; i < kInstances; ++i)
        {
            // Only the scale and the translation are written. The remaining elements keep what the
            // default constructor gives them.
            float4x4& m = out[i];
            for (int axis = 0; axis < 3; ++axis)
                m.At(axis, axis) = 0.01f;
            // The column is i % 77 and the row i / 77. For i = 78 both are 1, giving about
            // (-0.925, -0.925). The last cube, i = 5998, is column 69 of row 77, giving (0.775,
            // 0.95), so the top row is only partly filled.
            m.At(0, 3) = -0.95f + 1.9f * static_cast<float>(i % 77) / 76.0f;
            m.At(1, 3) = -0.95f + 1.9f * static_cast<float>(i / 77) / 77.0f;
        }
        return out;
    }();
    return matrices;
}

// Plain GL names without a destructor: the objects stay until the process ends. mCubes points at a
// model held by the engine's ModelManager and is not deleted here.
struct Scene
{
    unsigned mFramebuffer = 0;
    unsigned mColor = 0;
    unsigned mDepth = 0;
    InstanceModel* mCubes = nullptr;
    // The anchor's own objects over a copy of the same cube.
    unsigned mVertexArray = 0;
    // In order: the cube's vertices, its indices, and the per-instance matrices that are rewritten
    // each frame.
    unsigned mBuffers[3] = {};
    std::size_t mIndexCount = 0;
};

// Needs a current GL context. Copies the mesh into buffers of its own, so the anchor shares no
// vertex array or buffer with the engine's renderer.
void MakeBareCube(Scene& scene, const Mesh& cube)
{
    glGenVertexArrays(1, &scene.mVertexArray);
    glBindVertexArray(scene.mVertexArray);
    glGenBuffers(3, scene.mBuffers);
    glBindBuffer(GL_ARRAY_BUFFER, scene.mBuffers[0]);
    // A vertex is 44 bytes: 3 + 3 + 2 + 3 floats make 11 floats of 4 bytes. The attribute offsets
    // below (0, 12, 24, 32) follow from the same layout, so a change to MeshVertex has to be
    // carried into all of them.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(cube.mVertices.size() * 44),
                 cube.mVertices.data(), GL_STATIC_DRAW);
    // The vertex attributes start at location 4 because the instance matrix takes locations 0 to
    // 3.
    for (GLuint location = 4; location < 8; ++location)
        glEnableVertexAttribArray(location);
    glVertexAttribPointer(4, 3, GL_FLOAT, GL_FALSE, 44, reinterpret_cast<void*>(0));
    glVertexAttribPointer(5, 3, GL_FLOAT, GL_FALSE, 44, reinterpret_cast<void*>(12));
    glVertexAttribPointer(6, 2, GL_FLOAT, GL_FALSE, 44, reinterpret_cast<void*>(24));
    glVertexAttribPointer(7, 3, GL_FLOAT, GL_FALSE, 44, reinterpret_cast<void*>(32));
    // The element buffer binding is stored in the vertex array, so this bind has to happen while
    // the vertex array is bound. The draw then needs no index buffer bind of its own.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, scene.mBuffers[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(cube.mIndices.size() * 4),
                 cube.mIndices.data(), GL_STATIC_DRAW);
    scene.mIndexCount = cube.mIndices.size();
    // glVertexAttribPointer records the buffer bound to GL_ARRAY_BUFFER at the time of the call.
    // The matrix buffer must therefore be bound before the loop below, and after the vertex
    // attributes have been set.
    glBindBuffer(GL_ARRAY_BUFFER, scene.mBuffers[2]);
    // Storage only, without contents; BM_BareInstanced fills it with glBufferSubData in each
    // iteration.
    glBufferData(GL_ARRAY_BUFFER, 6000 * sizeof(float4x4), nullptr, GL_STATIC_DRAW);
    // A matrix attribute occupies four consecutive locations of one float4 each. The divisor of 1
    // advances them once per instance instead of once per vertex.
    for (GLuint column = 0; column < 4; ++column)
    {
        glEnableVertexAttribArray(column);
        glVertexAttribPointer(column, 4, GL_FLOAT, GL_FALSE, sizeof(float4x4),
                              reinterpret_cast<void*>(column * sizeof(float4)));
        glVertexAttribDivisor(column, 1);
    }
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

// Sets everything up on the first call and returns the same scene afterwards. A failure is
// remembered as null as well: later calls do not try again, and the draw benchmarks skip
// themselves.
Scene* StartEngine()
{
    static const std::unique_ptr<Scene> scene = []() -> std::unique_ptr<Scene>
    {
        TolvekApplication::GetInstance().mWidth = kTargetSize;
        TolvekApplication::GetInstance().mHeight = kTargetSize;
        if (!CreateAppWindow())
            return nullptr;
        FileSystem::GetInstance().Init();
        RenderEngine::GetInstance().Init();
        auto out = std::make_unique<Scene>();
        ModelManager& models = RenderEngine::GetInstance().mModelManager;
        out->mCubes =
            models.GetInstanceModel(models.GetInstanceModelIndex("cube_instance_default"));
        // Exactly one renderer is required, because the anchor copies only mRenderers[0]. With a
        // second one the engine would draw more than the anchor and the ratio would mean nothing.
        if (!out->mCubes || out->mCubes->mRenderers.size() != 1)
            return nullptr;
        MakeBareCube(*out, out->mCubes->mRenderers[0].mMesh);

        glGenFramebuffers(1, &out->mFramebuffer);
        // The framebuffer stays bound after set-up. Neither draw benchmark binds it again, so code
        // that changes the binding in between would redirect the anchor's drawing.
        glBindFramebuffer(GL_FRAMEBUFFER, out->mFramebuffer);
        glGenRenderbuffers(1, &out->mColor);
        glBindRenderbuffer(GL_RENDERBUFFER, out->mColor);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, kTargetSize, kTargetSize);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                  out->mColor);
        glGenRenderbuffers(1, &out->mDepth);
        glBindRenderbuffer(GL_RENDERBUFFER, out->mDepth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, kTargetSize, kTargetSize);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                  out->mDepth);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
            return nullptr;
        // The viewport and the program are set once, too. BM_BareInstanced sets neither and draws
        // with whatever is current when it runs.
        glViewport(0, 0, kTargetSize, kTargetSize);
        TolvekTest::UseUnlitBasic();
        return out;
    }();
    return scene.get();
}

// Both draw benchmarks call this, so its cost is in both halves of the ratio. Clearing depth keeps
// the previous iteration's values from rejecting the cubes, which are drawn at the same places
// every time.
void ClearTarget()
{
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// Times a whole engine frame. The model and the matrices are fetched before the loop, so the first
// call's start-up is not measured.
void BM_InstancedFrame(benchmark::State& state)
{
    Scene* scene = StartEngine();
    if (!scene)
    {
        state.SkipWithError("no GL context");
        return;
    }
    CubeRenderer& renderer = scene->mCubes->mRenderers[0];
    const std::vector<float4x4>& matrices = Matrices();
    for (auto _ : state)
    {
        ClearTarget();
        for (const float4x4& m : matrices)
            renderer.Add({m}, CubeRenderer::kPerFrame);
        // Draw comes after all adds and before Clear, which empties the renderer for the next
        // iteration. Without Clear a second round would bring the count to 11998, beyond the
        // capacity of 6000.
        scene->mCubes->Draw();
        glFinish();
        scene->mCubes->Clear();
    }
}
BENCHMARK(BM_InstancedFrame)->Unit(benchmark::kMillisecond);

// The anchor for BM_InstancedFrame: the same clear, matrices and final glFinish, but with direct
// GL calls in place of the renderer.
void BM_BareInstanced(benchmark::State& state)
{
    Scene* scene = StartEngine();
    if (!scene)
    {
        state.SkipWithError("no GL context");
        return;
    }
    const std::vector<float4x4>& matrices = Matrices();
    for (auto _ : state)
    {
        ClearTarget();
        glBindVertexArray(scene->mVertexArray);
        glBindBuffer(GL_ARRAY_BUFFER, scene->mBuffers[2]);
        // Uploads 5999 of the 6000 reserved matrices; with 64-byte matrices that is 383,936 bytes.
        glBufferSubData(GL_ARRAY_BUFFER, 0,
                        static_cast<GLsizeiptr>(matrices.size() * sizeof(float4x4)),
                        matrices.data());
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        // The null pointer is an offset of 0 into the element buffer recorded in the vertex array,
        // not client memory.
        glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(scene->mIndexCount),
                                GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(matrices.size()));
        glBindVertexArray(0);
        glFinish();
    }
}
BENCHMARK(BM_BareInstanced)->Unit(benchmark::kMillisecond);

void BM_AddAndClear(benchmark::State& state)
{
    // A renderer of its own on the heap, since it has room for 6000 instances. StartEngine is not
    // called, so this benchmark does not depend on a window.
    auto renderer = std::make_unique<CubeRenderer>();
    const std::vector<float4x4>& matrices = Matrices();
    for (auto _ : state)
    {
        for (const float4x4& m : matrices)
            renderer->Add({m}, CubeRenderer::kPerFrame);
        // Exposes the last matrix before Clear; together with ClobberMemory this keeps the
        // compiler from dropping the writes as unused.
        benchmark::DoNotOptimize(renderer->mInstances[kInstances - 1].mModelMatrix.Data());
        renderer->Clear();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_AddAndClear)->Unit(benchmark::kMicrosecond);

void BM_CopyMatrices(benchmark::State& state)
{
    // Allocated once outside the loop, so that only the copying is timed. The count restarts at 0,
    // and each iteration overwrites the same elements.
    auto copies = std::make_unique<float4x4[]>(6000);
    const std::vector<float4x4>& matrices = Matrices();
    for (auto _ : state)
    {
        std::uint32_t count = 0;
        for (const float4x4& m : matrices)
            copies[count++] = m;
        benchmark::DoNotOptimize(copies[kInstances - 1].Data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_CopyMatrices)->Unit(benchmark::kMicrosecond);

// Appends the value's raw bytes in host order, with no length or padding. Call sites that need a
// 64-bit field name the type: Put(body, 1) would deduce int and write 4 bytes instead of 8.
template <typename T> void Put(std::string& out, const T& value)
{
    out.append(reinterpret_cast<const char*>(&value), sizeof(T));
}

// A 500 x 500 vertex grid in the model-file layout, written once.
const std::string& GridFile()
{
    // The path is empty when writing failed, and both file benchmarks then skip. They share this
    // one file, so they read the same bytes.
    static const std::string path = []
    {
        std::vector<MeshVertex> vertices;
        vertices.reserve(kGrid * kGrid);
        for (int y = 0; y < kGrid; ++y)
            for (int x = 0; x < kGrid; ++x)
                vertices.push_back({{static_cast<float>(x), static_cast<float>(y), 0.0f},
                                    {1.0f, 0.0f, 0.0f},
                                    {static_cast<float>(x) / kGrid, static_cast<float>(y) / kGrid},
                                    {0.0f, 0.0f, 1.0f}});
        std::vector<std::uint32_t> indices;
        for (std::uint32_t y = 0; y + 1 < kGrid; ++y)
            for (std::uint32_t x = 0; x + 1 < kGrid; ++x)
            {
                // Vertices were pushed row by row, so y * 500 + x is a vertex's index. For x = y =
                // 0 the two triangles are (0, 1, 500) and (1, 501, 500). The loops stop one short
                // of the edge: 499 x 499 quads give 1,494,006 indices.
                const std::uint32_t a = y * kGrid + x;
                indices.insert(indices.end(),
                               {a, a + 1, a + kGrid, a + 1, a + kGrid + 1, a + kGrid});
            }
        const std::string name = "grid";
        std::string body;
        Put<std::uint64_t>(body, name.size());
        body += name;
        // The smallest and the largest corner of the grid, (0, 0, 0) and (499, 499, 0).
        for (float v : {0.0f, 0.0f, 0.0f, float(kGrid - 1), float(kGrid - 1), 0.0f})
            Put(body, v);
        Put<std::uint64_t>(body, 1);
        // Vertices and indices are each preceded by their count and then their size in bytes; the
        // two must agree with the data appended after them.
        Put<std::uint64_t>(body, vertices.size());
        Put<std::uint64_t>(body, vertices.size() * sizeof(MeshVertex));
        body.append(reinterpret_cast<const char*>(vertices.data()),
                    vertices.size() * sizeof(MeshVertex));
        Put<std::uint64_t>(body, indices.size());
        Put<std::uint64_t>(body, indices.size() * sizeof(std::uint32_t));
        body.append(reinterpret_cast<const char*>(indices.data()),
                    indices.size() * sizeof(std::uint32_t));
        // The body is assembled first because its size stands in front of it in the file.
        std::string file;
        Put<std::uint64_t>(file, body.size());
        file += body;
        const std::string out =
            (std::filesystem::temp_directory_path() / "tolvek_bench_grid.model").string();
        return WriteFileWhole(out, file) ? out : std::string();
    }();
    return path;
}

void BM_LoadModelFile(benchmark::State& state)
{
    const std::string& file = GridFile();
    if (file.empty())
    {
        state.SkipWithError("the fixture could not be written");
        return;
    }
    for (auto _ : state)
    {
        // A new Model in each iteration, so every load starts empty; its destruction is timed as
        // well.
        Model model;
        if (!AssetHelper::LoadModel(file, model) || model.mRenderers->size() != 1)
            state.SkipWithError("the file did not load");
        benchmark::DoNotOptimize(model.mRenderers->data());
    }
}
BENCHMARK(BM_LoadModelFile)->Unit(benchmark::kMillisecond);

void BM_ReadFile(benchmark::State& state)
{
    const std::string& file = GridFile();
    if (file.empty())
    {
        state.SkipWithError("the fixture could not be written");
        return;
    }
    for (auto _ : state)
    {
        // A new string each time, so the anchor pays for its allocation in every iteration and
        // does not reuse capacity.
        std::string content;
        if (!ReadFileWhole(file, content))
            state.SkipWithError("the file could not be read");
        benchmark::DoNotOptimize(content.data());
    }
}
BENCHMARK(BM_ReadFile)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    Logger::GetInstance().Init();
    // Start-up's and the loader's info lines are no part of the figures.
    TV_ENGINE_LOG()->set_level(spdlog::level::warn);
    // Each entry names the measured benchmark, then its anchor. The names have to match the
    // registered functions, so renaming a benchmark means changing it here too.
    return TolvekBench::RunWithRatios(
        argc, argv,
        {{"BM_InstancedFrame", "BM_BareInstanced", "(a) instanced frame / bare draw, goal <= 1.10"},
         {"BM_AddAndClear", "BM_CopyMatrices", "(b) adds and Clear / matrix copy, goal <= 2"},
         {"BM_LoadModelFile", "BM_ReadFile", "(c) LoadModel / ReadFileWhole, goal <= 2"}});
}
