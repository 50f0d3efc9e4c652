// Source-model import (real files of assimp-testmodels) and the engine's model files.

#include "engine/graphics/assets/ModelFile.h"
#include "tests/support/EngineLogCapture.h"
#include "tests/support/ShellSupport.h"

#include <cmath>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <limits>

using namespace TolvekEngine;
using namespace TolvekTest;
namespace fs = std::filesystem;

namespace
{

// The path is absolute, so it still holds when a fixture changes the working directory. It ends in
// a slash because file names are appended directly.
const std::string kModels = "/usr/share/assimp/models/";

// One file stands for the whole package. Tests that need it skip themselves when it is absent, so
// a machine without the package reports no failures.
bool HaveTestModels()
{
    return fs::exists(kModels + "OBJ/box.obj");
}

// Counts error lines whatever their text, so an unexpected extra error shows up as well. The exact
// messages are matched separately through Count.
int Errors(const EngineLogCapture& log)
{
    return static_cast<int>(std::count_if(log.Lines().begin(), log.Lines().end(),
                                          [](const LogLine& l)
                                          { return l.mLevel == spdlog::level::err; }));
}

TEST(ModelImport, ObjBoxGetsTheDefaultsForWhatItLacks)
{
    if (!HaveTestModels())
        GTEST_SKIP() << "assimp-testmodels is not installed";
    std::vector<Mesh> meshes;
    ASSERT_TRUE(AssetHelper::ImportModel(kModels + "OBJ/box.obj", meshes));
    ASSERT_EQ(meshes.size(), 1u);
    EXPECT_EQ(meshes[0].mVertices.size(), 8u);
    // Three indices make a triangle, so a remainder would mean that a face was not triangulated.
    EXPECT_EQ(meshes[0].mIndices.size() % 3, 0u);
    for (const MeshVertex& v : meshes[0].mVertices)
    {
        // Missing colours become red, while missing texture coordinates and normals stay zero;
        // normals are not computed from the faces.
        EXPECT_EQ(v.mColor.x, 1.0f);
        EXPECT_EQ(v.mColor.y, 0.0f);
        EXPECT_EQ(v.mTexCoords.x, 0.0f);
        EXPECT_EQ(v.mNormal.x, 0.0f);
        EXPECT_EQ(v.mNormal.z, 0.0f);
    }
    for (std::uint32_t index : meshes[0].mIndices)
        EXPECT_LT(index, 8u);
}

TEST(ModelImport, VertexColoursAreKept)
{
    if (!HaveTestModels())
        GTEST_SKIP();
    std::vector<Mesh> meshes;
    ASSERT_TRUE(AssetHelper::ImportModel(kModels + "OBJ/cube_with_vertexcolors.obj", meshes));
    ASSERT_FALSE(meshes.empty());
    // Pure red is what the importer fills in when a file has no colours. One vertex that differs
    // is therefore enough to show that the file's own colours came through.
    bool anyNotRed = false;
    for (const MeshVertex& v : meshes[0].mVertices)
        anyNotRed |= v.mColor.x != 1.0f || v.mColor.y != 0.0f || v.mColor.z != 0.0f;
    EXPECT_TRUE(anyNotRed);
}

TEST(ModelImport, UpAxisTwoTurnsZIntoY)
{
    if (!HaveTestModels())
        GTEST_SKIP();
    std::vector<Mesh> meshes;
    ASSERT_TRUE(AssetHelper::ImportModel(kModels + "FBX/embedded_ascii/box.FBX", meshes));
    ASSERT_FALSE(meshes.empty());
    // minY and maxY start far outside the model so that the first vertex replaces both. maxZ can
    // start at zero because it collects absolute values.
    float minY = 1e9f, maxY = -1e9f, maxZ = 0.0f;
    bool unitNormals = true;
    for (const Mesh& mesh : meshes)
        for (const MeshVertex& v : mesh.mVertices)
        {
            minY = std::min(minY, v.mPosition.y);
            maxY = std::max(maxY, v.mPosition.y);
            maxZ = std::max(maxZ, std::fabs(v.mPosition.z));
            const float length = std::sqrt(v.mNormal.x * v.mNormal.x + v.mNormal.y * v.mNormal.y +
                                           v.mNormal.z * v.mNormal.z);
            // A single normal of the wrong length clears the flag for good. Turning the axes must
            // not change the length of a normal.
            unitNormals &= std::fabs(length - 1.0f) < 1e-3f;
        }
    // The height of 47.2441 must run along y, starting at zero, while z reaches only half of it,
    // 23.622, to either side. A box still standing along z would break these limits.
    EXPECT_NEAR(minY, 0.0f, 1e-3f);
    EXPECT_NEAR(maxY, 47.2441f, 1e-3f);
    EXPECT_LE(maxZ, 23.622f + 1e-3f);
    EXPECT_TRUE(unitNormals);
}

TEST(ModelImport, NodeTransformsAreIgnoredAndEveryReferenceCounts)
{
    if (!HaveTestModels())
        GTEST_SKIP();
    std::vector<Mesh> named;
    ASSERT_TRUE(AssetHelper::ImportModel(kModels + "FBX/cubes_with_names.fbx", named));
    // The bound of 0.72 holds for vertices in each mesh's own space. Applying the nodes'
    // transforms would change these positions, so the test pins that they are left out.
    EXPECT_EQ(named.size(), 4u);
    for (const Mesh& mesh : named)
        for (const MeshVertex& v : mesh.mVertices)
        {
            EXPECT_LE(std::fabs(v.mPosition.x), 0.72f);
            EXPECT_LE(std::fabs(v.mPosition.y), 0.72f);
            EXPECT_LE(std::fabs(v.mPosition.z), 0.72f);
        }
    std::vector<Mesh> instanced;
    ASSERT_TRUE(AssetHelper::ImportModel(kModels + "Collada/teapot_instancenodes.DAE", instanced));
    // Two nodes refer to the same geometry, and each reference yields a mesh of its own with the
    // same number of vertices.
    ASSERT_EQ(instanced.size(), 2u);
    EXPECT_EQ(instanced[0].mVertices.size(), instanced[1].mVertices.size());
}

TEST(ModelImport, LinesGiveNoMeshAndBadFilesTwoErrors)
{
    if (!HaveTestModels())
        GTEST_SKIP();
    EngineLogCapture log;
    std::vector<Mesh> meshes;
    // A file with nothing but lines counts as a success: the list stays empty and a warning is
    // logged. Callers can't take true to mean that there is at least one mesh.
    EXPECT_TRUE(AssetHelper::ImportModel(kModels + "OBJ/testline.obj", meshes));
    EXPECT_TRUE(meshes.empty());
    EXPECT_TRUE(std::any_of(log.Lines().begin(), log.Lines().end(),
                            [](const LogLine& l) { return l.mLevel == spdlog::level::warn; }));

    for (const char* bad : {"invalid/empty.obj", "invalid/malformed.obj"})
    {
        SCOPED_TRACE(bad);
        // A fresh capture for each file keeps the count of two errors from adding up over the
        // loop.
        EngineLogCapture errors;
        EXPECT_FALSE(AssetHelper::ImportModel(kModels + "OBJ/" + bad, meshes));
        EXPECT_EQ(Errors(errors), 2);
        EXPECT_EQ(
            errors.Count(spdlog::level::err, "Could not load model at " + kModels + "OBJ/" + bad),
            1);
    }
    // A folder never reaches the importer.
    EngineLogCapture folder;
    EXPECT_FALSE(AssetHelper::ImportModel(kModels + "OBJ", meshes));
    EXPECT_EQ(Errors(folder), 2);
}

// Gives each test its own directory and makes it the working one, so relative names such as
// "ok.model" mean the same file to the test and to the loader. mCwd is built from mDir's path, so
// mDir has to be declared first; destruction runs in reverse, so mCwd goes before the directory.
class ModelFile : public ::testing::Test
{
protected:
    TempDir mDir;
    ScopedWorkingDirectory mCwd{mDir.Path()};
};

TEST_F(ModelFile, GenerateThenLoadGivesTheSameModel)
{
    if (!HaveTestModels())
        GTEST_SKIP();
    // The second pass writes to the same name, so it also covers generating over an existing file.
    for (const bool normalize : {false, true})
    {
        SCOPED_TRACE(normalize);
        Model generated;
        ASSERT_TRUE(AssetHelper::GenerateModelFile("Crate",
                                                   kModels + "OBJ/cube_with_vertexcolors.obj",
                                                   "crate.model", normalize, generated));
        EXPECT_EQ(generated.mPath, "crate.model");
        Model loaded;
        ASSERT_TRUE(AssetHelper::LoadModel("crate.model", loaded));
        EXPECT_EQ(loaded.mId, "Crate");
        EXPECT_EQ(loaded.mPath, "crate.model");
        EXPECT_EQ(loaded.mMin.x, generated.mMin.x);
        EXPECT_EQ(loaded.mMax.z, generated.mMax.z);
        if (!normalize)
        {
            // Without normalising, the box is never computed, and its zeros must survive the trip
            // through the file.
            EXPECT_EQ(loaded.mMin.x, 0.0f);
            EXPECT_EQ(loaded.mMax.y, 0.0f);
        }
        else
            EXPECT_NE(loaded.mMax.x, 0.0f);
        ASSERT_EQ(loaded.mRenderers->size(), generated.mRenderers->size());
        for (std::size_t m = 0; m < loaded.mRenderers->size(); ++m)
        {
            const Mesh& a = (*loaded.mRenderers)[m].mMesh;
            const Mesh& b = (*generated.mRenderers)[m].mMesh;
            EXPECT_EQ(a.mIndices, b.mIndices);
            ASSERT_EQ(a.mVertices.size(), b.mVertices.size());
            // Compares bits, not values, so even 0.0 against -0.0 would fail. This works because a
            // vertex is 11 floats, 44 bytes, with no padding; the size check above keeps the read
            // within both arrays.
            EXPECT_EQ(std::memcmp(a.mVertices.data(), b.mVertices.data(),
                                  a.mVertices.size() * sizeof(MeshVertex)),
                      0);
        }
    }
}

// A model file assembled field by field.
struct FileBuilder
{
    std::string mBytes;
    // Writes the low byte first whatever the machine: 300 comes out as 2C 01 and six zero bytes.
    // F32 and U32 copy the bytes as they lie in memory instead.
    void U64(std::uint64_t v)
    {
        for (int i = 0; i < 8; ++i)
            mBytes.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    }
    void F32(float f) { mBytes.append(reinterpret_cast<const char*>(&f), 4); }
    void U32(std::uint32_t v) { mBytes.append(reinterpret_cast<const char*>(&v), 4); }
};

// Describes one mesh as the file states it. The stated counts and byte sizes are kept apart from
// the data really written, so a test can make them disagree; a huge vertex count still writes just
// three vertices. The defaults agree with each other: 3 * 44 bytes of vertices and 3 * 4 bytes of
// indices.
struct MeshSpec
{
    std::uint64_t mVertexCount = 3;
    std::uint64_t mVertexBytes = 3 * 44;
    std::uint64_t mVerticesWritten = 3;
    std::uint64_t mIndexCount = 3;
    std::uint64_t mIndexBytes = 12;
    std::vector<std::uint32_t> mIndices{0, 1, 2};
    float mFirst = 0.5f;
};

// Lays out a file in the order the loader reads it: body length, name length, name, lower and
// upper bounds, mesh count, then each mesh. A meshCount of ~0ull is a marker for "use the real
// number"; any other value is written as given.
std::string ModelBytes(const std::string& name, std::initializer_list<MeshSpec> meshes,
                       std::uint64_t meshCount = ~0ull, float bound = 1.0f)
{
    FileBuilder body;
    body.U64(name.size());
    body.mBytes += name;
    for (int i = 0; i < 3; ++i)
        body.F32(-bound);
    for (int i = 0; i < 3; ++i)
        body.F32(bound);
    body.U64(meshCount == ~0ull ? meshes.size() : meshCount);
    for (const MeshSpec& m : meshes)
    {
        body.U64(m.mVertexCount);
        body.U64(m.mVertexBytes);
        for (std::uint64_t v = 0; v < m.mVerticesWritten; ++v)
            for (int f = 0; f < 11; ++f)
                body.F32(v == 0 && f == 0 ? m.mFirst : 0.25f);
        body.U64(m.mIndexCount);
        body.U64(m.mIndexBytes);
        for (std::uint32_t index : m.mIndices)
            body.U32(index);
    }
    FileBuilder file;
    // The length leaves out its own 8 bytes. With the name "M" and no meshes the body is 8 + 1 +
    // 24 + 8 = 41 bytes and the file 49.
    file.U64(body.mBytes.size());
    return file.mBytes + body.mBytes;
}

TEST_F(ModelFile, AWellFormedFileAndZeroMeshes)
{
    mDir.Write("ok.model", ModelBytes("Stored", {MeshSpec{}, MeshSpec{}}));
    Model model;
    ASSERT_TRUE(AssetHelper::LoadModel("ok.model", model));
    EXPECT_EQ(model.mId, "Stored");
    EXPECT_EQ(model.mMin.y, -1.0f);
    ASSERT_EQ(model.mRenderers->size(), 2u);
    EXPECT_EQ((*model.mRenderers)[1].mMesh.mVertices[0].mPosition.x, 0.5f);

    mDir.Write("none.model", ModelBytes("Empty", {}));
    ASSERT_TRUE(AssetHelper::LoadModel("none.model", model));
    // The same model held two renderers before, so this also shows that a load replaces the list
    // instead of adding to it.
    EXPECT_TRUE(model.mRenderers->empty());

    // Bytes after the last mesh: loaded, with a warning.
    mDir.Write("extra.model", ModelBytes("Extra", {MeshSpec{}}) + "tail");
    EngineLogCapture log;
    ASSERT_TRUE(AssetHelper::LoadModel("extra.model", model));
    EXPECT_TRUE(std::any_of(log.Lines().begin(), log.Lines().end(),
                            [](const LogLine& l) { return l.mLevel == spdlog::level::warn; }));
}

TEST_F(ModelFile, MalformedFilesAreRefusedAndTheModelStaysUntouched)
{
    MeshSpec tooMany;
    tooMany.mVertexCount = 1ull << 40;
    // This product doesn't overflow and agrees with the count, so only a comparison with the bytes
    // left in the file can refuse it.
    tooMany.mVertexBytes = (1ull << 40) * 44;
    MeshSpec overflow;
    overflow.mVertexCount = 0x0800000000000000ull; // x 44 wraps around
    // The count is 2^59, and 44 times that wraps to 0x6000000000000000. The stated size equals the
    // wrapped product, so comparing the two isn't enough.
    overflow.mVertexBytes = overflow.mVertexCount * 44;
    MeshSpec byteMismatch;
    byteMismatch.mVertexBytes = 3 * 44 - 1;
    MeshSpec indexBytes;
    indexBytes.mIndexBytes = 8;
    MeshSpec indexOut;
    // Three vertices allow indices 0 to 2, so 3 is the first one out of range.
    indexOut.mIndices = {0, 1, 3};
    MeshSpec notTriangles;
    // The byte size matches and both indices are in range, which leaves only the rule that indices
    // come in threes.
    notTriangles.mIndexCount = 2;
    notTriangles.mIndexBytes = 8;
    notTriangles.mIndices = {0, 1};
    MeshSpec nan;
    nan.mFirst = std::numeric_limits<float>::quiet_NaN();
    MeshSpec indexOverflow;
    // Times 4 this wraps round to exactly 4, so the stated byte size seems to match, and those 4
    // bytes are present.
    indexOverflow.mIndexCount = 0x4000000000000001ull;
    indexOverflow.mIndexBytes = 4;

    // This file has 228 bytes, a body of 220 after the length field, so the truncation loop adds
    // 228 cases, from the empty file to one that lacks just its last byte.
    const std::string good = ModelBytes("Good", {MeshSpec{}});
    struct Case
    {
        const char* mName;
        std::string mBytes;
    };
    // The huge mesh count is one below the maximum because the maximum itself would make
    // ModelBytes write the real count.
    std::vector<Case> cases = {
        {"vertex count too large", ModelBytes("M", {tooMany})},
        {"vertex byte count overflowing", ModelBytes("M", {overflow})},
        {"vertex byte count mismatch", ModelBytes("M", {byteMismatch})},
        {"index byte count mismatch", ModelBytes("M", {indexBytes})},
        {"index count overflowing", ModelBytes("M", {indexOverflow})},
        {"index beyond the vertices", ModelBytes("M", {indexOut})},
        {"indices not triangles", ModelBytes("M", {notTriangles})},
        {"NaN vertex", ModelBytes("M", {nan})},
        {"infinite bound",
         ModelBytes("M", {MeshSpec{}}, ~0ull, std::numeric_limits<float>::infinity())},
        {"mesh count too large", ModelBytes("M", {MeshSpec{}}, 1000000)},
        {"mesh count huge", ModelBytes("M", {}, 0xFFFFFFFFFFFFFFFFull - 1)},
    };
    // A name longer than the file.
    {
        FileBuilder f;
        f.U64(100);
        f.U64(1ull << 62);
        cases.push_back({"name length too large", f.mBytes + "abc"});
    }
    // Truncation at every byte of a good file.
    for (std::size_t cut = 0; cut < good.size(); ++cut)
        cases.push_back({"truncated", good.substr(0, cut)});

    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mName);
        mDir.Write("bad.model", c.mBytes);
        Model model;
        model.mId = "untouched";
        // Keeping the pointer lets the check below tell a list that was left alone from a new one
        // with equal contents. Loading must finish its checks before it changes the caller's
        // model.
        const auto renderers = model.mRenderers;
        EngineLogCapture log;
        EXPECT_FALSE(AssetHelper::LoadModel("bad.model", model));
        EXPECT_EQ(model.mId, "untouched");
        EXPECT_EQ(model.mRenderers, renderers);
        EXPECT_EQ(
            log.Count(spdlog::level::err, "AssetHelper::LoadModel (MALFORMED FILE): bad.model"), 1);
    }

    // A file that can't be opened has its own message, distinct from that of a malformed one.
    EngineLogCapture log;
    Model model;
    EXPECT_FALSE(AssetHelper::LoadModel("absent.model", model));
    EXPECT_EQ(
        log.Count(spdlog::level::err, "AssetHelper::LoadModel (UNABLE TO LOAD FILE): absent.model"),
        1);
}

TEST_F(ModelFile, AFailedGenerateKeepsTheOldFile)
{
    if (!HaveTestModels())
        GTEST_SKIP();
    Model model;
    EXPECT_FALSE(AssetHelper::GenerateModelFile("x", kModels + "OBJ/invalid/empty.obj", "x.model",
                                                false, model));
    EXPECT_FALSE(fs::exists("x.model"));
    // Here the source imports properly, so the failure comes from the target: a directory stands
    // where the file should go, and it must still be there afterwards.
    fs::create_directory("folder.model");
    EXPECT_FALSE(
        AssetHelper::GenerateModelFile("x", kModels + "OBJ/box.obj", "folder.model", false, model));
    EXPECT_TRUE(fs::is_directory("folder.model"));
}

} // namespace
