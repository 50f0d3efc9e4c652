/*
 * Imports skeletal models from files and compares the result with a second reading of the same
 * files made directly through assimp. The comparison walks assimp's node tree to learn the
 * expected mesh order, then checks bones, vertex weights and animation clips mesh by mesh and clip
 * by clip. A separate test pins plain numbers for three of the files, so that a mistake common to
 * both readings can still show.
 */
#include "engine/graphics/assets/SkeletalImport.h"
#include "engine/graphics/assets/SkeletalModelFile.h"
#include "tests/support/EngineLogCapture.h"

#include <assimp/Importer.hpp> // the expectations: assimp's own reading of each fixture
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

using namespace TolvekEngine;

namespace
{

// The fixtures are read from this installed folder; where it is absent, the import assertions
// fail.
const std::string kModels = "/usr/share/assimp/models/";

struct Imported
{
    std::vector<SkeletalMesh> mMeshes;
    float4x4 mGlobalInverse;
    std::vector<AnimationSequence> mClips;
};

// The meshes a node-tree walk reaches, in the import's order.
std::vector<const aiMesh*> MeshReferences(const aiScene& scene)
{
    std::vector<const aiMesh*> meshes;
    // A stack replaces recursion. The scene must have a root node, as it is dereferenced without a
    // test.
    std::vector<const aiNode*> pending{scene.mRootNode};
    while (!pending.empty())
    {
        const aiNode* node = pending.back();
        pending.pop_back();
        // Meshes are collected per reference, so one named by two nodes appears twice and the
        // result can be longer than the scene's own mesh list.
        for (unsigned i = 0; i < node->mNumMeshes; ++i)
            meshes.push_back(scene.mMeshes[node->mMeshes[i]]);
        // Children are pushed last to first so that the first is popped first. For children A and
        // B, B goes in before A, and A's whole subtree is visited before B. The decrement inside
        // the condition also ends the unsigned loop correctly when there are no children.
        for (unsigned i = node->mNumChildren; i-- > 0;)
            pending.push_back(node->mChildren[i]);
    }
    return meshes;
}

void ExpectSameMatrix(const float4x4& a, const float4x4& b, float tolerance = 0.0f)
{
    // The first index is the column and the second the row. With the default tolerance of 0 the
    // values must be equal.
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            EXPECT_NEAR(a[c][r], b[c][r], tolerance) << "column " << c << " row " << r;
}

// Every property the import takes from the source, checked against assimp's own reading.
void ExpectImportMatchesAssimp(const std::string& file, size_t meshCount)
{
    SCOPED_TRACE(file);
    Imported got;
    ASSERT_TRUE(AssetHelper::ImportSkeletalModel(kModels + file, got.mMeshes, got.mGlobalInverse,
                                                 got.mClips));
    Assimp::Importer importer;
    // Post-processing can change vertex and face counts, so these flags have to give the same
    // processing as the import for the counts to agree. The importer owns the scene and must
    // outlive each use of it below.
    const aiScene* scene = importer.ReadFile(kModels + file, 0x00900A2A);
    ASSERT_NE(scene, nullptr);

    const auto references = MeshReferences(*scene);
    ASSERT_EQ(got.mMeshes.size(), meshCount);
    // Both sizes are asserted before the loop, because it indexes the two lists side by side.
    ASSERT_EQ(got.mMeshes.size(), references.size());
    for (size_t m = 0; m < references.size(); ++m)
    {
        SCOPED_TRACE(m);
        const aiMesh& source = *references[m];
        const SkeletalMesh& mesh = got.mMeshes[m];
        ASSERT_EQ(mesh.mVertices.size(), source.mNumVertices);
        // Three indices for each face, which presumes that the source reading holds triangles.
        EXPECT_EQ(mesh.mIndices.size(), source.mNumFaces * 3u);
        EXPECT_EQ(mesh.mBoneMatrices.size(), source.mNumBones);
        // Bone ids 0 to K - 1 in the mesh's own order.
        for (unsigned j = 0; j < source.mNumBones; ++j)
        {
            const auto bone = mesh.mBoneMap.find(source.mBones[j]->mName.C_Str());
            ASSERT_NE(bone, mesh.mBoneMap.end());
            EXPECT_EQ(bone->second.mId, static_cast<int>(j));
            // Row 0, column 3 is the x translation, a4 in assimp's naming. A transposed copy would
            // put another element here.
            EXPECT_EQ(bone->second.mOffset.At(0, 3), source.mBones[j]->mOffsetMatrix.a4);
        }
        // The weights of every vertex as in the source: count and sum.
        std::vector<int> counts(source.mNumVertices, 0);
        std::vector<float> sums(source.mNumVertices, 0.0f);
        for (unsigned j = 0; j < source.mNumBones; ++j)
            for (unsigned w = 0; w < source.mBones[j]->mNumWeights; ++w)
            {
                // Assimp keeps weights per bone while the mesh keeps them per vertex, so they are
                // regrouped by vertex before comparing.
                const aiVertexWeight& weight = source.mBones[j]->mWeights[w];
                ++counts[weight.mVertexId];
                sums[weight.mVertexId] += weight.mWeight;
            }
        for (unsigned v = 0; v < source.mNumVertices; ++v)
        {
            const SkeletalMeshVertex& vertex = mesh.mVertices[v];
            ASSERT_EQ(vertex.mNumWeights, counts[v]) << v;
            float sum = 0.0f;
            for (int i = 0; i < 4; ++i)
                sum += vertex.mWeights0[i] + vertex.mWeights1[i];
            // All eight slots are added, so unused ones have to be zero. The tolerance allows for
            // rounding where the two sums add in a different order.
            EXPECT_NEAR(sum, sums[v], 1e-5f) << v;
        }
    }

    // One clip per animation: P - 1 keys per channel, the ticks rule, the hierarchy's root
    // holding the global inverse.
    ASSERT_EQ(got.mClips.size(), scene->mNumAnimations);
    for (unsigned a = 0; a < scene->mNumAnimations; ++a)
    {
        const aiAnimation& source = *scene->mAnimations[a];
        const AnimationSequence& clip = got.mClips[a];
        EXPECT_EQ(clip.mName, source.mName.C_Str());
        EXPECT_EQ(clip.mDuration, static_cast<float>(source.mDuration));
        // Only a negative rate is replaced by 25; a rate of 0 is kept as 0.
        EXPECT_EQ(clip.mTicksPerSecond,
                  source.mTicksPerSecond < 0 ? 25.0f : static_cast<float>(source.mTicksPerSecond));
        std::map<std::string, size_t> keys;
        for (unsigned c = 0; c < source.mNumChannels; ++c)
        {
            const unsigned p = source.mChannels[c]->mNumPositionKeys;
            // Channels for the same node are added together: 5 and 3 position keys give 4 + 2 = 6.
            // A channel with no keys still creates its entry with 0, so the clip must list that
            // node too. The test on p stops the unsigned subtraction from wrapping.
            keys[source.mChannels[c]->mNodeName.C_Str()] += p > 0 ? p - 1 : 0;
        }
        EXPECT_EQ(clip.mBoneChannels.size(), keys.size());
        for (const auto& [node, count] : keys)
            EXPECT_EQ(clip.mBoneChannels.at(node).mKeys.size(), count) << node;
        EXPECT_EQ(clip.mRootNode, scene->mRootNode->mName.C_Str());
        // The root's entry carries the global inverse in place of the root node's own transform.
        ExpectSameMatrix(clip.mHierarchy.at(clip.mRootNode).mTransform, got.mGlobalInverse);
    }
}

} // namespace

// The number is the expected count of mesh references in the node tree, which keeps an empty
// result on both sides from passing.
TEST(SkeletalImport, FixturesMatchAssimpsOwnReading)
{
    ExpectImportMatchesAssimp("FBX/animation_with_skeleton.fbx", 1);
    ExpectImportMatchesAssimp("FBX/huesitos.fbx", 1);
    ExpectImportMatchesAssimp("X/BCN_Epileptic.X", 3);
    ExpectImportMatchesAssimp("glTF2/simple_skin/simple_skin.gltf", 1);
}

// These figures come from the fixture files themselves, so a different set of installed models can
// fail here while the comparison test still passes.
TEST(SkeletalImport, FixtureFacts)
{
    Imported a;
    ASSERT_TRUE(AssetHelper::ImportSkeletalModel(kModels + "FBX/animation_with_skeleton.fbx",
                                                 a.mMeshes, a.mGlobalInverse, a.mClips));
    ASSERT_EQ(a.mMeshes.size(), 1u);
    EXPECT_EQ(a.mMeshes[0].mBoneMap.size(), 13u);
    ASSERT_EQ(a.mClips.size(), 1u);
    EXPECT_EQ(a.mClips[0].mDuration, 20.0f);
    EXPECT_EQ(a.mClips[0].mTicksPerSecond, 24.0f);

    Imported h;
    ASSERT_TRUE(AssetHelper::ImportSkeletalModel(kModels + "FBX/huesitos.fbx", h.mMeshes,
                                                 h.mGlobalInverse, h.mClips));
    ASSERT_EQ(h.mMeshes.size(), 1u);
    EXPECT_EQ(h.mMeshes[0].mVertices.size(), 128u);
    EXPECT_EQ(h.mMeshes[0].mBoneMap.size(), 9u);

    Imported x;
    ASSERT_TRUE(AssetHelper::ImportSkeletalModel(kModels + "X/BCN_Epileptic.X", x.mMeshes,
                                                 x.mGlobalInverse, x.mClips));
    // Bones are summed over the meshes, so a name used by two meshes counts twice.
    size_t bones = 0;
    for (const SkeletalMesh& mesh : x.mMeshes)
        bones += mesh.mBoneMap.size();
    EXPECT_EQ(x.mMeshes.size(), 3u);
    EXPECT_EQ(bones, 54u);
}
