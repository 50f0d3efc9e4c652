#pragma once

#include "engine/core/math/MathTypes.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

struct AnimationSequence;

namespace TolvekEngine
{

// A bone of a skinned mesh: the matrix from mesh space into the bone's space, and its id, the
// index of its final matrix in the mesh's bone-matrix list (-1: none).
struct BoneInfo
{
    float4x4 mOffset;
    int mId = -1;
};

// The skinned vertex layout: the static one (locations 4 to 7), then two sets of four bone
// ids (integer, 8 and 9) and weights (10 and 11) and the number of weights assigned (integer,
// 12); 112 bytes, no padding.
struct SkeletalMeshVertex
{
    float3 mPosition;
    float3 mColor;
    float2 mTexCoords;
    float3 mNormal;
    std::int32_t mBoneIds0[4] = {0, 0, 0, 0};
    std::int32_t mBoneIds1[4] = {0, 0, 0, 0};
    float mWeights0[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    float mWeights1[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    std::int32_t mNumWeights = 0;
};
static_assert(sizeof(SkeletalMeshVertex) == 112,
              "the skinned layout is part of the file and GL formats");

// A skinned triangle mesh: vertices, indices, the bones by node name, one final matrix per
// bone (indexed by bone id, uploaded as the shader's bone array) and its GL buffers.
struct SkeletalMesh
{
    std::vector<SkeletalMeshVertex> mVertices;
    std::vector<std::uint32_t> mIndices;
    std::unordered_map<std::string, BoneInfo> mBoneMap;
    std::vector<float4x4> mBoneMatrices;
    unsigned mVBO = 0;
    unsigned mEBO = 0;

    // As Mesh::SetupBuffers, with stride 112 and attributes 4 to 12.
    void SetupBuffers();
    // Deletes the two buffers.
    void DeleteBuffers();

    // The bone matrices for the clip at time t (ticks), from node down its hierarchy: each bone
    // reached gets globalInverse x global x its offset; other nodes only pass their transform
    // on. False when a hierarchy entry leading back to a node already reached was cut.
    bool EvaluateNode(const std::string& node, const AnimationSequence& clip, float t,
                      const float4x4& globalInverse, const float4x4& parent);
    // Sets the program's "u_modelBones" array from the bone matrices; the program is in use.
    void UploadBoneMatrices(unsigned program) const;
    // The same at the location of "u_modelBones[0]" that BoneArrayLocation gave for the program
    // in use; a pass drawing many meshes looks it up once.
    void UploadBoneMatrices(int firstBoneLocation) const;
    static int BoneArrayLocation(unsigned program);
};

} // namespace TolvekEngine
