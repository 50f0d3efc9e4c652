/*
 * Tests the binary skeletal model file and the scene conversion that feeds it. Valid models,
 * imported from fixtures or built by SmallModel, are serialized, parsed and compared bit for bit.
 * Malformed files are made from SmallModel, either by overwriting bytes at computed offsets or by
 * changing the model before it is serialized, so the offsets and that model must be changed
 * together. Conversion cases that need unusual input build an assimp scene in memory and skip the
 * importer.
 */
#include "engine/graphics/assets/SkeletalModelFile.h"
#include "engine/graphics/assets/SkeletalImport.h"
#include "engine/systems/SkeletalModel.h"
#include "tests/core/scenemanager/SceneTestSupport.h"
#include "tests/support/EngineLogCapture.h"

#include <assimp/scene.h> // scenes built in memory, for what no fixture file shows
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

using namespace TolvekEngine;

namespace
{

const std::string kModels = "/usr/share/assimp/models/";

// --- Comparing models ---------------------------------------------------------------------

void ExpectSameMatrix(const float4x4& a, const float4x4& b)
{
    // Compares bits, not values, so 0 and -0 differ here. That fits a file format that should
    // return exactly what was written.
    EXPECT_EQ(std::memcmp(a.Data(), b.Data(), sizeof(float4x4)), 0);
}

void ExpectSameClips(const std::vector<AnimationSequence>& a,
                     const std::vector<AnimationSequence>& b)
{
    // Sizes are asserted before elements are compared: the loop indexes both lists by the first
    // one's size.
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i)
    {
        EXPECT_EQ(a[i].mName, b[i].mName);
        EXPECT_EQ(a[i].mDuration, b[i].mDuration);
        EXPECT_EQ(a[i].mTicksPerSecond, b[i].mTicksPerSecond);
        EXPECT_EQ(a[i].mRootNode, b[i].mRootNode);
        ASSERT_EQ(a[i].mBoneChannels.size(), b[i].mBoneChannels.size());
        for (const auto& [node, channel] : a[i].mBoneChannels)
        {
            // Equal sizes plus finding each name of the first map in the second prove that the two
            // hold the same names. A missing name makes at() throw, which fails the test.
            const BoneChannel& other = b[i].mBoneChannels.at(node);
            EXPECT_EQ(channel.mCurrentKey, other.mCurrentKey);
            ASSERT_EQ(channel.mKeys.size(), other.mKeys.size());
            // Whole keys are compared as bytes, which covers time, position, rotation and scale in
            // one step.
            for (size_t k = 0; k < channel.mKeys.size(); ++k)
                EXPECT_EQ(std::memcmp(&channel.mKeys[k], &other.mKeys[k], sizeof(BoneKey)), 0);
        }
        ASSERT_EQ(a[i].mHierarchy.size(), b[i].mHierarchy.size());
        for (const auto& [node, entry] : a[i].mHierarchy)
        {
            ExpectSameMatrix(entry.mTransform, b[i].mHierarchy.at(node).mTransform);
            EXPECT_EQ(entry.mChildren, b[i].mHierarchy.at(node).mChildren);
        }
    }
}

void ExpectSameMesh(const SkeletalMesh& a, const SkeletalMesh& b)
{
    ASSERT_EQ(a.mVertices.size(), b.mVertices.size());
    // The vertices are compared as one block, including bone slots that the vertex does not use.
    EXPECT_EQ(std::memcmp(a.mVertices.data(), b.mVertices.data(),
                          a.mVertices.size() * sizeof(SkeletalMeshVertex)),
              0);
    EXPECT_EQ(a.mIndices, b.mIndices);
    // For the bone matrices the number is compared and the contents are not.
    EXPECT_EQ(a.mBoneMatrices.size(), b.mBoneMatrices.size());
    ASSERT_EQ(a.mBoneMap.size(), b.mBoneMap.size());
    for (const auto& [name, bone] : a.mBoneMap)
    {
        EXPECT_EQ(bone.mId, b.mBoneMap.at(name).mId);
        ExpectSameMatrix(bone.mOffset, b.mBoneMap.at(name).mOffset);
    }
}

// --- A small model built in code ----------------------------------------------------------

SkeletalModel SmallModel()
{
    // The model obeys all the parser's rules, so a test that breaks one of them knows which rule
    // caused the refusal. Its sizes are built into the offset constants below.
    SkeletalMesh mesh;
    mesh.mVertices.resize(3);
    for (int v = 0; v < 3; ++v)
    {
        mesh.mVertices[v].mPosition = {float(v), 1.0f, 2.0f};
        // Gives bone ids 0, 1, 0, so both bones are in use and each id is below the bone count of
        // 2.
        mesh.mVertices[v].mBoneIds0[0] = v % 2;
        mesh.mVertices[v].mWeights0[0] = 1.0f;
        mesh.mVertices[v].mNumWeights = 1;
    }
    mesh.mIndices = {0, 1, 2};
    // Ids run from 0 without a gap, and the matrix list below has one entry per bone. The layout
    // test relies on "Hips" coming before "Spine" in the file.
    mesh.mBoneMap["Hips"] = BoneInfo{float4x4{}, 0};
    mesh.mBoneMap["Spine"] = BoneInfo{float4x4{}, 1};
    mesh.mBoneMatrices.resize(2);

    AnimationSequence clip;
    clip.mName = "Walk";
    clip.mDuration = 2.0f;
    clip.mTicksPerSecond = 30.0f;
    clip.mRootNode = "Hips";
    // Two keys make 0 and 1 the valid key indices; the malformed case uses 2, the first one past
    // the end.
    clip.mBoneChannels["Spine"].mKeys = {BoneKey(0, {1, 2, 3}, Quaternion(), {1, 1, 1}),
                                         BoneKey(1, {4, 5, 6}, Quaternion(0, 1, 0, 0), {2, 2, 2})};
    // "Hips" is the root with one child and "Spine" is a leaf: the smallest tree that can be
    // turned into a cycle by adding one link.
    clip.mHierarchy["Hips"] = {float4x4{}, {"Spine"}};
    clip.mHierarchy["Spine"] = {float4x4{}, {}};

    SkeletalModel model;
    float4x4 inverse;
    inverse.mColumns[3] = {0, -1, 0, 1};
    model.Build("m", "m.sa", {mesh}, {clip}, inverse);
    // Assigned after Build, so these bounds replace whatever it left there. The layout test looks
    // for -2 and 3 after parsing.
    model.mMinimum = {-1, -2, -3};
    model.mMaximum = {1, 2, 3};
    return model;
}

// Byte offsets in SmallModel's file (name "m", one mesh of 3 vertices and 3 indices).
constexpr size_t kMeshCount = 8 + 8 + 1 + 24 + 64;
// The mesh count sits at 8 + 8 + 1 + 24 + 64 = 105: the body length, the name's length and its one
// character come first. The vertex count follows at 113 and the vertex byte count at 121.
constexpr size_t kVertexCount = kMeshCount + 8;
constexpr size_t kVertexBytes = kVertexCount + 8;
// Skips the 8-byte size field and 3 vertices of 112 bytes: 121 + 8 + 336 = 465. A change to the
// size of SkeletalMeshVertex moves this and all later offsets.
constexpr size_t kIndexCount = kVertexBytes + 8 + 3 * 112;
constexpr size_t kIndexBytes = kIndexCount + 8;
// Skips the size field and three 4-byte indices: 473 + 8 + 12 = 493.
constexpr size_t kBoneCount = kIndexBytes + 8 + 12;

std::string Patched(std::string bytes, size_t offset, uint64_t value)
{
    // Overwrites 8 bytes, so offset + 8 must not pass the end. Copying bytes avoids an unaligned
    // write, since most of these offsets are odd. The string is taken by value, so the caller's
    // original stays intact.
    std::memcpy(&bytes[offset], &value, sizeof(value));
    return bytes;
}

// --- Scenes built in memory ---------------------------------------------------------------

// One root node holding mesh 0: vertexCount vertices at (0, 1, 0), no faces.
std::unique_ptr<aiScene> MemoryScene(unsigned vertexCount)
{
    // The scene's destructor frees the whole tree, so what hangs from it has to come from new or
    // new[] to match. Colours, texture coordinates and normals are left out, which lets a test see
    // the defaults the conversion fills in.
    auto scene = std::make_unique<aiScene>();
    scene->mRootNode = new aiNode("Root");
    scene->mRootNode->mNumMeshes = 1;
    scene->mRootNode->mMeshes = new unsigned[1]{0};
    scene->mNumMeshes = 1;
    scene->mMeshes = new aiMesh*[1];
    aiMesh* mesh = scene->mMeshes[0] = new aiMesh;
    mesh->mNumVertices = vertexCount;
    mesh->mVertices = new aiVector3D[vertexCount];
    for (unsigned v = 0; v < vertexCount; ++v)
        mesh->mVertices[v] = aiVector3D(0, 1, 0);
    return scene;
}

// Bones B0..Bn-1 on mesh 0, bone j weighing (vertex, 0.1 x (j + 1)).
void AddBones(aiScene& scene, unsigned count, unsigned vertex)
{
    // Sets the bone array without freeing an earlier one, so call it once per scene. The vertex
    // may lie outside the mesh, which one test wants.
    aiMesh* mesh = scene.mMeshes[0];
    mesh->mNumBones = count;
    mesh->mBones = new aiBone*[count];
    for (unsigned j = 0; j < count; ++j)
    {
        aiBone* bone = mesh->mBones[j] = new aiBone;
        bone->mName = aiString("B" + std::to_string(j));
        bone->mNumWeights = 1;
        // The weights tell the bones apart and are not normalized: five bones weigh 0.1 to 0.5 and
        // add up to 1.5.
        bone->mWeights = new aiVertexWeight[1]{aiVertexWeight(vertex, 0.1f * float(j + 1))};
    }
}

aiAnimation* AddAnimation(aiScene& scene, double ticksPerSecond)
{
    // Grows the array by one: the pointers move to the new array and the old array alone is
    // deleted, so animations returned earlier stay valid. The scene owns the returned one.
    auto** animations = new aiAnimation*[scene.mNumAnimations + 1];
    for (unsigned a = 0; a < scene.mNumAnimations; ++a)
        animations[a] = scene.mAnimations[a];
    delete[] scene.mAnimations;
    scene.mAnimations = animations;
    aiAnimation* animation = animations[scene.mNumAnimations++] = new aiAnimation;
    // The count has already gone up, so the first clip is "Clip1" and the second "Clip2".
    animation->mName = aiString("Clip" + std::to_string(scene.mNumAnimations));
    animation->mDuration = 10.0;
    animation->mTicksPerSecond = ticksPerSecond;
    return animation;
}

aiNodeAnim* Channel(const char* node, unsigned positions, unsigned rotations, unsigned scalings)
{
    auto* channel = new aiNodeAnim;
    channel->mNodeName = aiString(node);
    channel->mNumPositionKeys = positions;
    // A count of zero goes with a null array, so the conversion must look at the count before it
    // reads a key.
    channel->mPositionKeys = positions ? new aiVectorKey[positions] : nullptr;
    // Key k has time k and x = k, so a converted key shows which source key it came from.
    for (unsigned k = 0; k < positions; ++k)
        channel->mPositionKeys[k] = aiVectorKey(k, aiVector3D(float(k), 0, 0));
    channel->mNumRotationKeys = rotations;
    channel->mRotationKeys = rotations ? new aiQuatKey[rotations] : nullptr;
    // The arguments are w, x, y, z. Only z changes with k; w and x are 0.5 in each key.
    for (unsigned k = 0; k < rotations; ++k)
        channel->mRotationKeys[k] = aiQuatKey(k, aiQuaternion(0.5f, 0.5f, 0.5f, 0.5f * float(k)));
    channel->mNumScalingKeys = scalings;
    channel->mScalingKeys = scalings ? new aiVectorKey[scalings] : nullptr;
    // Scales start at 2 so that one taken from a key cannot be mistaken for the default scale of
    // 1.
    for (unsigned k = 0; k < scalings; ++k)
        channel->mScalingKeys[k] = aiVectorKey(k, aiVector3D(float(k + 2)));
    return channel;
}

struct Converted
{
    std::vector<SkeletalMesh> mMeshes;
    float4x4 mGlobalInverse;
    std::vector<AnimationSequence> mClips;
};

Converted Convert(const aiScene& scene)
{
    Converted out;
    // Calls the conversion step directly; no file is read, and "memory" stands where a source path
    // would.
    AssetHelper::ConvertSkeletalScene(scene, "memory", out.mMeshes, out.mGlobalInverse, out.mClips);
    return out;
}

class SkeletalModelFileTest : public ::testing::Test
{
protected:
    // Relative names such as "first.sa" are written and found in this directory.
    SceneTestSupport::ScratchDirectory scratch;
    TolvekTest::EngineLogCapture log;
};

} // namespace

TEST_F(SkeletalModelFileTest, GenerateLoadGenerateGivesTheImportAndTheSameBytes)
{
    for (const char* file : {"FBX/huesitos.fbx", "FBX/animation_with_skeleton.fbx",
                             "X/BCN_Epileptic.X", "glTF2/simple_skin/simple_skin.gltf"})
    {
        SCOPED_TRACE(file);
        std::vector<SkeletalMesh> meshes;
        float4x4 inverse;
        std::vector<AnimationSequence> clips;
        // The direct import is the reference: what comes back from the file has to equal it.
        ASSERT_TRUE(AssetHelper::ImportSkeletalModel(kModels + file, meshes, inverse, clips));

        SkeletalModel generated;
        ASSERT_TRUE(
            AssetHelper::GenerateSkeletalModelFile("Model", kModels + file, "first.sa", generated));
        EXPECT_EQ(generated.mPath, "first.sa");
        SkeletalModel loaded;
        // Loads into a new model, so nothing can be carried over from the one that was generated.
        ASSERT_TRUE(AssetHelper::LoadSkeletalModel("first.sa", loaded));
        EXPECT_EQ(loaded.mName, "Model");
        EXPECT_EQ(loaded.mPath, "first.sa");
        ExpectSameMatrix(loaded.mGlobalInverseTransform, inverse);
        ASSERT_EQ(loaded.mRenderers.size(), meshes.size());
        for (size_t m = 0; m < meshes.size(); ++m)
            ExpectSameMesh(loaded.mRenderers[m].mMesh, meshes[m]);
        ExpectSameClips(loaded.mSequences, clips);

        SkeletalModel again;
        // The same source and name must give the same bytes again. The output path differs, which
        // shows that it is not stored in the file.
        ASSERT_TRUE(
            AssetHelper::GenerateSkeletalModelFile("Model", kModels + file, "second.sa", again));
        const std::string first = SceneTestSupport::ReadFile(scratch.Path() / "first.sa");
        EXPECT_EQ(SceneTestSupport::ReadFile(scratch.Path() / "second.sa"), first);
        // Writing the loaded model once more gives the first file, so loading loses nothing that
        // the format holds.
        EXPECT_EQ(AssetHelper::SerializeSkeletalModel(loaded), first);
    }
    EXPECT_TRUE(log.Contains("Generating skeletal model file: "));
    EXPECT_TRUE(log.Contains("Loading Model from: first.sa"));
}

TEST_F(SkeletalModelFileTest, FileLayoutOfASmallModel)
{
    const SkeletalModel model = SmallModel();
    const std::string bytes = AssetHelper::SerializeSkeletalModel(model);
    uint64_t value = 0;
    std::memcpy(&value, bytes.data(), 8);
    // The first field counts the bytes after it and leaves out its own 8.
    EXPECT_EQ(value, bytes.size() - 8);
    std::memcpy(&value, &bytes[kVertexBytes], 8);
    EXPECT_EQ(value, 3u * 112u);
    std::memcpy(&value, &bytes[kIndexBytes], 8);
    EXPECT_EQ(value, 12u);
    std::memcpy(&value, &bytes[kBoneCount], 8);
    EXPECT_EQ(value, 2u);
    // Bones by name: "Hips" first; its id, then 12 zero bytes of padding.
    const size_t hips = kBoneCount + 8;
    // Each string is preceded by an 8-byte length, so the characters start at hips + 8.
    EXPECT_EQ(bytes.substr(hips + 8, 4), "Hips");
    // Starts at a value other than the expected 0, so the check cannot pass unless the copy took
    // place.
    int32_t id = -5;
    // After the 8-byte length and 4 characters comes the 64-byte offset matrix, then the id: 501 +
    // 12 + 64 = 577.
    std::memcpy(&id, &bytes[hips + 12 + 64], 4);
    EXPECT_EQ(id, 0);
    EXPECT_EQ(bytes.substr(hips + 12 + 68, 12), std::string(12, '\0'));

    SkeletalModel loaded;
    ASSERT_TRUE(AssetHelper::ParseSkeletalModel(bytes, "small.sa", loaded));
    EXPECT_EQ(loaded.mMinimum.y, -2.0f);
    EXPECT_EQ(loaded.mMaximum.z, 3.0f);
    ExpectSameClips(loaded.mSequences, model.mSequences);
    ExpectSameMesh(loaded.mRenderers.at(0).mMesh, model.mRenderers.at(0).mMesh);
    EXPECT_EQ(loaded.mRenderers[0].mVAO, 0u); // GL objects come with activation

    // Without clips the file ends with an animation count of 0.
    SkeletalModel still = SmallModel();
    // With no clips to follow, the animation count is the last field, so its 8 zero bytes end the
    // file.
    still.mSequences.clear();
    const std::string noClips = AssetHelper::SerializeSkeletalModel(still);
    EXPECT_EQ(noClips.substr(noClips.size() - 8), std::string(8, '\0'));
}

TEST_F(SkeletalModelFileTest, MalformedFilesAreRefusedWithTheModelUnchanged)
{
    const std::string good = AssetHelper::SerializeSkeletalModel(SmallModel());
    // Changing the model before it is serialized keeps the lengths and counts consistent, so the
    // file passes the structural checks and fails on its content. Patched is for the opposite
    // case, where a length or count itself is wrong.
    const auto mutated = [](auto change)
    {
        SkeletalModel model = SmallModel();
        change(model);
        return AssetHelper::SerializeSkeletalModel(model);
    };
    const auto mesh = [](SkeletalModel& m) -> SkeletalMesh& { return m.mRenderers[0].mMesh; };
    constexpr uint64_t kHuge = std::numeric_limits<uint64_t>::max();
    std::string trailing = good + "x";
    // The body length is raised to take in the extra byte. Otherwise the length check would refuse
    // the file first and the leftover byte would never be noticed.
    trailing = Patched(trailing, 0, trailing.size() - 8);

    struct Case
    {
        const char* what;
        std::string bytes;
        const char* failure;
    };
    // Each row names the message of the check that should fire, so paired fields are patched
    // together where one alone would trip an earlier check. In the overflow row, (2^62 + 3) x 112
    // wraps in 64 bits to 336, exactly the stored byte count, so a plain multiplication would
    // accept it. In the row after it, 2^20 vertices agree with their byte count but the file ends
    // too soon.
    const Case cases[] = {
        {"body length too long", Patched(good, 0, good.size() - 7), "BODY LENGTH"},
        {"body length too short", Patched(good, 0, good.size() - 9), "BODY LENGTH"},
        {"overlong name", Patched(good, 8, kHuge), "STRING PAST THE END"},
        {"huge mesh count", Patched(good, kMeshCount, kHuge), "BAD MESH COUNT"},
        {"vertex bytes not V x 112", Patched(good, kVertexBytes, 3 * 112 + 1),
         "BAD VERTEX BYTE COUNT"},
        {"V x 112 overflows",
         Patched(Patched(good, kVertexCount, (1ull << 62) + 3), kVertexBytes, 3 * 112),
         "BAD VERTEX BYTE COUNT"},
        {"vertex count past the end",
         Patched(Patched(good, kVertexCount, 1u << 20), kVertexBytes, (1u << 20) * 112),
         "TRUNCATED FILE"},
        {"index bytes not I x 4", Patched(good, kIndexBytes, 13), "BAD INDEX BYTE COUNT"},
        {"index count not a multiple of 3", Patched(Patched(good, kIndexCount, 2), kIndexBytes, 8),
         "MULTIPLE OF 3"},
        {"huge bone count", Patched(good, kBoneCount, kHuge / 2), "BAD BONE COUNT"},
        {"bytes after the last animation", trailing, "BYTES AFTER THE LAST ANIMATION"},
        {"index past the vertices", mutated([&](SkeletalModel& m) { mesh(m).mIndices[1] = 3; }),
         "INDEX OUT OF RANGE"},
        {"bone id past the bones",
         mutated([&](SkeletalModel& m) { mesh(m).mBoneMap["Spine"].mId = 2; }),
         "BONE ID OUT OF RANGE"},
        {"negative bone id", mutated([&](SkeletalModel& m) { mesh(m).mBoneMap["Hips"].mId = -1; }),
         "BONE ID OUT OF RANGE"},
        {"vertex naming a bone the mesh lacks",
         mutated([&](SkeletalModel& m) { mesh(m).mVertices[2].mBoneIds0[0] = 7; }),
         "VERTEX BONE ID OUT OF RANGE"},
        {"vertex naming a bone in set 1",
         mutated(
             [&](SkeletalModel& m)
             {
                 // The fifth weight lives in slot 0 of set 1, so the count has to reach 5 before
                 // the bad id there is in use.
                 mesh(m).mVertices[0].mNumWeights = 5;
                 mesh(m).mVertices[0].mBoneIds1[0] = -3;
             }),
         "VERTEX BONE ID OUT OF RANGE"},
        {"negative weight count",
         mutated([&](SkeletalModel& m) { mesh(m).mVertices[1].mNumWeights = -1; }),
         "VERTEX BONE ID OUT OF RANGE"},
        {"key index past the keys",
         mutated([](SkeletalModel& m) { m.mSequences[0].mBoneChannels["Spine"].mCurrentKey = 2; }),
         "KEY INDEX OUT OF RANGE"},
        {"cyclic hierarchy",
         mutated([](SkeletalModel& m)
                 { m.mSequences[0].mHierarchy["Spine"].mChildren = {"Hips"}; }),
         "CYCLIC HIERARCHY"},
        {"node that is its own child",
         mutated([](SkeletalModel& m) { m.mSequences[0].mHierarchy["Hips"].mChildren = {"Hips"}; }),
         "CYCLIC HIERARCHY"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Without this, a message from an earlier row could satisfy the checks below.
        log.Clear();
        // The target starts as a complete model with its own name, so a parser that filled it in
        // while reading would be caught by the checks on name and sizes.
        SkeletalModel model = SmallModel();
        model.mName = "kept";
        EXPECT_FALSE(AssetHelper::ParseSkeletalModel(c.bytes, "bad.sa", model));
        EXPECT_TRUE(log.Contains("AssetHelper::LoadSkeletalModel (")) << c.failure;
        EXPECT_TRUE(log.Contains(c.failure));
        EXPECT_EQ(model.mName, "kept");
        EXPECT_EQ(model.mRenderers.size(), 1u);
        EXPECT_EQ(model.mSequences.size(), 1u);
    }

    // Every truncation, down to the empty file.
    for (size_t length = 0; length < good.size(); ++length)
    {
        SkeletalModel model;
        // The stored body length still gives the full size, so a cut at 8 bytes or more disagrees
        // with it, and a shorter one cuts the length field itself. The full length is left out
        // because it would parse.
        ASSERT_FALSE(AssetHelper::ParseSkeletalModel(std::string_view(good).substr(0, length),
                                                     "cut.sa", model))
            << length;
        EXPECT_TRUE(model.mRenderers.empty());
    }

    // A shared child is no cycle.
    const std::string shared = mutated(
        [](SkeletalModel& m) {
            // "Hips" lists "Spine" twice. Reaching a node again is allowed as long as it is not
            // its own ancestor, so a check that merely marks visited nodes would wrongly refuse
            // this.
            m.mSequences[0].mHierarchy["Hips"].mChildren = {"Spine", "Spine"};
        });
    SkeletalModel model;
    EXPECT_TRUE(AssetHelper::ParseSkeletalModel(shared, "shared.sa", model));
}

TEST_F(SkeletalModelFileTest, UnreadableFilesAndSourcesFailWithTheirMessages)
{
    SkeletalModel model;
    model.mName = "kept";
    // A failed load must leave the caller's model as it was, here with its name intact.
    EXPECT_FALSE(AssetHelper::LoadSkeletalModel("Assets\\Missing.sa", model));
    EXPECT_TRUE(
        log.Contains("AssetHelper::LoadSkeletalModel (UNABLE TO LOAD FILE): Assets\\Missing.sa"));
    EXPECT_EQ(model.mName, "kept");

    SceneTestSupport::WriteFile(scratch.Path() / "junk.fbx", "not a model at all");
    // Covers content that is no model, a file that is missing and a name that is not a model file;
    // the same message has to name the source in each case.
    for (const char* source : {"junk.fbx", "Missing.fbx", "Assets"})
    {
        SCOPED_TRACE(source);
        log.Clear();
        std::vector<SkeletalMesh> meshes;
        float4x4 inverse;
        std::vector<AnimationSequence> clips;
        EXPECT_FALSE(AssetHelper::ImportSkeletalModel(source, meshes, inverse, clips));
        EXPECT_TRUE(log.Contains(std::string("Could not load skeletal model at ") + source));
        SkeletalModel generated;
        EXPECT_FALSE(AssetHelper::GenerateSkeletalModelFile("x", source, "x.sa", generated));
        // A failed import must end before the output is opened, so no empty or partial file
        // appears.
        EXPECT_FALSE(std::filesystem::exists(scratch.Path() / "x.sa"));
    }

    // A file that cannot be written: false with a message, nothing left behind.
    SkeletalModel generated;
    // The source is a good fixture, so the missing target folder is what makes this call fail.
    EXPECT_FALSE(AssetHelper::GenerateSkeletalModelFile("x", kModels + "FBX/huesitos.fbx",
                                                        "NoSuchFolder\\x.sa", generated));
    EXPECT_TRUE(log.Contains("AssetHelper::GenerateSkeletalModelFile (UNABLE TO WRITE FILE)"));
}

TEST_F(SkeletalModelFileTest, WeightsFillSetZeroThenSetOneAndSkipVerticesOutsideTheMesh)
{
    auto five = MemoryScene(1);
    // Five bones on one vertex fill the four slots of set 0 and spill over into set 1.
    AddBones(*five, 5, 0);
    const Converted got = Convert(*five);
    ASSERT_EQ(got.mMeshes.size(), 1u);
    const SkeletalMeshVertex& v = got.mMeshes[0].mVertices[0];
    EXPECT_EQ(v.mNumWeights, 5);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(v.mBoneIds0[i], i);
        EXPECT_FLOAT_EQ(v.mWeights0[i], 0.1f * float(i + 1));
    }
    // The fifth bone, id 4, goes to slot 0 of set 1 with weight 0.1 x 5 = 0.5. The next slot stays
    // 0 because no bone claims it.
    EXPECT_EQ(v.mBoneIds1[0], 4);
    EXPECT_FLOAT_EQ(v.mWeights1[0], 0.5f);
    EXPECT_EQ(v.mWeights1[1], 0.0f);
    EXPECT_EQ(got.mMeshes[0].mBoneMatrices.size(), 5u);
    EXPECT_EQ(got.mMeshes[0].mBoneMap.at("B4").mId, 4);
    EXPECT_TRUE(got.mClips.empty());

    // A ninth weight wraps around set 1.
    auto nine = MemoryScene(1);
    AddBones(*nine, 9, 0);
    const Converted ninth = Convert(*nine);
    const SkeletalMeshVertex& w = ninth.mMeshes[0].mVertices[0];
    // The count goes on to 9 although there are eight slots, so it tells how many weights were
    // offered, not how many are stored.
    EXPECT_EQ(w.mNumWeights, 9);
    // The ninth weight has index 8, and 8 mod 4 = 0, so bone 8 replaces bone 4 in slot 0 while
    // slot 3 still holds bone 7.
    EXPECT_EQ(w.mBoneIds1[0], 8);
    EXPECT_EQ(w.mBoneIds1[3], 7);

    auto outside = MemoryScene(2);
    // The mesh has vertices 0 and 1 and both weights name vertex 5. They are dropped with a
    // message instead of being written past the end.
    AddBones(*outside, 2, 5);
    const Converted skipped = Convert(*outside);
    EXPECT_EQ(skipped.mMeshes[0].mVertices[0].mNumWeights, 0);
    EXPECT_TRUE(log.Contains("name a vertex outside their mesh"));
}

TEST_F(SkeletalModelFileTest, ClipsFromMemoryScenes)
{
    auto scene = MemoryScene(1);
    // One clip has a negative rate and the other a rate of zero: the first becomes 25, the second
    // stays 0.
    aiAnimation* negative = AddAnimation(*scene, -1.0);
    negative->mNumChannels = 3;
    negative->mChannels = new aiNodeAnim* [3]
    { Channel("None", 0, 0, 0), Channel("Short", 3, 1, 0), Channel("Single", 1, 1, 1) };
    AddAnimation(*scene, 0.0);
    const Converted got = Convert(*scene);
    ASSERT_EQ(got.mClips.size(), 2u);
    EXPECT_EQ(got.mClips[0].mTicksPerSecond, 25.0f);
    EXPECT_EQ(got.mClips[1].mTicksPerSecond, 0.0f);
    EXPECT_EQ(got.mClips[1].mName, "Clip2");
    const auto& channels = got.mClips[0].mBoneChannels;
    // No position keys and a single one both give an empty list, but the channel itself is kept.
    // The number of keys is one less than the source's and never goes below zero.
    EXPECT_TRUE(channels.at("None").mKeys.empty());
    EXPECT_TRUE(channels.at("Single").mKeys.empty());
    // Three position keys give two keys; the one rotation key serves both, no scaling keys
    // give unit scale.
    const auto& keys = channels.at("Short").mKeys;
    ASSERT_EQ(keys.size(), 2u);
    // Key 1 takes its time and x from source key 1, so it is the last position key, number 2, that
    // is left out.
    EXPECT_EQ(keys[1].mTime, 1.0f);
    EXPECT_EQ(keys[1].mPosition.x, 1.0f);
    EXPECT_EQ(keys[1].mRotation.w, 0.5f);
    EXPECT_EQ(keys[0].mRotation.w, 0.5f);
    EXPECT_EQ(keys[1].mRotation.x, 0.5f);
    EXPECT_EQ(keys[1].mScale.y, 1.0f);
    EXPECT_EQ(got.mClips[0].mRootNode, "Root");
    EXPECT_EQ(got.mClips[0].mHierarchy.count("Root"), 1u);
}

TEST_F(SkeletalModelFileTest, SingularRootGivesTheIdentityAndZUpSourcesTurn)
{
    auto scene = MemoryScene(1);
    // A matrix of zeros has determinant 0 and so no inverse, which forces the fallback.
    scene->mRootNode->mTransformation = aiMatrix4x4(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    AddAnimation(*scene, 24.0);
    scene->mMetaData = aiMetadata::Alloc(1);
    // Axes count from 0, so 2 is z. The entry is typed, hence the explicit int32_t.
    scene->mMetaData->Set(0, "UpAxis", int32_t(2));
    const Converted got = Convert(*scene);
    ExpectSameMatrix(got.mGlobalInverse, float4x4{});
    // The root's entry takes the substituted identity too, not the node's own zero matrix.
    ExpectSameMatrix(got.mClips.at(0).mHierarchy.at("Root").mTransform, float4x4{});
    EXPECT_TRUE(log.Contains("has no inverse; the identity is used"));
    // (0, 1, 0) turned by -90 degrees about x.
    const float3 p = got.mMeshes.at(0).mVertices.at(0).mPosition;
    // That turn maps (x, y, z) to (x, z, -y), so the vertex ends at (0, 0, -1). A turn the other
    // way would give z = +1.
    EXPECT_NEAR(p.x, 0.0f, 1e-6f);
    EXPECT_NEAR(p.y, 0.0f, 1e-5f);
    EXPECT_NEAR(p.z, -1.0f, 1e-6f);
    // Defaults of a vertex without colour, uv or normal.
    EXPECT_EQ(got.mMeshes[0].mVertices[0].mColor.x, 1.0f);
    // A missing normal becomes zero, while a missing colour becomes 1.
    EXPECT_EQ(got.mMeshes[0].mVertices[0].mNormal.z, 0.0f);
}
