// The skinned program on llvmpipe: a real skinned model follows its bone matrices, and the
// material family decides the lighting code.

#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/RenderEngine.h"
#include "engine/graphics/ShaderTable.h"
#include "engine/graphics/SkeletalMeshRenderer.h"
#include "engine/graphics/assets/SkeletalModelFile.h"
#include "tests/graphics/support/GLHarness.h"

#include <glad/gl.h>

#include <algorithm>
#include <memory>
#include <vector>

using namespace TolvekEngine;
using namespace TolvekTest;

namespace
{

constexpr float4 kClear{0.0f, 0.0f, 1.0f, 1.0f};

// Which pixels of the target are not the clear colour.
std::vector<bool> Covered(const OffscreenTarget& target)
{
    std::vector<unsigned char> rgba(size_t(target.mWidth) * target.mHeight * 4);
    glFinish();
    glReadPixels(0, 0, target.mWidth, target.mHeight, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    std::vector<bool> covered(size_t(target.mWidth) * target.mHeight);
    for (size_t i = 0; i < covered.size(); ++i)
        covered[i] = !(rgba[i * 4] < 10 && rgba[i * 4 + 1] < 10 && rgba[i * 4 + 2] > 245);
    return covered;
}

// The pixels where exactly one of the two masks is covered, the second shifted left by dx.
int Mismatches(const std::vector<bool>& a, const std::vector<bool>& b, int width, int dx)
{
    int mismatches = 0;
    const int height = static_cast<int>(a.size()) / width;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const bool inB = x + dx < width && b[size_t(y) * width + x + dx];
            if (a[size_t(y) * width + x] != inB)
                ++mismatches;
        }
    return mismatches;
}

// Camera matrices and an unlit red Blinn material on the current program.
void SetUnlitRed(const Shader& shader, const float4x4& projection)
{
    glUseProgram(shader.mProgram);
    shader.SetMat4(float4x4{}, "viewMatrix");
    shader.SetMat4(projection, "projectionMatrix");
    shader.SetInt(0, "u_isAffectedByLight");
    shader.SetInt(0, "u_fogActive");
    shader.SetFloat(1.0f, "u_alpha");
    shader.SetInt(-1, "materialIndex");
    shader.SetInt(1, "material.index");
    shader.SetVec3({1.0f, 0.0f, 0.0f}, "material.diffuse");
}

class SkinnedPixels : public GLTest
{
};

} // namespace

TEST_F(SkinnedPixels, HuesitosFollowsItsBones)
{
    std::vector<SkeletalMesh> meshes;
    float4x4 inverse;
    std::vector<AnimationSequence> clips;
    ASSERT_TRUE(AssetHelper::ImportSkeletalModel("/usr/share/assimp/models/FBX/huesitos.fbx",
                                                 meshes, inverse, clips));
    ASSERT_EQ(meshes.size(), 1u);
    SkeletalMesh& skinned = meshes[0];

    // The box of the vertices, fitted into the left part of the view with room for a shift of
    // 2 units to the right.
    float3 lo{1e9f, 1e9f, 1e9f};
    float3 hi{-1e9f, -1e9f, -1e9f};
    for (const SkeletalMeshVertex& v : skinned.mVertices)
    {
        lo = {std::min(lo.x, v.mPosition.x), std::min(lo.y, v.mPosition.y),
              std::min(lo.z, v.mPosition.z)};
        hi = {std::max(hi.x, v.mPosition.x), std::max(hi.y, v.mPosition.y),
              std::max(hi.z, v.mPosition.z)};
    }
    const float span = std::max({hi.x - lo.x + 2.0f, hi.y - lo.y, hi.z - lo.z}) * 1.1f;
    const float s = 2.0f / span;
    float4x4 projection;
    projection.mColumns[0].x = s;
    projection.mColumns[1].y = s;
    projection.mColumns[2].z = -s; // depth within the clip volume, nearer is smaller
    projection.mColumns[3] = {-1.0f - (lo.x - 0.05f * span) * s, -(lo.y + hi.y) * 0.5f * s,
                              (lo.z + hi.z) * 0.5f * s, 1.0f};
    const int shiftPixels = static_cast<int>(std::lround(2.0f * s * kHarnessWidth / 2.0f));

    // The same vertices as a static mesh through program 0.
    Mesh flat;
    for (const SkeletalMeshVertex& v : skinned.mVertices)
        flat.mVertices.push_back({v.mPosition, v.mColor, v.mTexCoords, v.mNormal});
    flat.mIndices = skinned.mIndices;
    MeshRenderer still(flat);
    still.Init();
    SkeletalMeshRenderer moving(skinned);
    moving.Init();
    moving.Clear();

    const auto& shaders = RenderEngine::GetInstance().mShaders;
    OffscreenTarget target;
    glDisable(GL_CULL_FACE); // the mesh's winding is the source's business
    target.Clear(kClear);
    SetUnlitRed(shaders[kShaderBasic], projection);
    still.Draw();
    const std::vector<bool> reference = Covered(target);
    const int area = static_cast<int>(std::count(reference.begin(), reference.end(), true));
    ASSERT_GT(area, 200);

    const Shader& skin = shaders[kShaderSkeletalAnimation];
    target.Clear(kClear);
    SetUnlitRed(skin, projection);
    moving.mMesh.UploadBoneMatrices(skin.mProgram);
    moving.Draw();
    const std::vector<bool> identity = Covered(target);
    EXPECT_LE(Mismatches(reference, identity, kHarnessWidth, 0), area / 50);
    ExpectPixelNear(0, 0, kClear);

    for (float4x4& bone : moving.mMesh.mBoneMatrices)
        bone = Translation(2.0f, 0.0f, 0.0f);
    target.Clear(kClear);
    moving.mMesh.UploadBoneMatrices(skin.mProgram);
    moving.Draw();
    const std::vector<bool> shifted = Covered(target);
    // The shift is a fraction of a pixel off a whole number: an edge pixel per row may differ.
    EXPECT_LE(Mismatches(reference, shifted, kHarnessWidth, shiftPixels), area / 20);
    EXPECT_GT(Mismatches(reference, shifted, kHarnessWidth, 0), area / 2);

    glEnable(GL_CULL_FACE);
    glUseProgram(0);
    still.Destroy();
    moving.Destroy();
    ExpectNoGLError();
}

TEST_F(SkinnedPixels, TheKindUniformThatIsSetChoosesTheLighting)
{
    // A quad of one skinned vertex set without weights: it stays at its bind position.
    SkeletalMesh quad;
    for (float3 p : {float3{-1, -1, 0}, float3{1, -1, 0}, float3{1, 1, 0}, float3{-1, 1, 0}})
    {
        SkeletalMeshVertex v;
        v.mPosition = p;
        v.mBoneIds0[0] = 500; // out of range, and not counted
        quad.mVertices.push_back(v);
    }
    quad.mIndices = {0, 1, 2, 2, 3, 0};
    SkeletalMeshRenderer renderer(quad);
    renderer.Init();
    const Shader& skin = RenderEngine::GetInstance().mShaders[kShaderSkeletalAnimation];
    OffscreenTarget target;
    struct Case
    {
        const char* what;
        int blinnKind;
        int pbrKind;
        float4 expected;
    };
    const Case cases[] = {
        {"Blinn-Phong plain colours", 1, -1, {1, 0, 0, 1}},
        {"PBR plain values", -1, 0, {0, 1, 0, 1}},
        {"neither set: Blinn-Phong", -1, -1, {1, 0, 0, 1}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        target.Clear(kClear);
        SetUnlitRed(skin, float4x4{});
        skin.SetInt(c.blinnKind, "material.index");
        skin.SetInt(c.pbrKind, "materialIndex");
        skin.SetVec3({0, 1, 0}, "pbrMaterial.albedo");
        renderer.Draw();
        ExpectPixelNear(kHarnessWidth / 2, kHarnessHeight / 2, c.expected);
    }
    // An influence naming a bone outside the array is left out.
    SkeletalMeshRenderer odd(quad);
    odd.mMesh.mVertices[0].mNumWeights = 1;
    odd.mMesh.mVertices[0].mWeights0[0] = 1.0f;
    odd.Init();
    target.Clear(kClear);
    SetUnlitRed(skin, float4x4{});
    odd.Draw();
    ExpectPixelNear(kHarnessWidth / 2, kHarnessHeight / 2, {1, 0, 0, 1});
    glUseProgram(0);
    renderer.Destroy();
    odd.Destroy();
    ExpectNoGLError();
}
