/*
 * Imports a skinned model through assimp and copies it into the engine's own meshes and animation
 * clips. ImportSkeletalModel checks the path, lets the importer read it and passes the scene to
 * ConvertSkeletalScene, which inverts the root transform first because both the caller and the
 * clips' hierarchy use it. The node tree is then walked once for the hierarchy, if there are
 * animations, and once for the meshes. Nodes, channels and bones are tied together by name alone.
 * The results own their data, so nothing points into the scene once the importer is gone.
 */
#include "engine/graphics/assets/SkeletalImport.h"

#include "engine/core/FileSystem.h"
#include "engine/core/Logger.h"
#include "engine/graphics/assets/SkeletalModelFile.h"

#include <assimp/Importer.hpp> // the source-model importer
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <cmath>
#include <filesystem>
#include <system_error>

namespace TolvekEngine::AssetHelper
{

namespace
{

// JoinIdenticalVertices, Triangulate, GenNormals, LimitBoneWeights, ImproveCacheLocality,
// FindInstances, FlipUVs.
constexpr unsigned kImportFlags = aiProcess_JoinIdenticalVertices | aiProcess_Triangulate |
                                  aiProcess_GenNormals | aiProcess_LimitBoneWeights |
                                  aiProcess_ImproveCacheLocality | aiProcess_FindInstances |
                                  aiProcess_FlipUVs;
// Pins the combined value, so a changed flag stops the build instead of silently altering what is
// imported.
static_assert(kImportFlags == 0x00900A2A);

// assimp stores matrices by rows; ours are by columns.
float4x4 ColumnMajor(const aiMatrix4x4& m)
{
    // Row and column keep their meaning and only the storage order changes: the translation in
    // m[0][3] is still read as At(0, 3).
    float4x4 out;
    for (unsigned r = 0; r < 4; ++r)
        for (unsigned c = 0; c < 4; ++c)
            out.At(static_cast<int>(r), static_cast<int>(c)) = m[r][c];
    return out;
}

// True when none of the 16 elements is infinite or NaN.
bool IsFinite(const aiMatrix4x4& m)
{
    for (unsigned r = 0; r < 4; ++r)
        for (unsigned c = 0; c < 4; ++c)
            if (!std::isfinite(m[r][c]))
                return false;
    return true;
}

// The inverse of the root transform; a singular root gives the identity instead of NaN.
aiMatrix4x4 RootInverse(const aiNode& root, const std::string& path)
{
    // Works on a copy, because Inverse changes the matrix in place and the scene is const.
    aiMatrix4x4 inverse = root.mTransformation;
    const float determinant = inverse.Determinant();
    if (determinant != 0.0f && std::isfinite(determinant))
    {
        inverse.Inverse();
        // A tiny determinant passes the first test, yet its reciprocal can overflow: 1 / 1e-40 is
        // beyond the float range. The result is therefore checked as well.
        if (IsFinite(inverse))
            return inverse;
    }
    TV_ENGINE_LOG()->warn("AssetHelper::ImportSkeletalModel: the root transform of {0} has no "
                          "inverse; the identity is used",
                          path);
    // A default-constructed aiMatrix4x4 is the identity.
    return aiMatrix4x4();
}

// The node tree depth first from the root, each node once, without recursion.
template <typename Visit> void WalkNodes(const aiNode& root, Visit&& visit)
{
    // The stack lives on the heap, so a very deep tree cannot exhaust the call stack.
    std::vector<const aiNode*> pending{&root};
    while (!pending.empty())
    {
        const aiNode* node = pending.back();
        pending.pop_back();
        visit(*node);
        // Children are pushed last to first, so that the first is popped next: for A, B, C the
        // visit takes A and its whole subtree before B. The order of the output meshes depends on
        // this.
        for (unsigned i = node->mNumChildren; i-- > 0;)
            if (node->mChildren[i])
                pending.push_back(node->mChildren[i]);
    }
}

// Builds the name-to-node table that each clip gets a copy of. Children are stored as names, to be
// looked up in the same table.
std::unordered_map<std::string, HierarchyNode> Hierarchy(const aiNode& root,
                                                         const aiMatrix4x4& rootInverse)
{
    std::unordered_map<std::string, HierarchyNode> hierarchy;
    WalkNodes(root,
              [&](const aiNode& node)
              {
                  HierarchyNode entry;
                  // The root entry holds the inverse of the root transform in place of the
                  // transform itself. The root is recognised by address, so another node with the
                  // same name keeps its own transform.
                  entry.mTransform =
                      ColumnMajor(&node == &root ? rootInverse : node.mTransformation);
                  for (unsigned i = 0; i < node.mNumChildren; ++i)
                      if (node.mChildren[i])
                          entry.mChildren.emplace_back(node.mChildren[i]->mName.C_Str());
                  // The name is the key, so of two nodes with the same name the one visited later
                  // replaces the earlier.
                  hierarchy[node.mName.C_Str()] = std::move(entry);
              });
    return hierarchy;
}

// Converts one animation. Durations and key times stay in ticks; mTicksPerSecond relates them to
// seconds.
AnimationSequence Clip(const aiAnimation& animation, const aiNode& root,
                       const std::unordered_map<std::string, HierarchyNode>& hierarchy)
{
    AnimationSequence clip;
    clip.mHierarchy = hierarchy;
    clip.mRootNode = root.mName.C_Str();
    clip.mName = animation.mName.C_Str();
    clip.mDuration = static_cast<float>(animation.mDuration);
    clip.mTicksPerSecond = static_cast<float>(animation.mTicksPerSecond);
    if (clip.mTicksPerSecond < 0.0f)
        clip.mTicksPerSecond = 25.0f;
    for (unsigned c = 0; c < animation.mNumChannels; ++c)
    {
        const aiNodeAnim* source = animation.mChannels[c];
        if (!source)
            continue;
        // The channel is created before its keys are counted, so a node with one position key or
        // none still gets a channel, with an empty key list. Writing the loop test as k + 1 <
        // count avoids the unsigned wrap that count - 1 would have at zero.
        BoneChannel& channel = clip.mBoneChannels[source->mNodeName.C_Str()];
        // Keys follow the position keys, the last one left out. Rotation and scaling keys are
        // taken by the same index; a shorter list gives its last key, an empty one the rest
        // pose's identity or unit.
        for (unsigned k = 0; k + 1 < source->mNumPositionKeys; ++k)
        {
            const aiVectorKey& position = source->mPositionKeys[k];
            BoneKey key;
            key.mTime = static_cast<float>(position.mTime);
            key.mPosition = {position.mValue.x, position.mValue.y, position.mValue.z};
            if (source->mNumRotationKeys > 0)
            {
                // With five position keys and two rotation keys, k runs from 0 to 3 and the
                // rotations used are 0, 1, 1, 1. The key's time is the position's; the rotation's
                // own time is not read.
                const aiQuaternion& q =
                    source->mRotationKeys[std::min(k, source->mNumRotationKeys - 1)].mValue;
                // The parts are named one by one because aiQuaternion stores w first, while this
                // constructor takes it last.
                key.mRotation = Quaternion(q.x, q.y, q.z, q.w);
            }
            if (source->mNumScalingKeys > 0)
            {
                const aiVector3D& s =
                    source->mScalingKeys[std::min(k, source->mNumScalingKeys - 1)].mValue;
                key.mScale = {s.x, s.y, s.z};
            }
            channel.mKeys.push_back(key);
        }
    }
    return clip;
}

// Z-up sources are turned to Y-up: a rotation by -1.5707952 rad about X.
aiMatrix4x4 UpAxisCorrection(const aiScene& scene)
{
    // The type matters: assimp's Get returns false when the stored entry has another type, and the
    // scene then counts as needing no turn.
    int32_t upAxis = 0;
    if (scene.mMetaData && scene.mMetaData->Get("UpAxis", upAxis) && upAxis == 2)
    {
        aiMatrix4x4 rotation;
        // The point (0, 0, 1) becomes about (0, 1, 0).
        aiMatrix4x4::RotationX(-1.5707952f, rotation);
        return rotation;
    }
    return aiMatrix4x4();
}

SkeletalMesh ConvertMesh(const aiMesh& source, const aiMatrix4x4& up, const std::string& path)
{
    SkeletalMesh mesh;
    // One matrix for each bone index, null bones included, so that every id given out below has a
    // slot.
    mesh.mBoneMatrices.assign(source.mNumBones, float4x4{});
    mesh.mVertices.resize(source.mNumVertices);
    for (unsigned v = 0; v < source.mNumVertices; ++v)
    {
        SkeletalMeshVertex& vertex = mesh.mVertices[v];
        const aiVector3D p = up * source.mVertices[v];
        vertex.mPosition = {p.x, p.y, p.z};
        // Red is the colour of a mesh without a first colour set.
        vertex.mColor = {1.0f, 0.0f, 0.0f};
        if (source.mColors[0])
            vertex.mColor = {source.mColors[0][v].r, source.mColors[0][v].g,
                             source.mColors[0][v].b};
        if (source.mTextureCoords[0])
            vertex.mTexCoords = {source.mTextureCoords[0][v].x, source.mTextureCoords[0][v].y};
        if (source.mNormals)
            vertex.mNormal = {source.mNormals[v].x, source.mNormals[v].y, source.mNormals[v].z};
    }
    // A triangle list: faces that stayed points or lines after triangulation are left out.
    unsigned skipped = 0;
    for (unsigned f = 0; f < source.mNumFaces; ++f)
    {
        const aiFace& face = source.mFaces[f];
        if (face.mNumIndices != 3)
        {
            ++skipped;
            continue;
        }
        // The indices can be copied unchanged, since the vertices keep their order and number.
        mesh.mIndices.insert(mesh.mIndices.end(), face.mIndices, face.mIndices + 3);
    }
    if (skipped > 0)
        TV_ENGINE_LOG()->warn("AssetHelper::ImportSkeletalModel: {0} faces of a mesh of {1} are "
                              "not triangles and were left out",
                              skipped, path);

    unsigned outside = 0;
    for (unsigned j = 0; j < source.mNumBones; ++j)
    {
        const aiBone* bone = source.mBones[j];
        if (!bone)
            continue;
        // The id is the position in the source's bone list. A null bone leaves a gap instead of
        // shifting the later ids, which keeps ids and matrix slots in step.
        mesh.mBoneMap[bone->mName.C_Str()] =
            BoneInfo{ColumnMajor(bone->mOffsetMatrix), static_cast<int>(j)};
        for (unsigned w = 0; w < bone->mNumWeights; ++w)
        {
            const aiVertexWeight& weight = bone->mWeights[w];
            // The vertex id comes from the source and indexes mVertices directly, so it must be
            // checked before use.
            if (weight.mVertexId >= source.mNumVertices)
            {
                ++outside;
                continue;
            }
            SkeletalMeshVertex& vertex = mesh.mVertices[weight.mVertexId];
            // The count so far picks the slot: n = 2 is slot 2 of set 0, n = 5 is slot 1 of set 1.
            // Weights arrive bone by bone, so a vertex's slots follow the bone order, not the size
            // of the weights.
            const int n = vertex.mNumWeights;
            // Four slots in set 0, then set 1; a ninth weight and later wrap around set 1.
            if (n <= 3)
            {
                vertex.mBoneIds0[n] = static_cast<int32_t>(j);
                vertex.mWeights0[n] = weight.mWeight;
            }
            else
            {
                vertex.mBoneIds1[n % 4] = static_cast<int32_t>(j);
                vertex.mWeights1[n % 4] = weight.mWeight;
            }
            // Counts every weight met and can therefore exceed the eight slots; readers must clamp
            // it.
            vertex.mNumWeights = n + 1;
        }
    }
    if (outside > 0)
        TV_ENGINE_LOG()->warn("AssetHelper::ImportSkeletalModel: {0} bone weights of {1} name a "
                              "vertex outside their mesh and were skipped",
                              outside, path);
    // Only a warning: all bones and weights stay in the mesh.
    if (source.mNumBones > 100)
        TV_ENGINE_LOG()->warn("AssetHelper::ImportSkeletalModel: a mesh of {0} has {1} bones; the "
                              "skinned program animates the first 100",
                              path, source.mNumBones);
    return mesh;
}

} // namespace

void ConvertSkeletalScene(const aiScene& scene, const std::string& path,
                          std::vector<SkeletalMesh>& meshes, float4x4& globalInverse,
                          std::vector<AnimationSequence>& sequences)
{
    // The scene must have a root node; ImportSkeletalModel checks that before calling.
    const aiNode& root = *scene.mRootNode;
    const aiMatrix4x4 rootInverse = RootInverse(root, path);
    globalInverse = ColumnMajor(rootInverse);

    if (scene.mNumAnimations > 0)
    {
        // Built once and shared by all the clips, and skipped for a scene without animations.
        const auto hierarchy = Hierarchy(root, rootInverse);
        for (unsigned a = 0; a < scene.mNumAnimations; ++a)
            if (scene.mAnimations[a])
                sequences.push_back(Clip(*scene.mAnimations[a], root, hierarchy));
    }

    const aiMatrix4x4 up = UpAxisCorrection(scene);
    WalkNodes(root,
              [&](const aiNode& node)
              {
                  for (unsigned i = 0; i < node.mNumMeshes; ++i)
                  {
                      // Several nodes may name the same mesh, as FindInstances merges equal ones;
                      // each use appends a separate converted copy.
                      const unsigned index = node.mMeshes[i];
                      if (index < scene.mNumMeshes && scene.mMeshes[index])
                          meshes.push_back(ConvertMesh(*scene.mMeshes[index], up, path));
                  }
              });
}

// Returns false before the output arguments are touched, so a failed import leaves them as they
// were. On success, meshes and clips are appended to what the lists already hold.
bool ImportSkeletalModel(const std::string& path, std::vector<SkeletalMesh>& meshes,
                         float4x4& globalInverse, std::vector<AnimationSequence>& sequences)
{
    TV_ENGINE_LOG()->info("Loading Skeletal Model from: {0}", path);
    // The importer owns the scene it returns and frees it on leaving this function, so the
    // conversion has to finish here.
    Assimp::Importer importer;
    const std::filesystem::path native = ToNativePath(path);
    // With an error code the query does not throw: a path that is missing or cannot be examined
    // simply counts as not regular.
    std::error_code error;
    // Only regular files reach the importer: a folder or a device would be read as a model.
    const bool regular = std::filesystem::is_regular_file(native, error);
    const aiScene* scene = regular ? importer.ReadFile(native.string(), kImportFlags) : nullptr;
    // assimp can return a scene marked incomplete, which is refused like a failed read.
    if (!scene || (scene->mFlags & AI_SCENE_FLAGS_INCOMPLETE) || !scene->mRootNode)
    {
        TV_ENGINE_LOG()->error("Could not load skeletal model at {0}", path);
        TV_ENGINE_LOG()->error("{0}", regular ? importer.GetErrorString() : "Not a regular file");
        return false;
    }
    ConvertSkeletalScene(*scene, path, meshes, globalInverse, sequences);
    return true;
}

} // namespace TolvekEngine::AssetHelper
